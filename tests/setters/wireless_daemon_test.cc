// The radios and guest networks set through the management API of the real
// plind and read back through its GET actions.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "app_session.h"
#include "nvram.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

// Base of the absolute end times in the event log: the simulated clock starts here, so a guest
// schedule of 3600 must show up as 1900003600 and one of 7200 as 1900007200.
constexpr const char* kClock = "1900000000";

// Cuts out the text between the first opening tag and the next closing one; the 2 added to the
// name length covers the angle brackets. Entities are not decoded, so an ampersand reads back as
// &amp;. An absent element gives "(missing)", which keeps it apart from an empty one.
std::string element(const std::string& reply, const std::string& name) {
  std::size_t at = reply.find("<" + name + ">");
  if (at == std::string::npos) return "(missing)";
  at += name.size() + 2;
  return reply.substr(at, reply.find("</" + name + ">", at) - at);
}

// The value goes in unescaped, so the passphrase with an ampersand reaches the daemon raw.
std::string tag(const std::string& name, const std::string& value) { return "<" + name + ">" + value + "</" + name + ">"; }

// The router's scheduler daemon, started as the router starts it.
class Scheduler {
 public:
  // The child runs the program from the temporary router's own tree; _exit keeps a failed exec
  // from running the test process's exit handlers. The parent polls for up to ten seconds until
  // the process is registered under its pid, because the daemon can signal the scheduler by name
  // only once it is known there. A timeout is not reported here.
  explicit Scheduler(TempRouter& r) {
    pid_ = fork();
    if (pid_ == 0) {
      std::string program = r.path("/bin/scheact");
      execl(program.c_str(), "scheact", nullptr);
      _exit(127);
    }
    std::string reg = "/sim/procs/" + std::to_string(pid_);
    for (long end = now_ms() + 10000; now_ms() < end && r.read_file(reg) != "scheact";) usleep(10000);
  }
  // Waiting after the signal reaps the child before the fixture, which outlives this local object,
  // takes the router down.
  ~Scheduler() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // A copy would signal and reap the same pid a second time.
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

 private:
  pid_t pid_ = -1;
};

// Fixture holding one prepared router. The test body starts the scheduler and an app session on
// it, sends settings through set(), reads them back through get(), and looks straight into NVRAM
// for values that no GET action reports.
class WirelessDaemon : public ::testing::Test {
 protected:
  WirelessDaemon() {
    r_.link_program("echo", "/bin/echo");
    // Region 5 is preset on purpose: the later request for "GB" maps to the same region and so
    // answers 000, as set() expects, where a changed region would answer otherwise. WEP length 1
    // means 64-bit keys.
    prepare_app_router(r_, {"arp", "killall", "scheact", "tfmeter", "zelo_service"},
                       std::string("wan_link=1\ntime_scale=1000\nclock=") + kClock + "\n",
                       {{"lan_hwaddr", "02:00:00:00:00:01"},
                        {"wla_ssid", "Home"},
                        {"wlg_ssid", "Home-5G"},
                        {"wla_region", "5"},
                        {"wla_wep_length", "1"},
                        {"wlg_wep_length", "1"}});
  }
  // Uses EXPECT, so one refused action is reported with its reply and the remaining settings are
  // still tried.
  std::string set(AppSession& app, const std::string& action, const std::string& args) {
    std::string reply = app.call("WLANConfiguration", action, args);
    EXPECT_EQ(response_code(reply), "000") << action << "\n" << reply;
    return reply;
  }
  std::string get(AppSession& app, const std::string& action) {
    std::string reply = app.call("WLANConfiguration", action, "");
    EXPECT_EQ(response_code(reply), "000") << action << "\n" << reply;
    return reply;
  }
  TempRouter r_;
};

// The scheduler is declared before the session, so it is already registered when the daemon works
// and is stopped after the session has ended.
TEST_F(WirelessDaemon, EachRadioReadsBackWhatWasSet) {
  Scheduler scheact(r_);
  AppSession app(r_);
  // ASSERT ends the test here, since without a login and an open configuration session the later
  // steps mean nothing.
  ASSERT_EQ(response_code(app.call("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>")),
            "000");
  ASSERT_EQ(response_code(app.call("DeviceConfig", "ConfigurationStarted", tag("NewSessionID", "A1B2C3"))), "000");

  // 2.4 GHz
  set(app, "SetWLANWPAPSKByPassphrase",
      tag("NewSSID", "Attic") + tag("NewRegion", "GB") + tag("NewChannel", "11") + tag("NewWirelessMode", "54Mbps") +
          tag("NewWPAEncryptionModes", "WPA2-PSK") + tag("NewWPAPassphrase", "Attic&Secret24"));
  std::string info = get(app, "GetInfo");
  EXPECT_EQ(element(info, "NewSSID"), "Attic");
  EXPECT_EQ(element(info, "NewChannel"), "11");
  EXPECT_EQ(element(info, "NewWirelessMode"), "54Mbps");
  // The code "GB" is reported as the name of its whole region.
  EXPECT_EQ(element(info, "NewRegion"), "Europe");
  EXPECT_EQ(element(info, "NewWPAEncryptionModes"), "WPA2-PSK");
  // The reply is XML, so the raw ampersand that was sent comes back escaped.
  EXPECT_EQ(element(get(app, "GetWPASecurityKeys"), "NewWPAPassphrase"), "Attic&amp;Secret24");

  // 5 GHz
  set(app, "Set5GWLANWPAPSKByPassphrase",
      tag("NewSSID", "Cellar") + tag("NewChannel", "40") + tag("NewWirelessMode", "1300Mbps") +
          tag("NewWPAEncryptionModes", "WPA-PSK/WPA2-PSK") + tag("NewWPAPassphrase", "CellarSecret5"));
  std::string info5 = get(app, "Get5GInfo");
  EXPECT_EQ(element(info5, "NewSSID"), "Cellar");
  EXPECT_EQ(element(info5, "NewChannel"), "40");
  EXPECT_EQ(element(info5, "NewWirelessMode"), "1300Mbps");
  EXPECT_EQ(element(info5, "NewWPAEncryptionModes"), "WPA-PSK/WPA2-PSK");
  EXPECT_EQ(element(get(app, "Get5GWPASecurityKeys"), "NewWPAPassphrase"), "CellarSecret5");
  set(app, "Set5GWLANWEPByKeys", tag("NewWEPLength", "64") + tag("NewKey1", "abcdef0123"));
  // WEP keys are stored in upper case, whatever case the client sent.
  EXPECT_EQ(element(get(app, "Get5GWEPSecurityKeys"), "NewWEPKey"), "ABCDEF0123");

  // Second 5 GHz radio: its channel is the 5 GHz radio's; its SSID, mode and
  // WPA settings have keys of their own that no GET action reports.
  set(app, "Set5G1Channel", tag("New5G1Channel", "44"));
  EXPECT_EQ(element(get(app, "Get5G1Info"), "NewChannel"), "44");
  set(app, "Set5G1WLANWPAPSKByPassphrase",
      tag("NewSSID", "Loft") + tag("NewWirelessMode", "600Mbps") + tag("NewWPAEncryptionModes", "WPA2-PSK") +
          tag("NewWPAPassphrase", "LoftSecret51"));
  // The first element is spelled as a std::pair so that the type of the whole list can be deduced.
  // The requested 600Mbps is stored as 300Mbps, the mode name that the NVRAM uses.
  for (auto [k, v] : {std::pair{"wlh_ssid", "Loft"}, {"wlh_mode", "300Mbps"}, {"wlh_secu_type", "WPA2-PSK"},
                      {"wlh_passphrase", "LoftSecret51"}, {"wlh_band", "5G"}})
    EXPECT_STREQ(zeloNvramConfig_get(k), v) << k;

  // Open security: the completion after the arguments.
  set(app, "SetWLANNoSecurity", tag("NewSSID", "Attic"));
  std::string open = get(app, "GetInfo");
  EXPECT_EQ(element(open, "NewBasicEncryptionModes"), "None");
  EXPECT_EQ(element(open, "NewWPAEncryptionModes"), "None");
  set(app, "Set5GWLANNoSecurity", tag("NewSSID", "Cellar"));
  EXPECT_EQ(element(get(app, "Get5GInfo"), "NewBasicEncryptionModes"), "None");

  // Guest networks with their schedule.
  set(app, "SetGuestAccessNetwork",
      tag("NewSSID", "Visitors") + tag("NewSecurityMode", "WPA2-PSK") + tag("NewKey1", "VisitorSecret1") +
          tag("Schedule", "3600"));
  std::string guest = get(app, "GetGuestAccessNetworkInfo");
  EXPECT_EQ(element(guest, "NewSSID"), "Visitors");
  EXPECT_EQ(element(guest, "NewSecurityMode"), "WPA2-PSK");
  EXPECT_EQ(element(guest, "NewKey"), "VisitorSecret1");
  // UserSetSchedule repeats the number as it was set, while Schedule also depends on the clock.
  EXPECT_EQ(element(guest, "UserSetSchedule"), "3600");
  EXPECT_EQ(element(guest, "Schedule"), "3600") << "the sim clock stands still";
  set(app, "Set5GGuestAccessNetwork",
      tag("NewSSID", "Visitors-5G") + tag("NewSecurityMode", "WEP64") + tag("NewKey1", "0123456789") +
          tag("Schedule", "600"));
  std::string guest5 = get(app, "Get5GGuestAccessNetworkInfo");
  EXPECT_EQ(element(guest5, "NewSSID"), "Visitors-5G");
  EXPECT_EQ(element(guest5, "NewSecurityMode"), "WEP64");
  EXPECT_EQ(element(guest5, "NewKey"), "0123456789");
  EXPECT_EQ(element(guest5, "UserSetSchedule"), "600");
  set(app, "Set5G1GuestAccessEnabled2",
      tag("NewGuestAccessEnabled", "1") + tag("NewSSID", "Loft-Guest") + tag("NewSecurityMode", "Mixed WPA") +
          tag("NewKey1", "LoftGuestSecret") + tag("Schedule", "7200"));
  std::string guest51 = get(app, "Get5G1GuestAccessNetworkInfo");
  EXPECT_EQ(element(guest51, "NewSSID"), "Loft-Guest");
  // "Mixed WPA" is an accepted alias and reads back under the standard name.
  EXPECT_EQ(element(guest51, "NewSecurityMode"), "WPA-PSK/WPA2-PSK");
  EXPECT_EQ(element(guest51, "NewKey"), "LoftGuestSecret");
  // Calls the session directly, so the response code is not checked; a missing element would still
  // fail the comparison with "1".
  EXPECT_EQ(element(app.call("WLANConfiguration", "Get5G1GuestAccessEnabled", ""), "NewGuestAccessEnabled"), "1");
  EXPECT_STREQ(zeloNvramConfig_get("wifi_5g_2_guest_user_set_sche"), "7200");
  EXPECT_STREQ(zeloNvramConfig_get("wlh_onoff_2"), "Enable");

  EXPECT_EQ(element(app.call("DeviceConfig", "ConfigurationFinished", tag("NewStatus", "ChangesApplied")), "ResponseCode"),
            "000");
  std::string ev = r_.events();
  // The radios are reconfigured after the reply has gone out, so the log is polled for up to 15
  // seconds. The checks below use the last text read, which means their entries must be in the log
  // by the time this one is seen.
  for (long end = now_ms() + 15000; now_ms() < end && ev.find("call reconfig_wlan 1") == std::string::npos; usleep(10000))
    ev = r_.events();
  EXPECT_NE(ev.find("call reconfig_wlan 1"), std::string::npos) << "radios reconfigured after the reply\n" << ev;
  EXPECT_NE(ev.find("call sync_essential_values 2"), std::string::npos) << ev;
  // 1900000000 + 3600, the end of the 2.4 GHz guest network; the next check is 1900000000 + 7200
  // for the second 5 GHz radio.
  EXPECT_NE(ev.find("scheact SIGUSR1 2g=1900003600"), std::string::npos) << ev;
  EXPECT_NE(ev.find("5g_2=1900007200"), std::string::npos) << ev;

  // Searching for "Secret24" without the part before it catches the passphrase in both its raw and
  // its escaped form. The WEP key is looked for in the case sent and in the case stored.
  for (const std::string& text : {ev, app.output()})
    for (const char* secret : {"Secret24", "CellarSecret5", "LoftSecret51", "VisitorSecret1", "LoftGuestSecret",
                               "0123456789", "abcdef0123", "ABCDEF0123"})
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  // Also proves that output was captured at all; with an empty text the loop above would pass
  // without testing anything.
  EXPECT_NE(app.output().find("sa_setWLANSSID(): inStr = Attic"), std::string::npos) << "SSIDs are no secret";
}

}  // namespace
