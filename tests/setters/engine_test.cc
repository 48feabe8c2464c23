// The set engine's own rules: permitted arguments, dispatch, status,
// completion, configuration sessions and the DeviceConfig handlers.
#include <gtest/gtest.h>

#include <cstring>

#include "admin_password_setters.h"
#include "credentials.h"
#include "device_config_setters.h"
#include "log.h"
#include "password_digest.h"
#include "setters_test_support.h"
#include "vocabulary.h"

namespace {

using namespace setters_test;
// Checks how the set engine turns a service, an action and a list of named arguments into setter
// calls, and which result code comes back. Arguments are handled in the order given, and what an
// earlier one stored stays when a later one is refused. Several features keep state in globals
// between requests: the configuration session, the waiting web-server command, the apply flags and
// the admin password pair. Tests therefore send requests in a deliberate order and look at the
// store and these globals after each step. The password tests start from a known digest, set by
// their own fixture.
constexpr int kConfig = kServiceDeviceConfig;
constexpr int kWan = kServiceWANIPConnection;

class Engine : public SetterRouter {};

TEST_F(Engine, AllEmptyArgumentsRunNoHandler) {
  struct Case {
    int service;
    int action;
    int result;
  };
  // Both arguments are empty and go to all six actions. Empty ones are not matched against the
  // action, so there is no 401; the result is a default that depends on the action, 402 for the
  // first three and 0 for the others.
  const Case cases[] = {{kConfig, action::AddQoSRule, 402},
                        {kConfig, action::AddQoSRuleByMAC, 402},
                        {kServiceWLANConfiguration, action::SetAdvancedWirelessSettings, 402},
                        {kWan, action::SetConnectionType, 0},
                        {kConfig, action::SetTimeZone, 0},
                        {kServiceLANConfigSecurity, action::SetConfigLAN, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(apply(c.service, c.action, {{"NewConnectionType", ""}, {"NewTimeZone", ""}}), c.result) << c.action;
}

TEST_F(Engine, ArgumentOfAnotherActionGives401AfterEarlierOnesApplied) {
  zeloNvramConfig_set("wan_proto", "dhcp");
  // The connection type is stored before the foreign argument is met, and it is not rolled back:
  // wan_proto is already pppoe when 401 comes back, while wan_mtu stays empty.
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewConnectionType", "PPPoE"}, {"NewMaxMTUSize", "1400"}}), 401);
  EXPECT_EQ(get("wan_proto"), "pppoe");
  EXPECT_EQ(get("wan_mtu"), "");
  EXPECT_EQ(apply(kServiceLANConfigSecurity, action::SetConnectionType, {{"NewConnectionType", "DHCP"}}), 401)
      << "the service is part of the match";
}

TEST_F(Engine, KeywordsOfLaterModulesHaveNoHandler) {
  EXPECT_EQ(apply(kServiceWLANConfiguration, action::SetSSID, {{"NewSSID", "home"}}), 0) << "wireless setters exist now";
  EXPECT_EQ(apply(kConfig, action::UpdateNewFirmware, {{"YesOrNo", "1"}}), 402);
  // Eleven hex digits, one short of a MAC address. The code 20002 shows which module judged the
  // argument, since the same argument name also exists for the WAN.
  EXPECT_EQ(apply(kConfig, action::SetBlockDeviceByMAC, {{"NewMACAddress", "00112233445"}}), 20002)
      << "the access list's own MAC rule";
  EXPECT_EQ(get("wan_hwaddr2"), "") << "not taken for the WAN MAC";
  EXPECT_EQ(apply(kWan, action::AddPortMapping, {{"NewProtocol", "TCP"}}), 0) << "an item waits for NewPortMappingAdd";
}

TEST_F(Engine, PortMappingArgumentsDoNothingWithUpnpOff) {
  zeloNvramConfig_set("upnp_turn_on", "0");
  // Switched off is not an error for the client: the result is 0 all the same.
  EXPECT_EQ(apply(kWan, action::AddPortMapping, {{"NewProtocol", "TCP"}, {"NewExternalPort", "80"}}), 0);
  EXPECT_EQ(apply(kWan, action::DeletePortMapping, {{"NewProtocol", "TCP"}}), 0);
}

TEST_F(Engine, ActionsWithoutArguments) {
  zeloNvramConfig_set("ac_mac_list0", "00:11:22:33:44:55");
  // An empty argument list still runs the action's handler, unlike a list whose values are all
  // empty.
  EXPECT_EQ(apply(kConfig, action::DeleteBlockDeviceAll, {}), 0);
  EXPECT_EQ(get("ac_mac_list0"), "");
  EXPECT_EQ(apply(kConfig, action::EnableBlockDeviceForAll, {}), 0);
  EXPECT_EQ(applyFlags.accessControlChanged, 1) << "reloaded after the reply";
}

TEST_F(Engine, WebServerFamilyIsCopiedForTheWebServer) {
  // The result is 1 and the work is left to the web server, which finds the action in
  // httpsetfunIndex and the keyword and text in http_cmd_data.
  EXPECT_EQ(apply(kConfig, action::DeleteQoSRule, {{"NewQoSName", "game"}}), 1);
  EXPECT_EQ(httpsetfunIndex, action::DeleteQoSRule);
  EXPECT_EQ(http_cmd_data[0].index, keyword::NewQoSName);
  EXPECT_STREQ(http_cmd_data[0].data, "game");
}

// Starts at a value that no action passes, so a hand-off that never happened would show.
int g_handed_off = -1;
int record_hand_off(int action) {
  g_handed_off = action;
  return 0;
}

TEST_F(Engine, ConfigurationFinishedHandsWaitingQoSRulesToTheWebServer) {
  // Leaves its action and arguments waiting in the globals; the later ConfigurationFinished must
  // not replace them.
  apply(kConfig, action::AddQoSRuleByMAC, {{"NewQoSName", "tv"}});
  httpApiPending = 1;  // as the QoS-rule handlers leave it
  applyFlags.restartAllPending = 1;
  sa_httpHandOff = record_hand_off;
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "ChangesApplied"}}), 0);
  // Put back to null both for later tests and for the second half of this one, which needs the
  // hand-off to be absent.
  sa_httpHandOff = nullptr;
  // The action handed over is the waiting rule, not the ConfigurationFinished that triggered it.
  EXPECT_EQ(g_handed_off, action::AddQoSRuleByMAC);
  EXPECT_EQ(httpApiPending, 0);
  EXPECT_EQ(get("http_timeout"), "") << "the ChangesApplied steps wait for the next ConfigurationFinished";
  // The hand-off took the place of the usual ChangesApplied work, so the pending restart is still
  // there.
  EXPECT_EQ(applyFlags.restartAllPending, 1);
  httpApiPending = 1;
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "ChangesApplied"}}), 501)
      << "no web-server hand-off in this build";
  // Cleared even when the hand-off fails, so the next ConfigurationFinished is not stopped by the
  // same rule.
  EXPECT_EQ(httpApiPending, 0);
}

TEST_F(Engine, ConfigurationSession) {
  // 34 characters go in and 32 are kept, so the last "a" and the "b" are dropped both in the store
  // and in sa_configSessionId.
  EXPECT_EQ(apply(kConfig, action::ConfigurationStarted, {{"NewSessionID", std::string(33, 'a') + "b"}}), 0);
  EXPECT_EQ(get("upnp_sa_uuid"), std::string(32, 'a')) << "the first 32 bytes";
  EXPECT_STREQ(sa_configSessionId, std::string(32, 'a').c_str());
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "Maybe"}}), 702);
  // The status is compared without regard to case, while an unknown word gives 702.
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "rebootrequired"}}), 0);
  EXPECT_EQ(rebootRequiredByClient, 1);
}

TEST(ActionBand, RadioOfEachAction) {
  for (int a : {action::Set5GSSID, action::Set5GChannel, action::Set5GWLANWEPByKeys, action::Set5GEnable,
                action::Set5GGuestAccessNetwork})
    EXPECT_EQ(actionBand(a), 1) << a;
  for (int a : {action::Set5G1SSID, action::Set5G1Channel, action::Set5G1WLANWEPByPassphrase, action::Set5G1Enable,
                action::Set5G1GuestAccessEnabled2})
    EXPECT_EQ(actionBand(a), 2) << a;
  // The band cannot be told from an action's name: Set5G1WLANWEPByKeys gives 0 although its
  // passphrase counterpart gives 2, and some Set5G actions give 0 as well.
  for (int a : {action::SetSSID, action::Set5G1WLANWEPByKeys, action::Set5GSSIDBroadcast, action::Set5GWMMEnable,
                action::Set5GTurnWirelessOffPeriod})
    EXPECT_EQ(actionBand(a), 0) << a;
}

TEST_F(Engine, TrafficMeterRefusals) {
  struct Case {
    int (*setter)(const char*);
    const char* value;
  };
  // Mostly values just past a limit: 4095000001 is one above the largest monthly limit, hour 25
  // follows the accepted 24, and day 32 follows 31.
  const Case refused[] = {{sa_setTrafficControlOption, "Upload only"}, {sa_setTrafficMonthlyLimit, "4095000001"},
                          {sa_setTrafficMonthlyLimit, "-1"},           {sa_setTrafficRestartHour, "25"},
                          {sa_setTrafficRestartHour, "-3"},            {sa_setTrafficRestartMinute, "61"},
                          {sa_setTrafficRestartDay, "32"},             {sa_setTrafficRestartDay, "x"}};
  for (const auto& c : refused) EXPECT_EQ(c.setter(c.value), 702) << c.value;
  // With this region the hour is stored as given, 24 included. In the simulated traffic-meter
  // test, which sets no region, 13 is split into "01" and an ampm flag.
  zeloNvramConfig_set("gui_region", "German");
  EXPECT_EQ(sa_setTrafficRestartHour("24"), 0);
  EXPECT_EQ(get("traffic_restart_hour"), "24");
  EXPECT_EQ(sa_setTrafficRestartDay("7"), 0);
  EXPECT_EQ(get("traffic_restart_day"), "7");
  // In access-point mode the meter is refused with 401 and stays off.
  zeloNvramConfig_set("enable_ap_mode", "1");
  EXPECT_EQ(sa_enableTrafficMeter("1"), 401);
  EXPECT_EQ(get("traffic_enable"), "0");
}

TEST_F(Engine, RestartDayTakesAnyNumberBelow29) {
  // Up to 28 the text is stored as typed, leading zeros included, so "007" stays "007". 29 to 31
  // and "last" all become "31", which makes "030" end as "31". Anything else is refused, and
  // "last" has to be in lower case.
  struct Case {
    const char* value;
    int result;
    const char* stored;
  } cases[] = {
      {"0", 0, "0"},     {"28", 0, "28"},   {"007", 0, "007"}, {"0000000015", 0, "0000000015"},
      {"last", 0, "31"}, {"29", 0, "31"},   {"030", 0, "31"},  {"31", 0, "31"},
      {"32", 702, ""},   {"100", 702, ""},  {"-1", 702, ""},   {"1x", 702, ""},
      {"", 702, ""},     {"Last", 702, ""},
  };
  for (const auto& c : cases) {
    // Emptied so that a refused value shows as "" and not as the result of the case before.
    zeloNvramConfig_set("traffic_restart_day", "");
    EXPECT_EQ(sa_setTrafficRestartDay(c.value), c.result) << c.value;
    EXPECT_EQ(get("traffic_restart_day"), c.stored) << c.value;
  }
}

TEST_F(Engine, GuiLanguageStartsTheUpdaterWithTheTableName) {
  // The client sends a three-letter code, but the updater is started with the language name that
  // the table holds for it.
  EXPECT_EQ(apply(kConfig, action::SetGUILanguage, {{"GUILanguage", "ENU"}}), 0);
  EXPECT_NE(events().find("lexfetch English"), std::string::npos);
  EXPECT_EQ(apply(kConfig, action::SetGUILanguage, {{"GUILanguage", "enu"}}), 402) << "codes compared exactly";
  EXPECT_EQ(apply(kConfig, action::SetGUILanguage, {{"GUILanguage", "JPN"}}), 402) << "not supported";
  EXPECT_EQ(apply(kConfig, action::SetGUILanguage, {{"GUILanguage", "ENU;reboot"}}), 402);
  // The supported list holds names, not codes: DEU is accepted because its table name matches
  // "german" whatever the case.
  zeloNvramConfig_set("supported_languages", "german");
  EXPECT_EQ(apply(kConfig, action::SetGUILanguage, {{"GUILanguage", "DEU"}}), 0) << "case-insensitive";
  // The positions are checked along with the size, so adding or moving an entry in the table means
  // changing these lines.
  EXPECT_EQ(s_Language.size(), 27u);
  EXPECT_EQ(s_Language[8].code, "ENU");
  EXPECT_EQ(s_Language[26].name, "Turkish");
}

TEST_F(Engine, BlockSiteAndConfigPassword) {
  EXPECT_EQ(apply(kConfig, action::SetBlockSiteEnable, {{"NewBlockSiteEnable", "1"}}), 0);
  // On is stored as "2", not as the "1" that was sent, and is copied to the temporary key; off is
  // stored as "0".
  EXPECT_EQ(get("bs_enable"), "2");
  EXPECT_EQ(get("bs_enable_temp"), "2");
  EXPECT_EQ(apply(kConfig, action::SetBlockSiteEnable, {{"NewBlockSiteEnable", "0"}}), 0);
  EXPECT_EQ(get("bs_enable"), "0");
  EXPECT_EQ(apply(kServiceLANConfigSecurity, action::SetConfigPassword, {{"NewPassword", "n3wSecret"}}), 0);
  char digest[kDigestTextSize];
  // The same text gives the same digest, so the stored value can be compared directly with one
  // computed here.
  sa_passwordDigest("n3wSecret", digest);
  EXPECT_EQ(get("http_passwd_digest"), digest);
  EXPECT_EQ(get("http_passwd"), "") << "never stored in the clear";
}

class AdminPassword : public SetterRouter {
 protected:
  // Stores the digest of a known password, so that the tests can supply a correct old one.
  AdminPassword() {
    char digest[kDigestTextSize];
    sa_passwordDigest("oldpass1", digest);
    zeloNvramConfig_set("http_passwd_digest", digest);
  }
  // Asks whether a text is the current password by way of the stored digest, as the password
  // itself is not stored.
  bool password_is(const char* text) { return sa_digestMatches(text, zeloNvramConfig_get("http_passwd_digest")); }
  // Sends the old and the new password in one request; a pair split over two requests changes
  // nothing.
  int update(const char* old_pw, const char* new_pw) {
    return apply(kConfig, action::UpdateAdminPassword, {{"OldPassword", old_pw}, {"NewPassword", new_pw}});
  }
};

TEST_F(AdminPassword, ChangeThenASecondChangeWaitsForChangesApplied) {
  EXPECT_EQ(update("oldpass1", "newpass2"), 0);
  EXPECT_TRUE(password_is("newpass2"));
  EXPECT_EQ(applyFlags.adminPasswordChanged, 1);
  EXPECT_EQ(get("weak_password_check"), "0");
  // Answers 0 although nothing changes: while adminPasswordChanged is set, a further change is not
  // carried out. ChangesApplied clears the flag, and the same request then works.
  EXPECT_EQ(update("newpass2", "third333"), 0);
  EXPECT_TRUE(password_is("newpass2")) << "unchanged until ChangesApplied";
  EXPECT_EQ(sa_setDeviceReboot("ChangesApplied"), 0);
  EXPECT_EQ(update("newpass2", "third333"), 0);
  EXPECT_TRUE(password_is("third333"));
}

TEST_F(AdminPassword, Rules) {
  EXPECT_EQ(update("wrongold", "newpass2"), 20001);
  EXPECT_EQ(update("oldpass1", "short"), 20001);
  EXPECT_EQ(update("oldpass1", "password"), 20001);
  // The same 33 characters give two codes: the engine stops them with 605 while reading the
  // arguments, and the setter called directly answers 20001.
  EXPECT_EQ(update("oldpass1", std::string(33, 'x').c_str()), 605) << "refused while extracted";
  EXPECT_EQ(sa_setAdminNewPassword(std::string(33, 'x').c_str()), 20001);
  EXPECT_TRUE(password_is("oldpass1"));
  EXPECT_EQ(applyFlags.adminPasswordChanged, 0);
  // Half a pair is no error, but it is dropped when the request ends, so the old password in the
  // next request finds nothing to join.
  EXPECT_EQ(apply(kConfig, action::UpdateAdminPassword, {{"NewPassword", "newpass2"}}), 0) << "waits for the old one";
  EXPECT_EQ(apply(kConfig, action::UpdateAdminPassword, {{"OldPassword", "oldpass1"}}), 0);
  EXPECT_TRUE(password_is("oldpass1")) << "the pair must come in one request";
  // A first byte of zero means an empty string, so both buffers were emptied.
  EXPECT_EQ(old_password[0] + new_password[0], 0) << "passwords are not kept after the request";
}

TEST_F(AdminPassword, RecoverySettingsAndLogs) {
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  // The recovery settings come in the same request as the password pair, and logging is turned up
  // to show that none of the secrets is printed.
  EXPECT_EQ(apply(kConfig, action::UpdateAdminPassword,
                  {{"NewEnableRecovery", "1"}, {"NewSecurityQuestion1", "3"}, {"NewAnswer1", "Rex the dog"},
                   {"NewSecurityQuestion2", "2"}, {"NewAnswer2", "Blue moon"}, {"OldPassword", "oldpass1"},
                   {"NewPassword", "newpass2"}}),
            0);
  std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  EXPECT_EQ(get("enable_password_recovery"), "1");
  EXPECT_EQ(get("password_question1"), "3");
  // Answers are kept as digests, like the password, so they can be checked but not read back.
  EXPECT_TRUE(sa_digestMatches("Blue moon", zeloNvramConfig_get("password_answer2")));
  for (const char* secret : {"oldpass1", "newpass2", "Rex the dog", "Blue moon"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  // Question number 0 is refused, while 2 and 3 were accepted above.
  EXPECT_EQ(apply(kConfig, action::UpdateAdminPassword, {{"NewSecurityQuestion1", "0"}}), 702);
}

TEST_F(AdminPassword, ResetIsUnreachableButCompleteWhenCalled) {
  // The engine has no permitted arguments for this action, so the reset can only be tried by
  // calling its setters directly, as below.
  EXPECT_EQ(apply(kConfig, action::ResetAdminPassword, {{"NewPassword", "reset123"}}), 401) << "no rows";
  EXPECT_TRUE(password_is("oldpass1"));
  router_.write_file("/sim/settings", "serial_number=ABC123\n");
  char digest[kDigestTextSize];
  sa_passwordDigest("one", digest);
  zeloNvramConfig_set("password_answer1", digest);
  sa_passwordDigest("two", digest);
  zeloNvramConfig_set("password_answer2", digest);
  sa_adminPasswordBeginRequest();
  // Differs from the stored number in the last digit only. The correct one is accepted below in
  // lower case, so case does not matter.
  EXPECT_EQ(sa_resetPasswordSerialNumber("abc124"), 10001);
  EXPECT_EQ(sa_resetPasswordAnswer1("wrong"), 10002);
  // Starts a fresh request, so the failed serial number and answer above do not count against the
  // next attempt.
  sa_adminPasswordBeginRequest();
  // The new password may come first; it is held until the serial number and both answers have
  // matched.
  EXPECT_EQ(sa_resetPasswordNew("reset123"), 0);
  EXPECT_EQ(sa_resetPasswordSerialNumber("abc123"), 0);
  EXPECT_EQ(sa_resetPasswordAnswer1("one"), 0);
  EXPECT_TRUE(password_is("oldpass1")) << "waits for the second answer";
  EXPECT_EQ(sa_resetPasswordAnswer2("two"), 0);
  EXPECT_TRUE(password_is("reset123"));
  EXPECT_NE(events().find("killall -SIGHUP httpd"), std::string::npos);
  sa_adminPasswordEndRequest();
}

}  // namespace
