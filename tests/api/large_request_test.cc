// Which requests may outgrow the listener's usual limit: only the two file
// actions of DeviceConfig, from a client admission would let in with a
// session cookie.
#include <gtest/gtest.h>

#include <string>

#include "api_request.h"
#include "auth_failures.h"
#include "large_request.h"

namespace {

using namespace api_test;

class LargeRequest : public FrontDoor {
 protected:
  std::size_t limit_of(const std::string& request, const char* client = "192.168.1.2") {
    return sa_largeRequestLimit(request.c_str(), addr(client));
  }
};

TEST_F(LargeRequest, OnlyTheFileActionsOfAnAdmittedSessionMayGrow) {
  std::string id = login();
  ASSERT_EQ(id.size(), 128u);
  const std::size_t bound = 6291456 + kLargeRequestEnvelope;  // NewFirmware's limit and the envelope
  struct Case {
    std::string request;
    const char* client;
    std::size_t limit;
  } cases[] = {
      {soap_request("DeviceConfig", "SetConfiguration", "", cookie(id)), "192.168.1.2", bound},
      {soap_request("DeviceConfig", "SetFirmware", "", cookie(id)), "192.168.1.2", bound},
      {soap_request("DeviceConfig", "SetConfiguration", "", cookie(id), " \"urn:VELTRIX-ROUTER:service:DeviceConfig:1#SetConfiguration\""),
       "192.168.1.2", bound},
      // Not the two actions, or not DeviceConfig.
      {soap_request("DeviceConfig", "SetBlockSiteName", "", cookie(id)), "192.168.1.2", 0},
      {soap_request("DeviceConfig", "SetConfigurationX", "", cookie(id)), "192.168.1.2", 0},
      {soap_request("WLANConfiguration", "SetFirmware", "", cookie(id)), "192.168.1.2", 0},
      // No cookie, a foreign one, or the cookie from another address.
      {soap_request("DeviceConfig", "SetConfiguration"), "192.168.1.2", 0},
      {soap_request("DeviceConfig", "SetConfiguration", "", cookie(std::string(128, 'a'))), "192.168.1.2", 0},
      {soap_request("DeviceConfig", "SetConfiguration", "", cookie(id)), "192.168.1.3", 0},
      // The router's own address needs no cookie for ordinary requests, but
      // a file this large still needs a session.
      {soap_request("DeviceConfig", "SetConfiguration"), "192.168.1.1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(limit_of(c.request, c.client), c.limit) << c.request.substr(0, 200);

  std::string igd_path = soap_request("DeviceConfig", "SetConfiguration", "", cookie(id));
  igd_path.replace(igd_path.find("/soap/server_sa"), 15, "/Public_UPNP_C1/soap/server_sa");
  EXPECT_EQ(limit_of(igd_path), 0u) << "an IGD control path is routed elsewhere";
  std::string get = soap_request("DeviceConfig", "SetConfiguration", "", cookie(id));
  get.replace(0, 4, "GET ");
  EXPECT_EQ(limit_of(get), 0u);
}

TEST_F(LargeRequest, ALockedOutClientMayNotGrowEvenWithAValidSession) {
  std::string id = login();
  ASSERT_EQ(id.size(), 128u);
  std::string request = soap_request("DeviceConfig", "SetConfiguration", "", cookie(id));
  for (int i = 0; i <= kAuthFailuresAllowed; ++i) sa_authRecordFailure("aa:bb:cc:00:00:02", addr("192.168.1.2"));
  EXPECT_EQ(limit_of(request), 0u);
}

TEST_F(LargeRequest, AnUnknownSessionCountsAsAFailure) {
  std::string request = soap_request("DeviceConfig", "SetFirmware", "", cookie(std::string(128, 'b')));
  EXPECT_EQ(limit_of(request), 0u);
  const AuthFailureSlot* slot = sa_authFindSlot("aa:bb:cc:00:00:02", addr("192.168.1.2"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->count, 1u);
}

}  // namespace
