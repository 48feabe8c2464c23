// The real plind over TCP: a companion app's whole visit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "api_request.h"
#include "nvram.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

using namespace api_test;

// Files and NVRAM are prepared before PlindProcess starts, so the daemon comes up with the
// defaults, the debug level and the ARP lines already in place. The second question is set to 4 to
// have a known value to read back.
TEST(PlindDaemon, LoginReadChangeLogout) {
  TempRouter r;
  std::filesystem::copy_file(source_dir() + "/common/nvram_defaults.txt", r.path("/etc/nvram.default"));
  r.link_program("killall", build_dir() + "/sim/simtool");
  r.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n127.0.0.3 02:00:00:00:00:03\n");
  zeloNvramConfig_set("plind_debug_level", "3");
  zeloNvramConfig_set("password_question2", "4");
  PlindProcess plind(r);

  // One connection carries several requests; nothing else is served meanwhile.
  auto app_ptr = std::make_unique<TcpClient>(plind.port(), "127.0.0.2");
  // Held through a pointer so that the connection can be closed in the middle of the test; app
  // must not be used after that.
  TcpClient& app = *app_ptr;
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password"))));
  std::string reply = read_soap_reply(app);
  std::string id = session_of(reply);
  // The requests below need this id, so the test stops here if the login gave none.
  ASSERT_EQ(id.size(), 128u) << reply;
  EXPECT_EQ(response_code(reply), "000");

  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
  reply = read_soap_reply(app);
  EXPECT_EQ(response_code(reply), "000") << reply;
  EXPECT_NE(reply.find("<NewSecurityQuestion2>4</NewSecurityQuestion2>"), std::string::npos) << reply;

  ASSERT_TRUE(app.send_all(soap_request("WLANConfiguration", "SetSSID", "<NewSSID>Home</NewSSID>", cookie(id))));
  EXPECT_EQ(response_code(read_soap_reply(app)), "000") << "the wireless setters apply it";
  // Changing the password does not end the session: the same cookie still works for the logout
  // further down.
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "UpdateAdminPassword",
                                        "<NewPassword>Fresh-Pass-77</NewPassword><OldPassword>password</OldPassword>",
                                        cookie(id))));
  EXPECT_EQ(response_code(read_soap_reply(app)), "000");

  // Has to come before the next client connects, since an open connection keeps the daemon from
  // serving others.
  app_ptr.reset();

  {
    // The block closes this connection at its end, for the same reason.
    TcpClient other(plind.port(), "127.0.0.3");
    ASSERT_TRUE(other.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
    EXPECT_EQ(response_code(read_soap_reply(other)), "401") << "the cookie belongs to 127.0.0.2";
  }

  // A new connection from the same address carries on with the old cookie, so the session does not
  // depend on the TCP connection it began on.
  TcpClient again(plind.port(), "127.0.0.2");
  ASSERT_TRUE(again.send_all(soap_request("DeviceConfig", "SOAPLogout", "", cookie(id))));
  EXPECT_EQ(response_code(read_soap_reply(again)), "000");
  ASSERT_TRUE(again.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
  EXPECT_EQ(response_code(read_soap_reply(again)), "401") << "logged out";

  std::string log = plind.output();
  // Shows that the log was really written at this level; otherwise the searches for secrets below
  // would pass on empty output.
  EXPECT_NE(log.find("sa_method_check()"), std::string::npos) << "level 3 was on";
  // The first 12 characters of the id are enough to catch it even where it is printed cut short.
  for (std::string secret : {std::string("password"), std::string("Fresh-Pass-77"), id.substr(0, 12)})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  EXPECT_EQ(r.events().find("Fresh-Pass-77"), std::string::npos);
}

}  // namespace
