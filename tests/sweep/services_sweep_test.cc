// The sweep over the other management services and the IGD services, and
// the catalogue it works from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "api/vocabulary.h"
#include "sweep.h"
#include "sweep_catalogue.h"

namespace sweep {
namespace {

class ServiceSweep : public ::testing::TestWithParam<int> {};

TEST_P(ServiceSweep, EveryActionAndArgumentAnswersSafely) { sweep_management(GetParam()); }

// DeviceConfig and WLANConfiguration have sweeps of their own.
INSTANTIATE_TEST_SUITE_P(Services, ServiceSweep,
                         ::testing::Values(kServiceDeviceInfo, kServiceWANIPConnection, kServiceWANEthernetLinkConfig,
                                           kServiceLANConfigSecurity, kServiceTime, kServiceParentalControl,
                                           kServiceAdvancedQoS, kServiceUserOptionsTC),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(sa_serviceName(p.param)); });

TEST(IgdSweep, EveryActionAndArgumentAnswersSafely) { sweep_igd(); }

// The catalogue comes from the daemon's tables: a service without actions
// or an action the IGD tables do not list would make the sweep hollow.
TEST(SweepCatalogue, CoversEveryServiceAndTheArgumentsTheTablesPermit) {
  auto actions = management_actions();
  for (int service = 0; service < kServiceEndOfFile; ++service)
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](const Action& a) { return a.service == service; }))
        << sa_serviceName(service);
  auto find = [&](int service, std::string_view name) {
    return std::find_if(actions.begin(), actions.end(),
                        [&](const Action& a) { return a.service == service && a.name == name; });
  };
  auto set_ssid = find(kServiceWLANConfiguration, "SetSSID");
  ASSERT_NE(set_ssid, actions.end());
  ASSERT_EQ(set_ssid->args.size(), 1u);
  EXPECT_EQ(set_ssid->args[0].limit, 32);
  auto password = find(kServiceDeviceConfig, "UpdateAdminPassword");
  ASSERT_NE(password, actions.end());
  auto np = std::find_if(password->args.begin(), password->args.end(),
                         [](const Argument& g) { return g.name == "NewPassword"; });
  ASSERT_NE(np, password->args.end());
  EXPECT_EQ(np->limit, 32) << "the tighter of NewPassword's two rows";
  auto igd = igd_actions();
  auto add = std::find_if(igd.begin(), igd.end(), [](const Action& a) { return a.service == 2 && a.name == "AddPortMapping"; });
  ASSERT_NE(add, igd.end());
  EXPECT_EQ(add->args.size(), 8u);
  EXPECT_FALSE(add->read);
}

}  // namespace
}  // namespace sweep
