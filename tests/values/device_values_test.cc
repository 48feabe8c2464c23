// Device, WAN and LAN value handlers: store values -> element text.
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/board_model.h"
#include "device_values.h"
#include "value_test_support.h"

namespace {

using namespace values;

// These tests fill the router's key store and the sim's settings file, run one value handler and
// compare the exact text it writes. Plain tables go through check, which builds a new TempRouter
// for each row, so a row sees only the keys it lists. Tests that depend on earlier state, such as
// a stored date or a device file that appears later, make their calls in sequence on the fixture's
// own router_. Many rows hold malformed or oversized input, and these pin down the fallback text
// and the buffer limits.
class DeviceValues : public ValuesTest {};

TEST_F(DeviceValues, FixedTextsAndModel) {
  // An unset or unrecognised board_id falls back to ZK480. The lower case id differs from the T77
  // row only in letter case, so the match is case-sensitive.
  check({
      {"model default", ap_modelName, {}, "ZK480"},
      {"model T20", ap_modelName, {{"board_id", "K40P118T20_VELTRIX"}}, "M5100v2"},
      {"model T30", ap_modelName, {{"board_id", "K40P118T30_VELTRIX"}}, "M5100v2"},
      {"model T77", ap_hardwareVersion, {{"board_id", "K40P118T77_VELTRIX"}}, "M5300v3"},
      {"model lower case id", ap_modelName, {{"board_id", "k40p118t77_veltrix"}}, "ZK480"},
      {"description", ap_description, {}, "Veltrix Setup Pilot 3.0, specification 0.7 version"},
      {"firmware", ap_firmwareVersion, {}, "V1.0.3.72"},
      {"current version", apCurrentVersion, {}, "1.0.3.72"},
      {"smart agent", ap_smartAgentVersion, {}, "3.0"},
      {"vpn", ap_VPNVersion, {}, "N/A"},
      {"other hw", ap_otherHWVersion, {}, "N/A"},
      {"other sw", ap_otherSWVersion, {}, "10.3.55"},
      {"dl method", ap_firmwareDLmethod, {}, "Null"},
      {"last update", ap_firmwareLastUpdate, {}, "Null"},
      {"last checked", ap_firmwareLastChecked, {}, "Null"},
      {"wan enabled", wancon_enabed, {}, "1"},
      {"dlna", getIsDLNASupported, {}, "1"},
      {"5g", getIs5GSupported, {}, "1"},
      {"60g", getIs60GSupported, {}, "0"},
      {"port info", getInternetPortInfo, {}, "1@1;Ethernet"},
      {"flash", sa_getPhysicalFlash, {}, "128"},
  });
  EXPECT_STREQ(board_GetModelName(), "ZK480");
}

TEST_F(DeviceValues, CopiedKeysPassRawTextThrough) {
  // The markup characters, quotes and space must come back unchanged: these handlers copy the
  // stored text without escaping it, so whatever displays it gets the raw characters.
  const std::string special = "a<b>&\"c' d";
  check({
      {"device name", ap_deviceName, {{"friendly_name", special}}, special},
      {"unset key", ap_deviceName, {}, ""},
      {"netmask", wancon_subnetmask, {{"wan_netmask", "255.255.0.0"}}, "255.255.0.0"},
      {"gateway", wancon_defaultgateway, {{"wan_gateway", "10.0.0.1"}}, "10.0.0.1"},
      {"mtu", wancon_maxMTUsize, {{"wan_mtu", "1492"}}, "1492"},
      {"wan ip", getWANIPAddress, {{"wan_ipaddr", "1.2.3.4"}}, "1.2.3.4"},
      {"lan ip", getLANIPAddress, {{"lan_ipaddr", "192.168.1.1"}}, "192.168.1.1"},
      {"wan port", getWANPort, {{"http_rmport", "8443"}}, "8443"},
      {"lan mask", lan_subnetmask, {{"lan_netmask", "255.255.255.0"}}, "255.255.255.0"},
      {"blank", blank_state_status, {{"blank_state", "1"}}, "1"},
      {"time zone", time_zone, {{"time_zone", "-8"}}, "-8"},
      {"dst", daylightsaving, {{"schedule_daylightadjust", "1"}}, "1"},
      {"wps pin", wlan_router_wps_pin, {{"wps_device_pin", "12345670"}}, "12345670"},
      {"fail reason", setGUILanguageFailReason, {{"plind_setGUILanguageFailReason", "no internet"}}, "no internet"},
      {"language state", setGUILanguageStatus_ErrorCode, {{"plind_setGUILanguageState", "002"}}, "002"},
  });
}

TEST_F(DeviceValues, ComputedFlags) {
  // Selectors are read as leading digits: "2x" counts as 2 and turns the MAC override on, while
  // "two" counts as 0. For the same reason an unset or non-numeric wan_dns_sel behaves like 0, the
  // provider's DNS. The value 1 means manual DNS and gives "0", unless ddns_enable is 1, which
  // brings the answer back to "1". The lan_proto comparison is exact, so "DHCP" is not "dhcp".
  check({
      {"mac override 2", wancon_MACOverride, {{"wan_hwaddr_sel", "2"}}, "1"},
      {"mac override 0", wancon_MACOverride, {{"wan_hwaddr_sel", "0"}}, "0"},
      {"mac override text", wancon_MACOverride, {{"wan_hwaddr_sel", "two"}}, "0"},
      {"mac override 2x", wancon_MACOverride, {{"wan_hwaddr_sel", "2x"}}, "1"},
      {"wps pin on", wlan_enable_wps_pin, {}, "1"},
      {"wps pin locked", wlan_enable_wps_pin, {{"wsc_apLockDown", "1"}}, "0"},
      {"wps pin disabled", wlan_enable_wps_pin, {{"wsc_pin_disable", "1"}}, "0"},
      {"dhcp on", sa_isDHCPEnabled, {{"lan_proto", "dhcp"}}, "true"},
      {"dhcp case", sa_isDHCPEnabled, {{"lan_proto", "DHCP"}}, "false"},
      {"subnet match", wanlan_subnet_match, {{"wan_netmask", "255.255.255.0"}, {"lan_netmask", "255.255.255.0"}}, "1"},
      {"subnet differ", wanlan_subnet_match, {{"wan_netmask", "255.0.0.0"}, {"lan_netmask", "255.255.255.0"}}, "0"},
      {"subnet both unset", wanlan_subnet_match, {}, "1"},
      {"external ip", wancon_externalipaddress, {{"wan_ipaddr", "1.2.3.4"}, {"lan_ipaddr", "192.168.1.1"}}, "1.2.3.4"},
      {"external ip ap mode",
       wancon_externalipaddress,
       {{"wan_ipaddr", "1.2.3.4"}, {"lan_ipaddr", "192.168.1.1"}, {"enable_ap_mode", "1"}},
       "192.168.1.1"},
      {"dns from isp", wancon_DNSenabled, {{"wan_dns_sel", "0"}}, "1"},
      {"dns unset sel", wancon_DNSenabled, {}, "1"},
      {"dns manual", wancon_DNSenabled, {{"wan_dns_sel", "1"}}, "0"},
      {"dns manual ddns", wancon_DNSenabled, {{"wan_dns_sel", "1"}, {"ddns_enable", "1"}}, "1"},
      {"dns non-numeric", wancon_DNSenabled, {{"wan_dns_sel", "manual"}}, "1"},
      {"dns server isp", wancon_DNSserver, {{"wan_dns_sel", "0"}, {"wan_dns", "8.8.8.8 8.8.4.4"}, {"wan_dns1", "9.9.9.9"}},
       "8.8.8.8 8.8.4.4"},
      {"dns server manual", wancon_DNSserver, {{"wan_dns_sel", "1"}, {"wan_dns", "8.8.8.8"}, {"wan_dns1", "9.9.9.9"}},
       "9.9.9.9"},
  });
}

TEST_F(DeviceValues, MacTextsInEveryForm) {
  // Accepted forms are six groups split by colons or dashes, or twelve digits in a row. One-digit
  // groups are padded, so 0:1:2:a:b:c becomes 0001020A0B0C. Five or seven groups, a non-hex digit,
  // a three-digit group or a trailing space make the whole text invalid and give twelve zeros,
  // never a partial address.
  struct MacCase {
    const char* stored;
    const char* expected;
  } cases[] = {
      {"00:11:22:aa:bb:cc", "001122AABBCC"}, {"00-11-22-AA-BB-CC", "001122AABBCC"}, {"001122aabbcc", "001122AABBCC"},
      {"0:1:2:a:b:c", "0001020A0B0C"},       {"", "000000000000"},                  {"garbage", "000000000000"},
      {"00:11:22:33:44", "000000000000"},    {"00:11:22:33:44:55:66", "000000000000"},
      {"00:11:22:33:44:5G", "000000000000"}, {"000:11:22:33:44:55", "000000000000"},
      {"00:11:22:33:44:55 ", "000000000000"},
  };
  for (const auto& c : cases) {
    TempRouter r;
    // Both keys get the same text so that the WAN and LAN handlers are held to the same parsing
    // rules.
    set_keys({{"wan_hwaddr", c.stored}, {"lan_hwaddr", c.stored}});
    EXPECT_EQ(run_handler(wancon_MACaddress), c.expected) << c.stored;
    EXPECT_EQ(run_handler(lan_macaddr), c.expected) << c.stored;
  }
  TempRouter r;
  // Both addresses are valid and different, so the result shows which key was read: a selector of
  // 2 takes wan_hwaddr2.
  set_keys({{"wan_hwaddr", "00:11:22:33:44:55"}, {"wan_hwaddr2", "66:77:88:99:aa:bb"}, {"wan_hwaddr_sel", "2"}});
  EXPECT_EQ(run_handler(wancon_MACaddress), "66778899AABB") << "the cloned address when selected";
}

TEST_F(DeviceValues, ConnectionAndAddressingTypeFollowTheLink) {
  // The two handlers match wan_proto differently. The connection type looks for a name inside the
  // text, so "mystatic" is Static, and "dhcp-static" is DHCP because that name wins over static.
  // The addressing type needs the whole word and gives empty text for both. It also has no text
  // for pppoa and ipoa, which do have a connection type.
  struct TypeCase {
    const char* proto;
    const char* connection;
    const char* addressing;
  } cases[] = {
      {"PPPoE", "PPPoE", "PPPoE"},  {"dhcp", "DHCP", "DHCP"},      {"static", "Static", "Static"},
      {"pptp", "PPTP", "PPTP"},     {"L2TP", "L2TP", "L2TP"},      {"bpa", "BigPond", "BigPond"},
      {"pppoa", "PPPoA", ""},  {"ipoa", "IPoA", ""},          {"", "Down", ""},
      {"other", "Down", ""},        {"dhcp-static", "DHCP", ""},   {"mystatic", "Static", ""},
  };
  for (const auto& c : cases) {
    TempRouter r;
    set_keys({{"wan_proto", c.proto}});
    // The link has to be up before the protocol matters, because a link that is down makes both
    // type handlers answer "Down".
    r.write_file("/sim/settings", "wan_link=1\n");
    EXPECT_EQ(run_handler(wancon_connectiontype), c.connection) << c.proto;
    EXPECT_EQ(run_handler(wancon_addressingtype), c.addressing) << c.proto;
    EXPECT_EQ(run_handler(wan_linkstatus), "Up");
    // Only the link setting changes here and wan_proto stays stored, so the new answers also show
    // that the link state is read again on each call.
    r.write_file("/sim/settings", "wan_link=0\n");
    EXPECT_EQ(run_handler(wancon_connectiontype), "Down") << c.proto;
    EXPECT_EQ(run_handler(wancon_addressingtype), "Down") << c.proto;
    EXPECT_EQ(run_handler(wan_linkstatus), "Down");
  }
}

TEST_F(DeviceValues, DnsLookupStatus) {
  check({
      {"up", wancon_dns_status, {{"wan_ipaddr", "1.2.3.4"}, {"wan_dns", "8.8.8.8"}, {"wan_status", "up"}}, "0"},
      {"not up", wancon_dns_status, {{"wan_ipaddr", "1.2.3.4"}, {"wan_dns", "8.8.8.8"}, {"wan_status", "down"}}, ""},
      {"second server ignored",
       wancon_dns_status,
       {{"wan_ipaddr", "1.2.3.4"}, {"wan_dns", "8.8.8.8 8.8.4.4"}, {"wan_status", "up"}},
       "0"},
      {"no address", wancon_dns_status, {{"wan_ipaddr", "0.0.0.0"}, {"wan_dns", "8.8.8.8"}, {"wan_status", "up"}}, "-1"},
      {"no dns", wancon_dns_status, {{"wan_ipaddr", "1.2.3.4"}, {"wan_status", "up"}}, "-1"},
      {"long text cut at 15",
       wancon_dns_status,
       {{"wan_ipaddr", "111.222.111.2223"}, {"wan_dns", "8.8.8.8"}, {"wan_status", "up"}},
       "0"},
  });
}

TEST_F(DeviceValues, PppStatusFromTheLinkFile) {
  // These three checks need the link file to be absent, so they must stay ahead of the write
  // below.
  EXPECT_EQ(run_handler(wancon_ppp_status), "3");
  EXPECT_EQ(run_handler(wancon_negotiation_status), "-1");
  EXPECT_EQ(run_handler(wancon_auth_status), "-1");
  // Creating this file is the only change between the two groups of checks, and it moves all three
  // handlers to "0".
  router_.write_file("/tmp/ppp/link.ppp0", "ppp0\n");
  EXPECT_EQ(run_handler(wancon_ppp_status), "0");
  EXPECT_EQ(run_handler(wancon_negotiation_status), "0");
  EXPECT_EQ(run_handler(wancon_auth_status), "0");
}

// Pins the process to UTC so that the expected dates hold on a machine in any time zone, and puts
// the previous setting back afterwards because the environment is shared with the other tests in
// the process.
class FirstUseDate : public DeviceValues {
 protected:
  FirstUseDate() {
    const char* tz = std::getenv("TZ");
    // The text is copied because the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (tz) saved_tz_ = tz;
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library keeps its own copy of the zone data, so tzset must follow each change of TZ,
    // here and in the destructor.
    tzset();
  }
  ~FirstUseDate() override {
    if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string saved_tz_;
  // Tells an unset TZ from one set to empty text; saved_tz_ is empty in both cases, but only the
  // first must be restored with unsetenv.
  bool had_tz_ = false;
};

TEST_F(FirstUseDate, StoredOnceAfterTheClockIsSet) {
  set_keys({{"wan_ipaddr", "1.2.3.4"}});
  set_sim("clock=86400\n");  // 2 Jan 1970: not set yet
  // With an unset clock the handler shows a fixed date and stores nothing. Storing it would block
  // the real date later, since a stored date is final.
  EXPECT_EQ(run_handler(ap_firstUseDate), "Friday, 01 Sep 2006 00:00:00");
  EXPECT_STREQ(zeloNvramConfig_get("firstUseDate"), "");

  set_sim("clock=1700000000\n");  // Tue, 14 Nov 2023 22:13:20 UTC
  EXPECT_EQ(run_handler(ap_firstUseDate), "Tuesday, 14 Nov 2023 22:13:20");
  EXPECT_STREQ(zeloNvramConfig_get("firstUseDate"), "Tuesday, 14 Nov 2023 22:13:20");
  // Looking in the flash device file proves that the handler commits the store, not just changes
  // the key in memory.
  EXPECT_NE(router_.read_file("/dev/mtdblock1").find("Tuesday, 14 Nov 2023"), std::string::npos) << "saved to flash";

  set_sim("clock=1800000000\n");
  EXPECT_EQ(run_handler(ap_firstUseDate), "Tuesday, 14 Nov 2023 22:13:20") << "never changes again";
}

TEST_F(FirstUseDate, WaitsForAWanAddress) {
  set_keys({{"wan_ipaddr", "0.0.0.0"}});
  set_sim("clock=1700000000\n");
  EXPECT_EQ(run_handler(ap_firstUseDate), "Friday, 01 Sep 2006 00:00:00");
  EXPECT_STREQ(zeloNvramConfig_get("firstUseDate"), "");
  set_keys({{"firstUseDate", "Monday, 01 Jan 2024 00:00:00"}});
  EXPECT_EQ(run_handler(ap_firstUseDate), "Monday, 01 Jan 2024 00:00:00");
}

TEST(Uptime, Formatting) {
  // The day part, with its leading space, appears only from 86400 seconds on, and one day is
  // singular. For example, 3725 is 1 hour, 2 minutes and 5 seconds. The last row is the largest
  // 32-bit value: 49710 days take 4294944000 seconds, and the remaining 23295 are 06:28:15.
  struct UpCase {
    unsigned long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {3725, "01:02:05"},
      {86399, "23:59:59"},
      {86400, " 1 day 00:00:00"},
      {86400 + 3 * 3600 + 4 * 60 + 5, " 1 day 03:04:05"},
      {2 * 86400 + 59, " 2 days 00:00:59"},
      {4294967295ul, " 49710 days 06:28:15"},
  };
  for (const auto& c : cases) {
    char text[64];
    values::format_uptime(c.seconds, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.seconds;
  }
}

TEST_F(DeviceValues, UptimeFromTheBootTime) {
  // 90061 is 86400 + 3600 + 60 + 1, so the exact answer is " 1 day 01:01:01". The check below
  // accepts a last digit from 1 to 9, which allows a delay of up to eight seconds.
  set_sim("boot_time=" + std::to_string(std::time(nullptr) - 90061) + "\n");
  std::string up = run_handler(ap_systemUpTime);
  // A stalled machine may take a few seconds between the two clock reads.
  EXPECT_TRUE(up.size() == 15 && up.compare(0, 14, " 1 day 01:01:0") == 0 && up[14] >= '1' && up[14] <= '9') << up;
}

TEST_F(DeviceValues, SerialNumberOnlyLettersAndDigits) {
  // A single character outside ASCII letters and digits rejects the whole serial number instead of
  // being stripped. A null setting stands for a missing line, while "" writes the line with no
  // value; both give N/A.
  struct SerialCase {
    const char* setting;
    const char* expected;
  } cases[] = {
      {nullptr, "N/A"},          {"4SL3737B00A5F", "4SL3737B00A5F"}, {"", "N/A"},
      {"4SL37-37B00", "N/A"},    {"ABC DEF", "N/A"},                 {"abc<1>", "N/A"},
      {"\xc3\xa9t\xc3\xa9", "N/A"},
  };
  for (const auto& c : cases) {
    if (c.setting) set_sim(std::string("serial_number=") + c.setting + "\n");
    else set_sim("");
    EXPECT_EQ(run_handler(ap_serialNumber), c.expected) << (c.setting ? c.setting : "(unset)");
  }
  // Of the 40 characters 31 survive, because the last byte of the buffer holds the terminator.
  set_sim("serial_number=" + std::string(40, 'A') + "\n");
  EXPECT_EQ(run_handler(ap_serialNumber), std::string(31, 'A')) << "read into 32 bytes";
}

TEST_F(DeviceValues, FirewallVersionFromTheNatControlDevice) {
  set_keys({{"plind_debug_level", "3"}});
  EXPECT_EQ(run_handler(ap_firewallVersoin), "") << "no device";
  // An empty file at the device path is enough for the handler to report a version; the text
  // itself comes from the sim's setting, or is 1.0.0 without one.
  router_.write_file("/dev/zelo_nat_cli", "");
  EXPECT_EQ(run_handler(ap_firewallVersoin), "1.0.0");
  set_sim("firewall_version=2.5.1<beta>\n");
  EXPECT_EQ(run_handler(ap_firewallVersoin), "2.5.1<beta>");
  set_sim("firewall_version=" + std::string(300, 'v') + "\n");
  EXPECT_EQ(run_handler(ap_firewallVersoin), std::string(99, 'v')) << "a 100-byte buffer";
  // The event log confirms that the version was requested through an ioctl on the device.
  EXPECT_NE(router_.events().find("call ioctl zelo_nat_cli 0x80046406"), std::string::npos);
}

TEST_F(DeviceValues, GuestScheduleTimeLeft) {
  set_sim("clock=1000000\n");
  // The key holds an end time in seconds, and the handler returns it minus the clock: 1003600 -
  // 1000000 = 3600. An end time at or before the clock gives 0 instead of wrapping around. The
  // oversized number saturates at 18446744073709551615, the 64-bit maximum, before 1000000 is
  // subtracted. The band must match exactly, so "5G1" gives 0.
  struct ScheduleCase {
    const char* arg;
    KeyValues keys;
    const char* expected;
  } cases[] = {
      {"2G", {{"wifi_2g_guest_onoff_sche", "1003600"}}, "3600"},
      {"5G", {{"wifi_5g_guest_onoff_sche", "1000001"}}, "1"},
      {"2G", {{"wifi_2g_guest_onoff_sche", "1000000"}}, "0"},
      {"2G", {{"wifi_2g_guest_onoff_sche", "999999"}}, "0"},
      {"2G", {{"wifi_2g_guest_onoff_sche", "0"}}, "0"},
      {"2G", {{"wifi_2g_guest_onoff_sche", "soon"}}, "0"},
      {"2G", {{"wifi_2g_guest_onoff_sche", "99999999999999999999999"}}, "18446744073708551615"},
      {"5G1", {{"wifi_5g_guest_onoff_sche", "1003600"}}, "0"},
      {"", {{"wifi_2g_guest_onoff_sche", "1003600"}}, "0"},
  };
  for (const auto& c : cases) {
    TempRouter r;
    // The new router has its own settings file, so the clock has to be written again for each
    // case.
    r.write_file("/sim/settings", "clock=1000000\n");
    set_keys(c.keys);
    EXPECT_EQ(run_handler(wlanGuestSchedule, {c.arg}), c.expected) << c.arg << " " << describe(c.keys);
  }
  EXPECT_EQ(run_handler(wlanGuestSchedule), "0") << "no argument";
}

TEST_F(DeviceValues, VeryLongStoreValuesAreCopiedWhole) {
  // 30000 characters still fit the 128 KiB value buffer, so the device name must arrive complete,
  // including the '<' in the middle. The other handlers interpret their text and must fall back to
  // their usual failure answers.
  std::string huge(30000, 'x');
  huge[500] = '<';
  set_keys({{"friendly_name", huge}, {"wan_proto", huge}, {"wan_hwaddr", huge}, {"wan_dns", huge}});
  EXPECT_EQ(run_handler(ap_deviceName), huge);
  EXPECT_EQ(run_handler(wancon_connectiontype), "Down");
  EXPECT_EQ(run_handler(wancon_MACaddress), "000000000000");
  EXPECT_EQ(run_handler(wancon_dns_status), "-1");
}

}  // namespace
