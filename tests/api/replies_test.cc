/*
 * Sends whole SOAP requests through the front door and checks the replies: response code, action
 * element, content length, and what is left in nvram, globals and the log. The fixture puts
 * FakeEngine in place of the set engine and the post-reply step, so a test can see which action
 * number got that far and choose the result that comes back. Hooks, handler registry, debug level
 * and several globals are shared by the whole process; the fixture restores the first two, and
 * tests that touch the others set them before use. Requests made through ask() come from the
 * router's own address and carry no session cookie.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api_hooks.h"
#include "api_request.h"
#include "arguments.h"
#include "firmware_entry.h"
#include "handler_registry.h"
#include "log.h"
#include "nvram.h"
#include "response.h"
#include "template_expand.h"

namespace {

using namespace api_test;

// A set engine that records what it was asked and answers as told.
struct FakeEngine {
  // Comes back as the response code of the reply: 0 is sent as 000, 1 as 001 and 402 as 402.
  static inline int result = 0;
  static inline std::vector<int> actions;
  static inline std::vector<std::string> first_values;
  static inline int post_replies = 0;
  static int apply(int, int action) {
    actions.push_back(action);
    // The first argument is copied as text at the moment of the call, so a later request that
    // fills cmd_data again cannot change what was recorded.
    first_values.emplace_back(cmd_data[0].data);
    return result;
  }
  static void post_reply(int) { ++post_replies; }
};

class Replies : public FrontDoor {
 protected:
  // FakeEngine's members are static and outlive the fixture object, so what one test recorded
  // would still be there in the next without this reset.
  Replies() {
    FakeEngine::result = 0;
    FakeEngine::actions.clear();
    FakeEngine::first_values.clear();
    FakeEngine::post_replies = 0;
    ApiHooks hooks;
    hooks.need_signal_httpd = FakeEngine::apply;
    hooks.post_reply_actions = FakeEngine::post_reply;
    sa_setApiHooks(hooks);
  }
  // A registry or hook set by one test must not answer requests in the next, so both go back to
  // their empty defaults.
  ~Replies() override {
    sa_setApiHooks({});
    sa_useHandlerRegistry({});
  }
  // From the router's own address: no login needed.
  std::string ask(const std::string& service, const std::string& action, const std::string& args = "") {
    return call(soap_request(service, action, args), "192.168.1.1");
  }
  std::string ask_logged(const std::string& service, const std::string& action, const std::string& args,
                         std::string* log) {
    // The log lines go to stdout, so the level is raised only around this one request and the
    // output captured. It returns to 0 to keep the other requests quiet.
    plind_debug_level = 3;
    testing::internal::CaptureStdout();
    std::string reply = ask(service, action, args);
    *log = testing::internal::GetCapturedStdout();
    plind_debug_level = 0;
    return reply;
  }
};

TEST_F(Replies, ContentLengthWithoutABlank) {
  std::string tmpl(1234, 'b');
  ASSERT_EQ(sa_ResponseXML(kExpandLimit, tmpl.c_str(), socket_.daemon_end(), 0), 0);
  std::string reply = socket_.take();
  // The status line with its line end takes 17 characters and "CONTENT-LENGTH:1234" with its own
  // takes 21, which makes the 38 compared here. A blank after the colon would shift the digits and
  // fail.
  EXPECT_EQ(reply.substr(0, 38), "HTTP/1.1 200 OK\r\nCONTENT-LENGTH:1234\r\n");
  EXPECT_EQ(body_of(reply), tmpl);
}

TEST_F(Replies, WireCodesAreTheLastThreeDigits) {
  // The wire code is the code modulo 1000, padded to three digits: 20402 leaves 402, 10003 leaves
  // 3 and is sent as 003, and 0 becomes 000.
  for (auto [code, wire] : {std::pair{10003, "003"}, {20402, "402"}, {20001, "001"}, {605, "605"}, {0, "000"}}) {
    ASSERT_EQ(sa_sendErrorReply(socket_.daemon_end(), code), 0);
    std::string reply = socket_.take();
    EXPECT_EQ(response_code(reply), wire) << code;
    EXPECT_EQ(reply.find("<m:"), std::string::npos) << "the error-only reply has no action element";
  }
  EXPECT_EQ(response_code(ask("DeviceConfig", "RecoverAdminPassword", "<NewAnswer1>x</NewAnswer1>")), "003");
  EXPECT_TRUE(FakeEngine::actions.empty()) << "RecoverAdminPassword never reaches the set engine";
}

TEST_F(Replies, SetReplyNamesTheActionAndCarriesTheEngineResult) {
  std::string reply = ask("WLANConfiguration", "SetSSID", "<NewSSID>home&amp;garden</NewSSID>");
  EXPECT_EQ(response_code(reply), "000");
  EXPECT_NE(body_of(reply).find("    <m:SetSSIDResponse\r\n        xmlns:m=\"urn:VELTRIX-ROUTER:service:"
                                "WLANConfiguration:1\">\r\n    </m:SetSSIDResponse>\r\n"),
            std::string::npos)
      << reply;
  EXPECT_EQ(FakeEngine::actions, std::vector<int>{39});
  // The engine gets the argument with its entities decoded: "home&amp;garden" in the request
  // arrives as "home&garden".
  EXPECT_EQ(FakeEngine::first_values, std::vector<std::string>{"home&garden"});
  EXPECT_EQ(prev_setfunIndex, 39);
  EXPECT_EQ(FakeEngine::post_replies, 1);

  FakeEngine::result = 1;
  EXPECT_EQ(response_code(ask("WLANConfiguration", "SetSSIDBroadcast", "<NewSSIDBroadcast>1</NewSSIDBroadcast>")),
            "001");
  EXPECT_EQ(FakeEngine::actions.back(), 40) << "SetSSIDBroadcast is never taken for SetSSID";

  FakeEngine::result = 402;
  reply = ask("WLANConfiguration", "SetSSID", "<NewSSID>x</NewSSID>");
  EXPECT_EQ(response_code(reply), "402");
  EXPECT_EQ(reply.find("SetSSIDResponse"), std::string::npos) << "an error reply names no action";
  // The count is 2 because the step ran after the results 0 and 1; only the 402 left it out. So a
  // result of 1 is reported to the client but still handled as a completed action.
  EXPECT_EQ(FakeEngine::post_replies, 2) << "no post-reply step after an error";

  EXPECT_EQ(response_code(ask("WLANConfiguration", "SetSSID", "<NewSSID>" + std::string(33, 's') + "</NewSSID>")),
            "605");
  // The three calls are 39, 40 and 39 from the requests above. The 33-character SSID is answered
  // with 605 and adds none.
  EXPECT_EQ(FakeEngine::actions.size(), 3u) << "extraction refused it before the engine";
}

// An Action argument in the body overrides the normal course: 1 finishes the request with result 0
// and nothing on the socket, while 7 comes back as response code 007.
TEST_F(Replies, AnActionArgumentOfOneEndsTheRequestWithoutAReply) {
  int result = -1;
  std::string reply =
      call(soap_request("WLANConfiguration", "SetSSID", "<NewSSID>x</NewSSID><Action>1</Action>"), "192.168.1.1",
           &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(reply, "");
  EXPECT_TRUE(FakeEngine::actions.empty());
  EXPECT_EQ(response_code(ask("WLANConfiguration", "SetSSID", "<Action>7</Action>")), "007");
}

TEST_F(Replies, WithoutASetEngineAChangeAnswers501) {
  sa_setApiHooks({});
  struct Case {
    const char* service;
    const char* action;
  } cases[] = {{"WLANConfiguration", "SetSSID"}, {"DeviceConfig", "Reboot"},
               {"WANIPConnection", "SetSetupPilotDetection"}, {"AdvancedQoS", "SetOOKLASpeedTestStart"}};
  for (const auto& c : cases)
    EXPECT_EQ(response_code(ask(c.service, c.action, "<NewSSID>x</NewSSID>")), "501") << c.action;
  EXPECT_EQ(rebootRequiredByClient, 0) << "nothing would reboot, so nothing is promised";
}

// The reported type is looked up from wan_proto in nvram and not taken from the request, whose
// argument is just "x". FakeEngine changes no settings, so the value stored before each call is
// the one the reply shows; an empty wan_proto reads as Down.
TEST_F(Replies, SetResultElements) {
  struct Case {
    const char* wan_proto;
    const char* type;
  } cases[] = {{"dhcp", "DHCP"}, {"static", "Static"}, {"pppoe", "PPPoE"}, {"pptp", "PPTP"},
               {"l2tp", "L2TP"}, {"bpa", "BigPond"}, {"pppoa", "PPPoA"}, {"ipoa", "IpoA"},
               {"", "Down"}};
  for (const auto& c : cases) {
    zeloNvramConfig_set("wan_proto", c.wan_proto);
    std::string reply = ask("WANIPConnection", "SetConnectionType", "<NewConnectionType>x</NewConnectionType>");
    EXPECT_NE(reply.find("\r\n        <NewConnectionType>" + std::string(c.type) + "</NewConnectionType>\r\n    </m:"),
              std::string::npos)
        << c.wan_proto << reply;
  }
  zeloNvramConfig_set("enable_band_steering_pre", "1");
  EXPECT_NE(ask("WLANConfiguration", "SetSmartConnectEnable", "<NewSmartConnectEnable>1</NewSmartConnectEnable>")
                .find("<NewSmartConnectEnable>1</NewSmartConnectEnable>\r\n"),
            std::string::npos);
}

TEST_F(Replies, ChangesWithoutTheEngine) {
  std::string reply = ask("WLANConfiguration", "PressWPSPBC");
  EXPECT_EQ(response_code(reply), "000");
  EXPECT_NE(router_.events().find("system killall -SIGCHLD swresetd"), std::string::npos);
  // Cleared before the request so that the 1 found afterwards must come from Reboot, and cleared
  // again below so the flag does not stay set for later tests.
  rebootRequiredByClient = 0;
  EXPECT_EQ(response_code(ask("DeviceConfig", "Reboot")), "000");
  EXPECT_EQ(rebootRequiredByClient, 1) << "the post-reply step reboots";
  rebootRequiredByClient = 0;
  EXPECT_TRUE(FakeEngine::actions.empty());

  // Static so that the lambda can read it without a capture, while the loop changes it between
  // requests.
  static int detected = 0;
  ApiHooks hooks = sa_apiHooks();
  hooks.detect_wan_type = [] { return detected; };
  sa_setApiHooks(hooks);
  for (auto [number, type] : {std::pair{0, "Down"}, {3, "PPPoE"}, {8, "L2TP"}}) {
    detected = number;
    zeloNvramConfig_set("wan_proto", "dhcp");
    reply = ask("WANIPConnection", "SetSetupPilotDetection");
    EXPECT_NE(reply.find("<NewConnectionType>" + std::string(type) + "</NewConnectionType>"), std::string::npos)
        << number;
    // Only detection result 0 touches the setting: it replies Down and turns dhcp into static.
    // With 3 and 8 the detected type is reported and wan_proto stays as it was.
    EXPECT_STREQ(zeloNvramConfig_get("wan_proto"), number == 0 ? "static" : "dhcp");
  }
}

TEST_F(Replies, ConfigurationFinishedEndsTheConfigurationSession) {
  std::strcpy(sa_configSessionId, "ABC");
  zeloNvramConfig_set("wla_temp_setting", "1");
  zeloNvramConfig_set("blank_state", "1");
  EXPECT_EQ(response_code(ask("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>")),
            "000");
  EXPECT_STREQ(zeloNvramConfig_get("wla_temp_setting"), "0");
  EXPECT_STREQ(sa_configSessionId, "");
  EXPECT_NE(router_.events().find("call gwApi_blankstate_set 1"), std::string::npos) << router_.events();
}

TEST_F(Replies, ActionsAreTestedInTheirOrderAgainstTheWholeRequest) {
  // The request is for GetInfo, but the text SOAPLogin anywhere in it is enough to select the
  // login, which is tested earlier. The 128-character session id proves which action ran.
  std::string reply = ask("DeviceConfig", "GetInfo", login_args("admin", "password") + "<X>SOAPLogin</X>");
  EXPECT_EQ(session_of(reply).size(), 128u) << "SOAPLogin comes first and the body names it";
  EXPECT_EQ(response_code(ask("Time", "Nothing")), "501") << "no action of the service";
  EXPECT_EQ(response_code(ask("END_OF_FILE", "GetInfo")), "501");
  std::string time = ask("Time", "GetInfo");
  EXPECT_NE(time.find("<NewNTPServer1>"), std::string::npos) << time;
}

// The band argument picks between templates that may share one response element, so the element
// alone cannot tell 159 from 156. The function number in the log line does. A missing band or
// duration falls back to function 0, GetInfo.
TEST_F(Replies, ReadsWithArgumentsChooseTheirTemplate) {
  struct Case {
    const char* service;
    const char* action;
    const char* args;
    const char* function;
    const char* element;
  } cases[] = {
      {"WLANConfiguration", "GetAvailableChannel", "<NewBand>5G</NewBand>", "function = 159",
       "GetAvailableChannelResponse"},
      {"WLANConfiguration", "GetAvailableChannel", "<NewBand>2.4G</NewBand>", "function = 156",
       "GetAvailableChannelResponse"},
      {"WLANConfiguration", "GetAvailableChannel", "", "function = 0", "GetInfoResponse"},
      {"WLANConfiguration", "GetSupportMode", "<NewBand>5G1</NewBand>", "function = 162", "GetSupportModeResponse"},
      {"WLANConfiguration", "GetSupportMode", "<NewBand>6G</NewBand>", "function = 160", "GetSupportModeResponse"},
      {"WLANConfiguration", "Get5GBandChannelInfo", "<New5Gband>5G-2</New5Gband>", "function = 157",
       "Get5GBandChannelInfoResponse"},
      {"DeviceConfig", "CheckAppNewFirmware", "", "function = 0", "GetInfoResponse"},
      {"DeviceConfig", "CheckAppNewFirmware", "<CheckDurationSecond>40</CheckDurationSecond>", "function = 89",
       "CheckAppNewFirmwareResponse"},
  };
  for (const auto& c : cases) {
    std::string log;
    std::string reply = ask_logged(c.service, c.action, c.args, &log);
    // The first letter is enough to tell the two services of this table apart: W stands for
    // WLANConfiguration, type 5, and otherwise it is DeviceConfig, type 1. A row for a third
    // service needs a different test here.
    EXPECT_NE(log.find(std::string("sa_processGetCmd(): type = ") + (c.service[0] == 'W' ? "5" : "1") + ", " +
                       c.function + "\n"),
              std::string::npos)
        << c.action << " " << c.args;
    EXPECT_NE(reply.find(std::string("<m:") + c.element + "\r\n"), std::string::npos) << c.action << " " << c.args;
  }
  EXPECT_EQ(sa_5GBandIndex, 1);
  EXPECT_EQ(check_duration_time, 40);
}

TEST_F(Replies, PortMappingValuesOnlyWhileUpnpIsOn) {
  zeloNvramConfig_set("upnp_turn_on", "1");
  EXPECT_NE(ask("WANIPConnection", "GetPortMappingInfo")
                .find("<NewPortMappingNumberOfEntries>0</NewPortMappingNumberOfEntries>"),
            std::string::npos);
  zeloNvramConfig_set("upnp_turn_on", "0");
  // With UPnP off the element stays in the reply but empty, and the code is still 000, so a client
  // cannot take this for an error.
  std::string reply = ask("WANIPConnection", "GetPortMappingInfo");
  EXPECT_NE(reply.find("<NewPortMappingNumberOfEntries></NewPortMappingNumberOfEntries>"), std::string::npos)
      << reply;
  EXPECT_EQ(response_code(reply), "000");
}

int config_file_marker(int, HandlerArgs&, char* value) {
  std::strcpy(value, "###NVRAM_FILE_IDENTIFIED_CHAR***");
  return 0;
}
constexpr HandlerEntry kMarkerRegistry[] = {{"get_nvram_config", config_file_marker},
                                           {"sa_response_code", nullptr}};

TEST_F(Replies, ConfigurationFileReplyCountsWhatTakesThePlaceholdersPlace) {
  sa_useHandlerRegistry(kMarkerRegistry);
  std::string reply = ask("DeviceConfig", "GetConfigInfo");
  std::string body = body_of(reply);
  EXPECT_EQ(body.find("###NVRAM"), std::string::npos);
  EXPECT_NE(body.find("<NewConfigFile xsi:type=\"xsd:base64Binary\"></NewConfigFile>"), std::string::npos) << body;
  // The length must be counted after the marker has been replaced. Here nothing takes its place,
  // so a length taken with the 32-character marker still in the text would be 32 too large.
  EXPECT_NE(reply.find("CONTENT-LENGTH:" + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST_F(Replies, ThePlaceholderInAnyOtherReplyIsPlainText) {
  // A host name or device name of the same text must not pull the
  // configuration file into, say, the device list.
  constexpr HandlerEntry kDeviceNameRegistry[] = {{"ap_deviceName", config_file_marker},
                                                 {"sa_response_code", nullptr}};
  sa_useHandlerRegistry(kDeviceNameRegistry);
  std::string reply = ask("DeviceInfo", "GetInfo");
  std::string body = body_of(reply);
  EXPECT_NE(body.find("<DeviceName>###NVRAM_FILE_IDENTIFIED_CHAR***</DeviceName>"), std::string::npos) << body;
  // Here the marker text itself is part of the body, so its 32 characters count towards the
  // length.
  EXPECT_NE(reply.find("CONTENT-LENGTH:" + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST_F(Replies, SessionIdsNeverReachTheLog) {
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  std::string id = login();
  call(soap_request("DeviceConfig", "GetInfo", "", cookie(id)));
  call(soap_request("DeviceConfig", "SOAPLogout", "", cookie(id)));
  std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  ASSERT_EQ(id.size(), 128u);
  // The first 16 characters are searched for, so an id that was logged cut short is found as well
  // as a whole one.
  EXPECT_EQ(log.find(id.substr(0, 16)), std::string::npos) << log;
  EXPECT_EQ(log.find("password"), std::string::npos);
  EXPECT_NE(log.find("Set-Cookie: sess_id=(hidden); SameSite=Strict"), std::string::npos) << log;
}

}  // namespace
