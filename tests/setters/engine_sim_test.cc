// The engine with the simulated router's programs: deferred work in order,
// the post-reply step, the factory reset, the media server, WAN detection
// and hostile argument values.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "device_config_setters.h"
#include "lan_time_setters.h"
#include "log.h"
#include "setters_test_support.h"
#include "vocabulary.h"
#include "wan_setters.h"

namespace {

using namespace setters_test;
// Runs the set engine, single setters and the post-reply step against a simulated router, then
// checks what they left behind. Input goes in through the settings store, global flags such as
// applyFlags and files under the simulated root. Results are read back from the store, the flags
// and a text log of the commands and calls that were made. Work is often deferred: a request only
// sets a flag, and ChangesApplied or sa_postReplyActions carries it out and clears it. A
// post-reply step that ends in a reboot has to run in a forked child.
constexpr int kConfig = kServiceDeviceConfig;

// Fixture that adds the simulated programs and helpers for reading the event log as plain text.
// The log keeps growing during a test, so counts are cumulative unless the test empties the file.
class EngineSim : public SetterRouter {
 protected:
  EngineSim() {
    link_sim_programs();
    router_.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
  }
  // Events from `from` on must appear in this order.
  void expect_in_order(std::initializer_list<const char*> steps) {
    // The log is read once, so the steps are compared with one snapshot.
    std::string ev = events();
    std::size_t at = 0;
    for (const char* step : steps) {
      std::size_t found = ev.find(step, at);
      // A failed ASSERT returns from this helper only; the calling test goes on with its next
      // statement.
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << ev;
      // The search resumes one character after the start of the last match, so two steps may lie
      // on the same log line, while a step listed twice needs a second occurrence.
      at = found + 1;
    }
  }
  int count(const std::string& what) {
    std::string ev = events();
    int n = 0;
    // Counts substring matches, not lines: a short text such as "reboot" is also found inside
    // "exec reboot".
    for (std::size_t p = ev.find(what); p != std::string::npos; p = ev.find(what, p + 1)) ++n;
    return n;
  }
  // Runs the post-reply step in a child, which ends with the simulated
  // reboot; returns the child's exit status (-1 when it did not exit).
  int post_reply_in_child() {
    // The pipe plays the client's socket: the child hands its write end to the post-reply step and
    // the parent watches the read end.
    int fds[2];
    if (pipe(fds) != 0) return -1;
    // The child inherits the flags set so far, but its changes to globals are lost to the parent.
    // Only what it leaves in files, the log and the store can be checked afterwards.
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      sa_postReplyActions(fds[1]);
      // Status 42 tells a step that returned from one that ended in the simulated reboot, which
      // gives 0. _exit also keeps the child from running the rest of the test program.
      _exit(42);  // the reboot never returns
    }
    // The parent has to drop its own copy of the write end, or the read below would never see the
    // end of the stream.
    close(fds[1]);
    char c;
    // read gives 0 only when no write end is open and no byte was sent, so data written to the
    // socket would fail the check too.
    bool closed = read(fds[0], &c, 1) == 0;
    close(fds[0]);
    int status = 0;
    // Reaps the child, so that its store changes and events are complete before the caller looks
    // at them.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(closed) << "client socket closed before the reboot";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(EngineSim, ChangesAppliedCarriesOutThePendingWorkInOrder) {
  // Five kinds of deferred work are marked directly, without the setters that would normally leave
  // them pending.
  applyFlags.restartAllPending = 1;
  applyFlags.wirelessChanged = 1;
  applyFlags.wanRestartPending = 1;
  applyFlags.remoteMgmtChanged = 1;
  applyFlags.adminPasswordChanged = 1;
  zeloNvramConfig_set("http_rmport", "8443");
  zeloNvramConfig_set("http_rmenable", "1");
  // The security type and the authentication type together make the shared-key WEP case that the
  // wps_mode check below relies on.
  zeloNvramConfig_set("wla_secu_type", "WEP");
  zeloNvramConfig_set("wla_auth_type", "sharedkey");
  EXPECT_EQ(sa_setDeviceReboot("ChangesApplied"), 0);
  EXPECT_EQ(get("http_timeout"), "5");
  EXPECT_EQ(get("run_wiz"), "0");
  EXPECT_EQ(get("wireless_restart"), "0");
  EXPECT_EQ(get("lan_wps_oob"), "disabled");
  EXPECT_EQ(get("wps_mode"), "disabled") << "shared-key WEP switches WPS off";
  EXPECT_EQ(get("wla_mode"), "g and b");
  EXPECT_EQ(get("wlg_mode"), "");
  // The change moves from wirelessChanged to wirelessApplied, which is the flag the post-reply
  // step looks at to reconfigure the radios.
  EXPECT_EQ(applyFlags.wirelessApplied, 1);
  // Each of these flags was set to 1 above, so the sum is back at zero once the pending work is
  // taken. A flag left set would repeat its work on the next ChangesApplied.
  EXPECT_EQ(applyFlags.wirelessChanged + applyFlags.restartAllPending + applyFlags.wanRestartPending +
                applyFlags.remoteMgmtChanged + applyFlags.adminPasswordChanged,
            0);
  // The store is committed before the WAN restart, and the signal to httpd comes last. The 8443 in
  // the listen-port call is the http_rmport value set above.
  expect_in_order({"system restart_all_processes", "nvram commit", "system killall tfmeter", "system tfmeter stop",
                   "system zelo_service restart_wan &", "call gwApi_setDeviceListenPort 2 8443 1",
                   "system echo 1 > /tmp/upnp_trigger", "system killall -SIGWINCH httpd"});
  // The echo really ran in a shell, with its redirection landing under the simulated root; the
  // newline is echo's own.
  EXPECT_EQ(router_.read_file("/tmp/upnp_trigger"), "1\n");
}

TEST_F(EngineSim, TrafficMeterRestartsTheWanAtTheEndOfTheCall) {
  // Starts from another direction, so that the "2" stored for "Both directions" is visibly the
  // work of this call.
  zeloNvramConfig_set("traffic_volume_ctrl_dir", "0");
  // The limit is the largest one accepted and does not fit a signed 32-bit integer. Hour 13 is
  // split into ampm 1 and hour "01", minute 5 is padded to "05", and "last" becomes day 31.
  EXPECT_EQ(apply(kConfig, action::SetTrafficMeterOptions,
                  {{"NewControlOption", "Both directions"}, {"NewMonthlyLimit", "4095000000"}, {"RestartHour", "13"},
                   {"RestartMinute", "5"}, {"RestartDay", "last"}}),
            0);
  EXPECT_EQ(get("traffic_volume_ctrl_dir"), "2");
  EXPECT_EQ(get("traffic_block_enable"), "1");
  EXPECT_EQ(get("traffic_volume_monthly_limit"), "4095000000");
  EXPECT_EQ(get("traffic_restart_ampm"), "1");
  EXPECT_EQ(get("traffic_restart_hour"), "01");
  EXPECT_EQ(get("traffic_restart_min"), "05");
  EXPECT_EQ(get("traffic_restart_day"), "31");
  EXPECT_EQ(applyFlags.wanRestartPending, 0);
  EXPECT_EQ(count("zelo_service restart_wan"), 1) << "once, at the end of the call";
  // Switching the meter on restarts inside the setter and again at the end.
  EXPECT_EQ(apply(kConfig, action::EnableTrafficMeter, {{"NewTrafficMeterEnable", "1"}}), 0);
  // One restart from the first call plus two from this one, as the log is not emptied in between.
  EXPECT_EQ(count("zelo_service restart_wan"), 3);
  EXPECT_EQ(count("system tfmeter run"), 2);
  EXPECT_EQ(get("traffic_enable"), "1");
}

TEST_F(EngineSim, AccessControlReloadAfterTheReply) {
  router_.write_file("/dev/zelo_nat_cli", "");
  applyFlags.accessControlChanged = 1;
  zeloNvramConfig_set("access_control_mode", "1");
  zeloNvramConfig_set("access_all_new_devices", "0");
  // There is no client socket to close, and no reboot is pending, so the step returns and can run
  // in the test process itself.
  sa_postReplyActions(-1);
  expect_in_order({"system /sbin/insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/AccessCntl.ko",
                   "call device_set_access_control_mode 0", "call device_access_control",
                   "call dnsRedirect_configAccessCtrl open", "call gwApi_feature_set 0"});
  // The list is loaded between the module load and the mode (when the
  // access-list backend records its calls).
  if (count("call load_ac_mac_list") > 0)
    expect_in_order({"AccessCntl.ko", "call load_ac_mac_list", "call device_set_access_control_mode"});
  EXPECT_EQ(applyFlags.accessControlChanged, 0);
  // The first pass cleared the flag; without setting it again the second pass would do nothing.
  applyFlags.accessControlChanged = 1;
  zeloNvramConfig_set("access_control_mode", "0");
  sa_postReplyActions(-1);
  // With the mode at 0 the same flag leads to the opposite work: the module is removed and
  // gwApi_feature_set gets 1 instead of 0.
  EXPECT_EQ(count("rmmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/AccessCntl.ko"), 1);
  EXPECT_EQ(count("call gwApi_feature_set 1"), 1);
}

TEST_F(EngineSim, RadiosReconfiguredAfterTheReply) {
  // Sets the state that ChangesApplied leaves after a wireless change.
  applyFlags.wirelessApplied = 1;
  zeloNvramConfig_set("wla_channel", "0");
  sa_postReplyActions(-1);
  EXPECT_EQ(count("call reconfig_wlan 1"), 1);
  EXPECT_EQ(applyFlags.wirelessApplied, 0);
  sa_postReplyActions(-1);
  EXPECT_EQ(count("call reconfig_wlan 1"), 1) << "only once per change";
}

TEST_F(EngineSim, RebootRequiredRebootsAfterTheReplyWithThePppLinkDown) {
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "RebootRequired"}}), 0);
  EXPECT_EQ(count("reboot"), 0) << "nothing before the reply";
  // Set only after the request, which shows that the protocol is looked up when the post-reply
  // step runs.
  zeloNvramConfig_set("wan_proto", "pppoe");
  EXPECT_EQ(post_reply_in_child(), 0);
  // pppd is stopped and waited for before the LAN port goes down and the reboot starts.
  expect_in_order({"system killall pppd", "call wait_for_ppp_to_terminate", "call qxDisableLanEthernetPort",
                   "exec reboot", "reboot"});
}

// The reboot starts from the committed store: what the session changed must
// be in it.
TEST_F(EngineSim, RebootRequiredCommitsTheSessionsChanges) {
  EXPECT_EQ(apply(kConfig, action::SetTimeZone, {{"NewTimeZone", "-5"}}), 0);
  // The terminating NUL is part of the search, so "-5" cannot match the start of a longer value.
  // The file stays without the new zone until ConfigurationFinished commits.
  EXPECT_EQ(router_.read_file("/dev/mtdblock1").find(std::string("time_zone=-5") + '\0'), std::string::npos);
  EXPECT_EQ(apply(kConfig, action::ConfigurationFinished, {{"NewStatus", "RebootRequired"}}), 0);
  EXPECT_NE(router_.read_file("/dev/mtdblock1").find(std::string("time_zone=-5") + '\0'), std::string::npos);
  EXPECT_EQ(rebootRequiredByClient, 1);
}

TEST_F(EngineSim, TunnelAddressInTheLanGetsTheWorkaroundBeforeTheReboot) {
  struct Case {
    const char* proto;
    const char* key;
    const char* tunnel_ip;
    bool workaround;
  };
  const Case cases[] = {{"pptp", "pptp_user_ip", "192.168.1.77", true},
                        {"l2tp", "l2tp_user_ip", "192.168.1.78", true},
                        {"pptp", "pptp_user_ip", "10.0.0.2", false},
                        {"dhcp", "pptp_user_ip", "192.168.1.77", false}};
  for (const auto& c : cases) {
    // Emptied for each case, because the counts below expect 0 or 1 per reboot.
    router_.write_file("/sim/events.log", "");
    zeloNvramConfig_set("lanip_changed", "0");
    zeloNvramConfig_set("wan_proto", c.proto);
    zeloNvramConfig_set(c.key, c.tunnel_ip);
    // Same flag as ConfigurationFinished with RebootRequired sets; the forked child inherits it.
    rebootRequiredByClient = 1;
    EXPECT_EQ(post_reply_in_child(), 0) << c.proto;
    EXPECT_EQ(count("call qxLanIpWorkaround 192.168.1.1"), c.workaround ? 1 : 0) << c.proto << c.tunnel_ip;
    // The child stored this value and the parent reads it, so the store is shared across the fork,
    // unlike the global flags.
    EXPECT_EQ(get("lanip_changed"), c.workaround ? "1" : "0");
    EXPECT_EQ(count("killall pppd"), std::string(c.proto) == "dhcp" ? 0 : 1);
    EXPECT_EQ(count("exec reboot"), 1);
  }
}

TEST_F(EngineSim, LoaddefaultRestoresFactoryDefaultsAndRebootsAfterTheReply) {
  router_.write_file("/etc/nvram.default", "lan_ipaddr=192.168.1.1\nwan_proto=dhcp\n");
  zeloNvramConfig_set("wan_proto", "pppoe");
  // The handler's result here is 1, not 0. The defaults are restored during the request, and only
  // the reboot is left to the post-reply step.
  EXPECT_EQ(apply(kConfig, action::Loaddefault, {{"NewLoaddefault", "1"}}), 1);
  EXPECT_EQ(applyFlags.factoryResetPending, 1);
  EXPECT_EQ(get("wan_proto"), "dhcp");
  EXPECT_NE(events().find("exec nvram loaddefault"), std::string::npos);
  // No ConfigurationFinished was sent; the pending factory reset is enough to reach the reboot.
  EXPECT_EQ(post_reply_in_child(), 0);
  EXPECT_EQ(count("exec reboot"), 1);
}

TEST_F(EngineSim, MediaServerSwitchedOn) {
  // Leftovers of an earlier run: switching on has to remove the pid file and the old database
  // before the server starts again.
  router_.write_file("/var/run/minidlna.pid", "123");
  router_.write_file("/tmp/db/files.db", "x");
  router_.write_file("/proc/mounts", "/dev/sda1 /tmp/mnt/usb0/part1 vfat rw 0 0\n");
  router_.write_file("/usr/minidlna.conf", "port=8200\nfriendly_name=x\ndb_dir=/old\nlog_dir=/tmp\n");
  // The %s must come out unchanged in the configuration file, which it would not if the name were
  // used as a format string.
  zeloNvramConfig_set("media_name", "Living %s room");
  EXPECT_EQ(apply(kConfig, action::SetDLNAStatus, {{"NewDLNAStatus", "1"}}), 0);
  EXPECT_EQ(get("dlna_enable"), "1");
  EXPECT_FALSE(std::filesystem::exists(router_.path("/var/run/minidlna.pid")));
  EXPECT_FALSE(std::filesystem::exists(router_.path("/tmp/db/files.db")));
  // Only the name and the database directory are replaced, the latter with a folder on the mounted
  // USB partition; the port and log_dir lines are copied as they are.
  EXPECT_EQ(router_.read_file("/tmp/minidlna.conf"),
            "port=8200\nfriendly_name=Living %s room\ndb_dir=/tmp/mnt/usb0/part1/.StashDLNA/\nlog_dir=/tmp\n");
  expect_in_order({"system killall -9 minidlna.exe 2> /dev/null", "system rm /var/run/minidlna.pid 2> /dev/null",
                   "system rm /tmp/db/files.db 2> /dev/null", "system killall -15 dlnad"});
  EXPECT_EQ(apply(kConfig, action::SetDLNAStatus, {{"NewDLNAStatus", "0"}}), 0);
  // Still the one from switching on; switching off adds no second signal to dlnad.
  EXPECT_EQ(count("killall -15 dlnad"), 1);
}

TEST_F(EngineSim, WanDetection) {
  router_.write_file("/sim/settings", "wan_link=0\n");
  EXPECT_EQ(sa_detectWanType(), 0) << "no link";
  struct Case {
    const char* line;
    int type;
    const char* hwaddr_sel;
  };
  // The type number comes from the word before the bar. dhcp selects address source 0, a PPPoE
  // result with a MAC selects 2, and the others leave the selection alone. An unknown word gives
  // 0, the same as no link.
  const Case cases[] = {{"dhcp", 2, "0"},   {"PPPoE|02:00:00:00:00:99", 3, "2"}, {"pptp", 4, ""},
                        {"bpa", 5, ""},     {"static", 1, ""},                  {"nothing", 0, ""}};
  for (const auto& c : cases) {
    // Emptied so that a selection left by the previous case cannot pass for this one.
    zeloNvramConfig_set("wan_hwaddr_sel", "");
    router_.write_file("/sim/settings", std::string("wan_link=1\nwandetect_result=") + c.line + "\n");
    EXPECT_EQ(sa_detectWanType(), c.type) << c.line;
    EXPECT_EQ(get("wan_hwaddr_sel"), c.hwaddr_sel) << c.line;
  }
  // Both values were left by earlier cases in the loop, the MAC by the PPPoE one; later cases did
  // not overwrite them.
  EXPECT_EQ(get("wan_hwaddr2"), "02:00:00:00:00:99");
  EXPECT_EQ(get("pptp_serv_ip"), "10.0.0.138");
  // Still running: the next request only reads the file.
  router_.write_file("/sim/settings", "wan_link=1\nwandetect_result=pending\n");
  int runs = count("exec wandetect");
  EXPECT_EQ(sa_detectWanType(), 0);
  EXPECT_EQ(get("wan_ipaddr"), "0.0.0.0");
  // Writes the result the way a finished detection would, so the next request finds an answer
  // without starting another run.
  router_.write_file("/tmp/wandetect.result", "dhcp\n");
  EXPECT_EQ(sa_detectWanType(), 2);
  // The one extra run belongs to the pending request; the request that found the file started
  // none.
  EXPECT_EQ(count("exec wandetect"), runs + 1);
}

// Hostile values reach the store or nothing: no command, no file, no crash.
TEST_F(EngineSim, HostileValuesNeverLeaveTheStore) {
  // Cut to 71 bytes in the list below: 47 bytes of mixed shell and format characters, then 24
  // letters A.
  const std::string long_value = "DHCP;touch /tmp/PWNED|`PWNED`$(PWNED)&&'\"%n%n%s" + std::string(71, 'A');
  // Each value carries the marker PWNED, so one search finds any of them. They cover command
  // separators, substitution, quotes, format directives, a newline and prefixes that look like
  // valid input.
  const std::string values[] = {"; touch /tmp/PWNED",
                                "$(touch /tmp/PWNED)",
                                "`touch /tmp/PWNED`",
                                "'\"PWNED %n%n%s%s\"'",
                                "192.168.1.5;PWNED",
                                "PPPoE$(PWNED)",
                                "StaticIP\nPWNED",
                                long_value.substr(0, 71)};
  struct Target {
    int service;
    int action;
  };
  using Setter = int (*)(const char*);
  // Called directly, so the values reach the setters without the engine's check of permitted
  // arguments in front.
  const Setter setters[] = {
      sa_setWANConnectionType, sa_setISPLoginname, sa_setISPPassword, sa_setISP2Loginname, sa_setISP2Password,
      sa_setIdleTime, sa_setWANConnectionMode, sa_setWANConnectionID, sa_setPPTPUserIP, sa_setPPTPServiceIP,
      sa_setBpaAuthServer, sa_setNATEnable, sa_setWANAddressingType, sa_setWANExternalIPAddress,
      sa_setWANSubnetMask, sa_setWANDefaultGateway, sa_setWANPrimaryDNS, sa_setWANSecondaryDNS,
      sa_setWANMACAddress, sa_setWANMACAddressOverride, sa_setWANMaxMTUSize, sa_setWANRelease, sa_setWANRenew,
      sa_setRemoteManagementEnableOrDisable, sa_setRemoteManagementPort, sa_setBlankStateEnableOrDisable,
      sa_setConfigLANIP, sa_setConfigLANSubnet, sa_setConfigDHCPEnabled, sa_setConfigStartIP, sa_setConfigEndIP,
      sa_setTimeZone, sa_setDaylightSaving, sa_setTimeZoneByIndex};
  const Target targets[] = {{2, action::SetConnectionType},  {2, action::SetConnection2Type},
                            {2, action::SetIPInterfaceInfo}, {2, action::SetMACAddress},
                            {2, action::SetMaxMTUSize},      {2, action::SetRemoteManagementEnable},
                            {3, action::SetWANRelease},      {3, action::SetWANRenew},
                            {4, action::SetConfigLAN},       {1, action::SetTimeZone},
                            {1, action::SetTimeZoneByIndex}, {1, action::SetEnable}};
  const char* argument_names[] = {"NewConnectionType", "NewISPLoginname", "NewISPPassword", "NewConnectionMode",
                                  "Newidletimer", "NewConnectionID", "NewPPTPMyIP", "NewPPTPServerIP",
                                  "NewBigpondAuthServer", "NewPrimaryDNS", "NewSecondaryDNS", "NewNATEnable",
                                  "NewISP2Loginname", "NewISP2Password", "NewNAT2Enable", "NewAddressingType",
                                  "NewExternalIPAddress", "NewSubnetMask", "NewDefaultGateway", "NewMACAddress",
                                  "NewMACAddressOverride", "NewMaxMTUSize", "NewEnable", "NewPort", "NewWANRelease",
                                  "NewWANRenew", "NewLANIP", "NewLANSubnet", "NewDHCPEnabled", "NewStartIP",
                                  "NewEndIP", "NewTimeZone", "NewDaylightSaving", "NewIndexValue"};
  // Logging is turned up so that the code printing the values runs as well.
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  for (const char* proto : {"pppoe", "pptp", "l2tp", "bpa", "dhcp"}) {
    for (const auto& v : values) {
      zeloNvramConfig_set("wan_proto", proto);
      staticWanRequested = 1;
      for (Setter s : setters) s(v.c_str());
      for (const auto& t : targets) {
        // Set again before each request, since the setters and earlier actions may have changed
        // the protocol, and the branches taken depend on it.
        zeloNvramConfig_set("wan_proto", proto);
        Args args;
        for (const char* name : argument_names) args.emplace_back(name, v);
        // The result is ignored: a value may be refused or stored, and only its side effects count
        // here.
        apply(t.service, t.action, args);
      }
    }
  }
  std::string log = testing::internal::GetCapturedStdout();
  // A global that would stay raised for later tests in the same process.
  plind_debug_level = 0;
  EXPECT_NE(log.find("PWNED %n%n%s%s"), std::string::npos) << "values are logged as text, never as formats";
  std::string ev = events();
  EXPECT_EQ(ev.find("PWNED"), std::string::npos) << ev;
  EXPECT_EQ(ev.find("denied"), std::string::npos) << ev;
  // Only file names are examined, not contents, because the store may rightly hold the values as
  // text.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(router_.root()))
    EXPECT_EQ(entry.path().filename().string().find("PWNED"), std::string::npos) << entry.path();
  // These two look at the real file system, outside the simulated root, where a command run by a
  // host shell would leave its file.
  EXPECT_FALSE(std::filesystem::exists("/tmp/PWNED"));
  EXPECT_FALSE(std::filesystem::exists("PWNED"));
}

}  // namespace
