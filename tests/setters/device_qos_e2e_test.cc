// QoS rules and blocked devices through the management API of the real
// plind, with the sim's web server carrying out the rule changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app_session.h"
#include "platform.h"
#include "router_fixture.h"
#include "sim_web_server.h"

namespace {

// Drives a real plind process over its management API, so a test sees the response codes and XML
// that an app would get. Access control is on and new devices are allowed from the start, so a
// device reads as "Block" only if a test has blocked it.
class DeviceApp : public ::testing::Test {
 protected:
  DeviceApp() {
    prepare_app_router(r_, {"arp", "killall", "httpd", "insmod", "rmmod", "tfmeter", "zelo_service"},
                       "wan_link=1\ntime_scale=1\n", {{"access_control_mode", "1"}, {"access_all_new_devices", "1"}});
  }
  // plind as the router starts it, registered so the web server may answer it.
  AppSession& start_plind() {
    // The old session has to end before its pid file is removed and a new daemon is started in the
    // same router folder.
    app_.reset();
    std::filesystem::remove(r_.path("/var/run/plind.pid"));  // the new daemon's pid, not the old one's
    app_ = std::make_unique<AppSession>(r_);
    platform::register_process(std::atoi(r_.read_file("/var/run/plind.pid").c_str()), "plind");
    std::string login = app_->call("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>");
    EXPECT_EQ(response_code(login), "000") << login;
    return *app_;
  }
  // Wraps one action in ConfigurationStarted and ConfigurationFinished and returns both codes, so
  // "001/000" means that the action answered 001 and finishing the session succeeded. The code of
  // the start is checked here and not returned.
  std::string session(const std::string& service, const std::string& action, const std::string& args) {
    EXPECT_EQ(response_code(app_->call("DeviceConfig", "ConfigurationStarted",
                                       "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>")),
              "000");
    std::string reply = app_->call(service, action, args);
    std::string finished = app_->call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>");
    return response_code(reply) + "/" + response_code(finished);
  }

  // Declared before app_ and therefore destroyed after it, so the session ends while its router
  // still exists.
  TempRouter r_;
  std::unique_ptr<AppSession> app_;
};

// "Highest" becomes 3 and "UDP" becomes 2 in the stored rule. The name is escaped in the request
// and in the reply, but the rule file holds a plain "&". The action answers 001 because the web
// server still has to carry out the change, and the event shows that it did.
TEST_F(DeviceApp, QoSRuleAddedInASessionAndReadBack) {
  SimWebServer httpd(r_);
  AppSession& app = start_plind();
  EXPECT_EQ(session("DeviceConfig", "AddQoSRule",
                    "<NewQoSName>voice &amp; chat</NewQoSName><NewPriority>Highest</NewPriority>"
                    "<NewConnectionType>UDP</NewConnectionType><NewStartingPort>3478</NewStartingPort>"
                    "<NewEndingPort>3479</NewEndingPort>"),
            "001/000");
  std::string reply = app.call("DeviceConfig", "GetQoSRules", "");
  EXPECT_EQ(response_code(reply), "000") << reply;
  EXPECT_NE(reply.find("<NewQoSRules>voice &amp; chat;apps;3;2;3478;3479\n</NewQoSRules>"), std::string::npos)
      << reply;
  EXPECT_NE(r_.events().find("httpd SIGILL /qos_serv.cgi -> 0"), std::string::npos) << r_.events();

  EXPECT_EQ(session("DeviceConfig", "AddQoSRule", "<NewQoSName>half</NewQoSName><NewPriority>High</NewPriority>"),
            "402/000")
      << "an incomplete rule is refused and nothing waits for the web server";
  EXPECT_EQ(r_.read_file("/sim/qos_rules"), "voice & chat;apps;3;2;3478;3479\n");
}

// The same check runs three times: in the live session, after a restart that keeps the running
// settings store, and after that store is deleted. The last one passes only if the block was also
// written to permanent storage. The tv stays allowed, so blocking must not spread to other
// devices.
TEST_F(DeviceApp, BlockedDeviceReadsBackAndSurvivesRestartAndReboot) {
  r_.write_file("/sim/bdg_dev.tbl", "192.168.1.20 00:11:22:33:44:55 0 phone\n192.168.1.21 00:11:22:33:44:66 0 tv\n");
  start_plind();
  EXPECT_EQ(session("DeviceConfig", "SetBlockDeviceByMAC",
                    "<NewMACAddress>00:11:22:33:44:55</NewMACAddress><NewAllowOrBlock>Block</NewAllowOrBlock>"),
            "000/000");
  // Uses app_ anew on each call, because start_plind replaces the session between checks; a
  // reference to the first AppSession would dangle.
  auto check = [&](const char* when) {
    std::string attached = app_->call("DeviceInfo", "GetAttachDevice", "");
    EXPECT_NE(attached.find("192.168.1.20;phone;00:11:22:33:44:55;wired;;100;Block"), std::string::npos)
        << when << "\n" << attached;
    EXPECT_NE(attached.find("192.168.1.21;tv;00:11:22:33:44:66;wired;;100;Allow"), std::string::npos) << when;
    std::string lists = app_->call("DeviceConfig", "GetDeviceListAll", "");
    EXPECT_NE(lists.find("<NewBlockDeviceList>1@1;00:11:22:33:44:55;phone;wired;</NewBlockDeviceList>"),
              std::string::npos)
        << when << "\n" << lists;
  };
  check("after the session");

  start_plind();
  check("after a restart of plind");

  // The daemon is stopped first, so that it is not using the running store while that is removed.
  app_.reset();
  std::filesystem::remove(r_.path("/tmp/.nvram_running"));  // power cycle: the running store is gone
  start_plind();
  check("after a reboot");
}

}  // namespace
