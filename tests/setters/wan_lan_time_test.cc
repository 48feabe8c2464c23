// WAN, LAN and time setters, through the engine as a client reaches them.
#include <gtest/gtest.h>

#include "lan_time_setters.h"
#include "log.h"
#include "setters_test_support.h"
#include "vocabulary.h"
#include "wan_setters.h"

namespace {

using namespace setters_test;
// Exercises the WAN, LAN and time setters in two ways: through apply, which builds a request and
// runs the engine on it, and by direct calls where a single setter's result matters. Results are
// read from the configuration keys, from applyFlags, which collects work such as a full restart,
// and from the simulated router's event log. The protocol in wan_proto steers many setters, so
// tests set it before calling them. Keys, flags and events persist between calls within a test,
// and several checks rely on that or reset them by hand.
constexpr int kWan = kServiceWANIPConnection;
constexpr int kLan = kServiceLANConfigSecurity;
constexpr int kConfig = kServiceDeviceConfig;

class WanSetters : public SetterRouter {};

// Both spellings store the same protocol; only "StaticIP" also asks for the full restart.
TEST_F(WanSetters, StaticIpRestartsAllButStaticDoesNot) {
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewConnectionType", "StaticIP"}}), 0);
  EXPECT_EQ(get("wan_proto"), "static");
  EXPECT_EQ(applyFlags.restartAllPending, 1);
  // Cleared by hand so that the 1 from the first call cannot pass for a result of the second. The
  // protocol goes back to dhcp so that the second call is a change again.
  applyFlags = {};
  zeloNvramConfig_set("wan_proto", "dhcp");
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewConnectionType", "Static"}}), 0);
  EXPECT_EQ(get("wan_proto"), "static");
  EXPECT_EQ(applyFlags.restartAllPending, 0);
}

TEST_F(WanSetters, ConnectionTypeTable) {
  struct Case {
    const char* value;
    const char* proto;
    int restart_all;
  };
  // "xDHCPx" shows that the type is searched for inside the value rather than compared whole.
  // "TelstaBigPond" and "BigPond" store the same protocol but differ in the restart.
  const Case cases[] = {{"dhcp", "dhcp", 1},       {"PPPoE", "pppoe", 1},       {"pptp", "pptp", 1},
                        {"L2TP", "l2tp", 1},       {"TelstaBigPond", "bpa", 1}, {"BigPond", "bpa", 0},
                        {"xDHCPx", "dhcp", 1}};
  for (const auto& c : cases) {
    applyFlags = {};
    // Starts from a value that no row expects, so the stored protocol must come from this call.
    zeloNvramConfig_set("wan_proto", "none");
    EXPECT_EQ(sa_setWANConnectionType(c.value), 0) << c.value;
    EXPECT_EQ(get("wan_proto"), c.proto) << c.value;
    EXPECT_EQ(applyFlags.restartAllPending, c.restart_all) << c.value;
  }
  zeloNvramConfig_set("wan_proto", "pppoe");
  EXPECT_EQ(sa_setWANConnectionType("Cable"), 702);
  EXPECT_EQ(get("wan_proto"), "pppoe");
}

TEST_F(WanSetters, CountersErasedOnlyOnAProtocolChange) {
  zeloNvramConfig_set("wan_proto", "pppoe");
  sa_setWANConnectionType("PPPoE");
  // Has to be checked before the next call, because the event log only grows and the DHCP change
  // adds the erase.
  EXPECT_EQ(events().find("tfmeter erase"), std::string::npos);
  sa_setWANConnectionType("DHCP");
  EXPECT_NE(events().find("tfmeter erase"), std::string::npos);
  EXPECT_NE(events().find("call setNewProtoMTU 0 dhcp"), std::string::npos);
}

TEST_F(WanSetters, DhcpSwitchesTrafficControlOffAndResetsTheDnsRelay) {
  for (const char* k : {"traffic_enable", "traffic_control_type"}) zeloNvramConfig_set(k, "1");
  zeloNvramConfig_set("wan_proto", "static");
  sa_setWANConnectionType("PPPoE");
  EXPECT_EQ(get("traffic_enable"), "1") << "PPPoE leaves traffic control alone";
  sa_setWANConnectionType("DHCP");
  EXPECT_EQ(get("traffic_enable"), "0");
  EXPECT_EQ(get("traffic_control_type"), "0");
  EXPECT_EQ(get("lan_proto"), "dhcp");
  EXPECT_EQ(get("dhcp_mode"), "manual");
  EXPECT_EQ(get("dhcp_dns"), "192.168.1.1");
  EXPECT_EQ(get("wan_dns_sel"), "0");
}

TEST_F(WanSetters, LoginKeysFollowTheProtocolReadWhenHandled) {
  struct Case {
    const char* proto;
    const char* user_key;
    const char* pass_key;
    const char* user2_key;
  };
  // Only PPPoE keeps the second account under a key of its own; for the other protocols listed the
  // first and second login share one key. "PPPOE" shows that the stored protocol is compared
  // without regard to case.
  const Case cases[] = {{"pppoe", "pppoe_username", "pppoe_passwd", "pppoe2_username"},
                        {"PPPOE", "pppoe_username", "pppoe_passwd", "pppoe2_username"},
                        {"bpa", "bpa_username", "bpa_passwd", "bpa_username"},
                        {"pptp", "pptp_username", "pptp_passwd", "pptp_username"},
                        {"l2tp", "l2tp_user_name", "l2tp_user_passwd", "l2tp_user_name"}};
  for (const auto& c : cases) {
    zeloNvramConfig_set("wan_proto", c.proto);
    EXPECT_EQ(sa_setISPLoginname("user1"), 0);
    EXPECT_EQ(sa_setISPPassword("secret1"), 0);
    // Read before the second login is set, which for bpa, pptp and l2tp overwrites this same key
    // with "user2".
    EXPECT_EQ(get(c.user_key), "user1") << c.proto;
    EXPECT_EQ(get(c.pass_key), "secret1") << c.proto;
    EXPECT_EQ(sa_setISP2Loginname("user2"), 1);
    EXPECT_EQ(get(c.user2_key), "user2") << c.proto;
  }
  zeloNvramConfig_set("wan_proto", "static");
  // Removes the "user1" left by the loop, so that an empty key afterwards proves the login was
  // accepted but not stored.
  zeloNvramConfig_set("pppoe_username", "");
  EXPECT_EQ(sa_setISPLoginname("nobody"), 0);
  EXPECT_EQ(get("pppoe_username"), "");
  // NewConnectionType is handled before the login of the same request.
  zeloNvramConfig_set("wan_proto", "dhcp");
  // The type comes last in the request while the protocol is still dhcp. The login reaches the
  // PPPoE keys only because the engine handles arguments in its own order, not the request's.
  EXPECT_EQ(apply(kWan, action::SetConnectionType,
                  {{"NewISPLoginname", "me"}, {"NewISPPassword", "pw123456"}, {"NewConnectionType", "PPPoE"}}),
            0);
  EXPECT_EQ(get("pppoe_username"), "me");
  EXPECT_EQ(get("pppoe_passwd"), "pw123456");
}

TEST_F(WanSetters, PasswordsAreNeverLogged) {
  // Raises the level so that the setters do log; it is a global and is put back to 0 for later
  // tests.
  plind_debug_level = 3;
  zeloNvramConfig_set("wan_proto", "pppoe");
  testing::internal::CaptureStdout();
  sa_setISPPassword("TopSecret77");
  sa_setISP2Password("TopSecret88");
  std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  // Without this line the next check would also pass if nothing had been logged at all.
  EXPECT_NE(log.find("sa_setISPPassword"), std::string::npos);
  EXPECT_EQ(log.find("TopSecret"), std::string::npos);
}

TEST_F(WanSetters, IdleTimer) {
  zeloNvramConfig_set("wan_proto", "pppoe");
  // For PPPoE the value is multiplied by 60 before it is stored, 5 becoming 300; bpa and l2tp
  // store it as given.
  EXPECT_EQ(sa_setIdleTime("5"), 1);
  EXPECT_EQ(get("pppoe_idletime"), "300");
  EXPECT_EQ(get("dhcp_mode"), "manual") << "the DNS relay is reset for PPPoE";
  zeloNvramConfig_set("wan_proto", "bpa");
  EXPECT_EQ(sa_setIdleTime("150"), 702);
  // As an unsigned number -1 becomes a huge value, so the upper limit that refuses 150 for bpa
  // refuses it too.
  EXPECT_EQ(sa_setIdleTime("-1"), 702) << "compared unsigned";
  EXPECT_EQ(sa_setIdleTime("99"), 1);
  EXPECT_EQ(get("bpa_idletime"), "99");
  zeloNvramConfig_set("wan_proto", "l2tp");
  EXPECT_EQ(sa_setIdleTime("7"), 1);
  EXPECT_EQ(get("l2tp_idle_time"), "7");
  zeloNvramConfig_set("wan_proto", "pppoe");
  EXPECT_EQ(sa_setIdleTime("99999999999"), 1) << "a huge value must not overflow";
}

TEST_F(WanSetters, ConnectionMode) {
  zeloNvramConfig_set("wan_proto", "pptp");
  struct Case {
    const char* value;
    int result;
    const char* stored;
  };
  const Case cases[] = {{"DialOnDemand", 0, "1"}, {"alwayson", 0, "0"}, {"ManuallyConnect", 0, "2"},
                        {"N/A", 0, "2"},         {"Sometimes", 702, "2"}};
  // The key is not reset between rows: the "2" expected after the refused "Sometimes" is what the
  // rows before it left.
  for (const auto& c : cases) {
    EXPECT_EQ(sa_setWANConnectionMode(c.value), c.result) << c.value;
    EXPECT_EQ(get("pptp_dod"), c.stored) << c.value;
  }
}

TEST_F(WanSetters, TunnelAddresses) {
  zeloNvramConfig_set("wan_proto", "pptp");
  EXPECT_EQ(sa_setPPTPUserIP("10.1.2.3"), 1);
  EXPECT_EQ(get("pptp_user_ip"), "10.1.2.3");
  // The mask is not sent by the client; the setter derives it from the address, and a first octet
  // of 10 gives the class A mask 255.0.0.0.
  EXPECT_EQ(get("pptp_user_netmask"), "255.0.0.0");
  EXPECT_EQ(get("static_pptp_enable"), "1");
  EXPECT_EQ(sa_setPPTPServiceIP("10.0.0.138"), 1);
  EXPECT_EQ(get("pptp_serv_ip"), "10.0.0.138");
  EXPECT_EQ(sa_setPPTPUserIP("10.1.2"), 702);
  EXPECT_EQ(sa_setWANConnectionID("7"), 1);
  EXPECT_EQ(get("pptp_conn_id"), "7");
  zeloNvramConfig_set("wan_proto", "bpa");
  EXPECT_EQ(sa_setBpaAuthServer("sm-server"), 1) << "a host name is accepted";
  EXPECT_EQ(get("bpa_server"), "sm-server");
  // With bpa active the call reports success but writes nothing, so the address from the pptp part
  // is still there.
  EXPECT_EQ(sa_setPPTPUserIP("10.9.9.9"), 1) << "accepted whatever the protocol";
  EXPECT_EQ(get("pptp_user_ip"), "10.1.2.3");
}

TEST_F(WanSetters, NatSwitchOnlyTurnsTheFirewallOn) {
  // The fixture does not set fw_spi_enab, so an empty value shows that "0" is accepted without
  // writing the key.
  EXPECT_EQ(sa_setNATEnable("0"), 0);
  EXPECT_EQ(get("fw_spi_enab"), "");
  EXPECT_EQ(sa_setNATEnable("1"), 0);
  EXPECT_EQ(get("fw_spi_enab"), "1");
}

// Sends a complete static address set in one request, since the address arguments are refused
// unless the static type came with them.
class StaticAddress : public SetterRouter {
 protected:
  int set_static(const char* ip, const char* mask, const char* gw) {
    return apply(kWan, action::SetIPInterfaceInfo,
                 {{"NewAddressingType", "Static"},
                  {"NewExternalIPAddress", ip},
                  {"NewSubnetMask", mask},
                  {"NewDefaultGateway", gw}});
  }
};

TEST_F(StaticAddress, EachGatewayCheckRefusesWithItsLogLine) {
  struct Case {
    const char* ip;
    const char* mask;
    const char* gw;
    const char* log;
  };
  const Case cases[] = {
      {"192.168.1.0", "255.255.255.0", "192.168.1.254", "IP Address 192.168.1.0 is a network address"},
      {"192.168.1.255", "255.255.255.0", "192.168.1.254", "IP Address 192.168.1.255 is a broadcast address"},
      {"192.168.1.10", "255.255.255.0", "192.168.1.0", "Gateway Address 192.168.1.0 is a network address"},
      {"192.168.1.10", "255.255.255.0", "192.168.1.255", "Gateway Address 192.168.1.255 is a broadcast address"},
      {"192.168.1.10", "255.255.255.0", "192.168.2.1", "is in a different subnet as the gateway address 192.168.2.1"},
      {"192.168.1.10", "255.255.255.0", "192.168.1.10", "IP address must not be the same as the gateway address"},
  };
  // The reason for a refusal is visible only in the log, as all rows return the same 702.
  plind_debug_level = 3;
  for (const auto& c : cases) {
    // Emptied for each row, so that any address found afterwards was written by that row.
    zeloNvramConfig_set("wan_ipaddr", "");
    testing::internal::CaptureStdout();
    int r = set_static(c.ip, c.mask, c.gw);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 702) << c.ip << " " << c.gw;
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(get("wan_ipaddr"), "") << "nothing written";
  }
  plind_debug_level = 0;
}

TEST_F(StaticAddress, AcceptedAddressIsWrittenAndTheDnsRelayFollows) {
  EXPECT_EQ(set_static("192.168.7.10", "255.255.255.0", "192.168.7.1"), 0);
  EXPECT_EQ(get("wan_ipaddr"), "192.168.7.10");
  EXPECT_EQ(get("wan_netmask"), "255.255.255.0");
  EXPECT_EQ(get("wan_gateway"), "192.168.7.1");
  EXPECT_EQ(get("wan_proto"), "static");
  EXPECT_EQ(get("wan_dns_sel"), "0") << "no DNS given: DNS from the relay";
  EXPECT_EQ(applyFlags.restartAllPending, 1);
  EXPECT_EQ(staticWanRequested, 0) << "cleared at the end of the call";
  EXPECT_NE(events().find("killall heartbeat"), std::string::npos);
}

TEST_F(StaticAddress, WithDnsInTheRequestTheRelayIsLeftAlone) {
  // The two servers end up in one key, joined by a space, and wan_dns_sel becomes 1 instead of the
  // 0 seen when no DNS is sent.
  EXPECT_EQ(apply(kWan, action::SetIPInterfaceInfo,
                  {{"NewAddressingType", "Static"},
                   {"NewExternalIPAddress", "10.0.0.5"},
                   {"NewSubnetMask", "255.0.0.0"},
                   {"NewDefaultGateway", "10.0.0.1"},
                   {"NewPrimaryDNS", "8.8.8.8"},
                   {"NewSecondaryDNS", "8.8.4.4"}}),
            0);
  EXPECT_EQ(get("wan_dns1"), "8.8.8.8 8.8.4.4");
  EXPECT_EQ(get("wan_dns_sel"), "1");
}

TEST_F(StaticAddress, AddressArgumentsNeedTheStaticType) {
  EXPECT_EQ(sa_setWANExternalIPAddress("10.0.0.5"), 702);
  EXPECT_EQ(apply(kWan, action::SetIPInterfaceInfo, {{"NewAddressingType", "DHCP"}}), 702);
  // Once the static type is accepted, the two refusals below can only come from the values
  // themselves: a mask whose one bits are not contiguous and an octet above 255.
  EXPECT_EQ(sa_setWANAddressingType("static"), 0);
  EXPECT_EQ(sa_setWANSubnetMask("255.0.255.0"), 702) << "mask with a hole";
  EXPECT_EQ(sa_setWANExternalIPAddress("10.0.0.300"), 702);
}

TEST_F(WanSetters, DnsServers) {
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewPrimaryDNS", "1.1.1.1"}}), 0);
  EXPECT_EQ(get("wan_dns1"), "1.1.1.1 ");
  EXPECT_EQ(get("dhcp_mode"), "manual");
  EXPECT_EQ(get("wan_dns_sel"), "1");
  // An all-zero primary means no server: the list is emptied and DNS goes back to automatic,
  // undoing the manual mode set just before.
  for (const char* zero : {"0.0.0.0", "000.000.000.000"}) {
    EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewPrimaryDNS", zero}}), 0) << zero;
    EXPECT_EQ(get("wan_dns1"), "");
    EXPECT_EQ(get("dhcp_mode"), "auto");
    EXPECT_EQ(get("wan_dns_sel"), "0");
  }
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewPrimaryDNS", "9.9.9.9"}, {"NewSecondaryDNS", "0.0.0.0"}}), 0);
  EXPECT_EQ(get("wan_dns1"), "9.9.9.9") << "no secondary server";
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewPrimaryDNS", "9.9.9"}}), 702);
  EXPECT_EQ(apply(kWan, action::SetConnectionType, {{"NewSecondaryDNS", "dns.example"}}), 702);
}

TEST_F(WanSetters, MacAddress) {
  // Takes exactly twelve hex digits without separators and inserts the colons itself, keeping the
  // case of the digits. That is why an address already written with colons is among the refused
  // values.
  EXPECT_EQ(apply(kWan, action::SetMACAddress, {{"NewMACAddress", "001122aAbBcC"}}), 0);
  EXPECT_EQ(get("wan_hwaddr2"), "00:11:22:aA:bB:cC");
  EXPECT_EQ(get("wan_hwaddr_sel"), "2");
  for (const char* bad : {"00:11:22:33:44:55", "0011223344", "00112233445G", "0011223344556"})
    EXPECT_EQ(sa_setWANMACAddress(bad), 702) << bad;
  EXPECT_EQ(sa_setWANMACAddressOverride("0"), 0);
  EXPECT_EQ(get("wan_hwaddr_sel"), "0");
  // The switch value is not stored as sent: "1" selects 2, the same selection that setting an
  // address makes.
  EXPECT_EQ(sa_setWANMACAddressOverride("1"), 0);
  EXPECT_EQ(get("wan_hwaddr_sel"), "2");
  EXPECT_EQ(sa_setWANMACAddressOverride("3"), 702);
}

TEST_F(WanSetters, MaxMtu) {
  struct Case {
    const char* value;
    int result;
    const char* wan;
    const char* pppoe;
  };
  // Accepted sizes run from 500 to 1500, both included. PPPoE takes 8 bytes of each frame, so its
  // MTU is capped at 1500 - 8 = 1492, while smaller sizes are stored unchanged. The refused rows
  // expect the 500 of the last accepted one.
  const Case cases[] = {{"1500", 0, "1500", "1492"}, {"1492", 0, "1492", "1492"}, {"500", 0, "500", "500"},
                        {"1501", 702, "500", "500"}, {"499", 702, "500", "500"},  {"12ab", 702, "500", "500"}};
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWan, action::SetMaxMTUSize, {{"NewMaxMTUSize", c.value}}), c.result) << c.value;
    EXPECT_EQ(get("wan_mtu"), c.wan) << c.value;
    EXPECT_EQ(get("pppoe_mtu"), c.pppoe) << c.value;
  }
}

TEST_F(WanSetters, ReleaseAndRenewOnlyWithALinkAndDhcp) {
  router_.write_file("/sim/settings", "wan_link=0\n");
  zeloNvramConfig_set("wan_ipaddr", "10.0.0.2");
  // Without a link the call still returns 0, so only the unchanged address shows that nothing was
  // released. The DHCP condition is met by the fixture's wan_proto.
  EXPECT_EQ(sa_setWANRelease("1"), 0);
  EXPECT_EQ(get("wan_ipaddr"), "10.0.0.2");
  router_.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
  EXPECT_EQ(sa_setWANRelease("1"), 0);
  EXPECT_EQ(get("wan_ipaddr"), "0.0.0.0");
  EXPECT_EQ(get("wan_ipaddr_old"), "0.0.0.0");
  EXPECT_EQ(sa_setWANRenew("1"), 0);
  std::string ev = events();
  EXPECT_LT(ev.find("call dhcp_lease_release"), ev.find("call dhcp_lease_renew"));
}

TEST_F(WanSetters, RemoteManagement) {
  EXPECT_EQ(apply(kWan, action::SetRemoteManagementEnable, {{"NewEnable", "1"}, {"NewPort", "8080"}}), 0);
  EXPECT_EQ(get("http_rmenable"), "1");
  EXPECT_EQ(get("http_rmport"), "8080");
  EXPECT_EQ(applyFlags.remoteMgmtChanged, 1);
  // Any refusal would show in the result; here "2" is accepted and stored as 0, and the port keeps
  // its earlier value.
  EXPECT_EQ(apply(kWan, action::SetRemoteManagementEnable, {{"NewEnable", "2"}, {"NewPort", "80"}}), 0);
  EXPECT_EQ(get("http_rmenable"), "0");
  EXPECT_EQ(get("http_rmport"), "8080") << "port 80 accepted but not taken";
  EXPECT_EQ(sa_setRemoteManagementPort("65535"), 0);
  EXPECT_EQ(get("http_rmport"), "8080");
}

TEST_F(WanSetters, BlankState) {
  // The same argument name, NewEnable, drives remote management under the WAN service and the
  // blank state here; service and action choose the setter. Unlike remote management, this one
  // refuses "2".
  EXPECT_EQ(apply(kConfig, action::SetEnable, {{"NewEnable", "1"}}), 0);
  EXPECT_EQ(get("blank_state"), "1");
  EXPECT_EQ(apply(kConfig, action::SetEnable, {{"NewEnable", "0"}}), 0);
  EXPECT_EQ(get("blank_state"), "0");
  EXPECT_EQ(apply(kConfig, action::SetEnable, {{"NewEnable", "2"}}), 702);
  std::string ev = events();
  EXPECT_LT(ev.find("call gwApi_blankstate_set 1"), ev.find("call gwApi_blankstate_set 0"));
}

class LanTime : public SetterRouter {};

TEST_F(LanTime, LanAddressAndDhcpRange) {
  EXPECT_EQ(apply(kLan, action::SetConfigLANIP, {{"NewLANIP", "10.0.0.1"}}), 1);
  EXPECT_EQ(get("lan_ipaddr"), "10.0.0.1");
  EXPECT_EQ(apply(kLan, action::SetConfigLANSubnet, {{"NewLANSubnet", "255.255.0.0"}}), 1);
  EXPECT_EQ(apply(kLan, action::SetConfigLANSubnet, {{"NewLANSubnet", "255.0.255.0"}}), 702);
  EXPECT_EQ(get("lan_netmask"), "255.255.0.0");
  EXPECT_EQ(apply(kLan, action::SetConfigDHCPEnabled, {{"NewDHCPEnabled", "false"}}), 0);
  EXPECT_EQ(get("lan_proto"), "static");
  // The words are matched with their case, so "TRUE" is refused although "true" is accepted.
  EXPECT_EQ(apply(kLan, action::SetConfigDHCPEnabled, {{"NewDHCPEnabled", "TRUE"}}), 702);
  zeloNvramConfig_set("dhcp_start", "192.168.1.100");
  // The end address is checked against dhcp_start, which therefore has to be set first: 20 lies
  // below 100, 200 does not.
  EXPECT_EQ(sa_setConfigEndIP("192.168.1.20"), 702);
  EXPECT_EQ(sa_setConfigEndIP("192.168.1.200"), 1);
  EXPECT_EQ(get("dhcp_end"), "192.168.1.200");
  EXPECT_EQ(sa_setConfigEndIP("193.0.0.200"), 702) << "compared octet by octet";
}

TEST_F(LanTime, LastHandlerStatusWins) {
  // NewLANIP gives 1, NewDHCPEnabled after it 0.
  EXPECT_EQ(apply(kLan, action::SetConfigLAN, {{"NewLANIP", "10.0.0.1"}, {"NewDHCPEnabled", "true"}}), 0);
  // Here NewStartIP is handled last, so its 1 replaces the 0 of NewDHCPEnabled.
  EXPECT_EQ(apply(kLan, action::SetConfigLAN, {{"NewDHCPEnabled", "true"}, {"NewStartIP", "10.0.0.5"}}), 1);
}

TEST_F(LanTime, TimeZone) {
  EXPECT_EQ(apply(kConfig, action::SetTimeZoneByIndex, {{"NewIndexValue", "13"}, {"NewDaylightSaving", "1"}}), 0);
  EXPECT_EQ(get("time_zone"), "-35");
  EXPECT_EQ(get("time_zone_index"), "13");
  EXPECT_EQ(get("schedule_daylightadjust"), "1");
  struct Case {
    const char* index;
    const char* zone;
  };
  // Index 17 comes last on purpose of the checks below, which expect its zone "0" to survive the
  // refused indexes. Index 44 is the highest accepted, 45 the first refused.
  for (auto c : {Case{"0", "-12"}, Case{"30", "55"}, Case{"44", "13"}, Case{"17", "0"}}) {
    EXPECT_EQ(sa_setTimeZoneByIndex(c.index), 0);
    EXPECT_EQ(get("time_zone"), c.zone) << c.index;
  }
  // The last value does not fit a 32-bit integer and must be refused, not wrapped into the valid
  // range.
  for (const char* outside : {"45", "-1", "999999999999"}) {
    EXPECT_EQ(sa_setTimeZoneByIndex(outside), 702) << outside;
    EXPECT_EQ(get("time_zone"), "0");
    EXPECT_EQ(get("time_zone_index"), "17") << "nothing written";
  }
  // Arguments are applied one by one without rollback, so the refused daylight value sets the
  // result to 702 but does not undo the zone.
  EXPECT_EQ(apply(kConfig, action::SetTimeZone, {{"NewTimeZone", "-8"}, {"NewDaylightSaving", "2"}}), 702);
  EXPECT_EQ(get("time_zone"), "-8") << "earlier argument stays applied";
}

}  // namespace
