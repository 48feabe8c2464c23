// The WAN connection, link, statistics and forwarding services against the
// simulated router's WAN clients, and the set-event line in the event log.
#include <fcntl.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "eventlog.h"
#include "igd_fixture.h"

using namespace igd_test;

namespace {

// Sends SOAP actions to the router's services and checks the reply text, the nvram values left
// behind and the simulated router's event trace. A test first sets the scene through nvram keys
// such as wan_proto and through files under /sim, /proc and /tmp, then issues actions with call(),
// or with answer() where the source address matters. Replies are taken apart with fault_code(),
// element() and response_element(); fault code 0 means the action was accepted. State carries over
// between calls within a test, so the connect and terminate tests depend on the order of their
// steps. The constants below select the service to address.
constexpr int kL3F = 0;
constexpr int kWANCIFC = 1;
constexpr int kWANIP = 2;
constexpr int kWANEth = 3;
constexpr int kWANPPP = 4;

using WanServices = IgdRouter;

TEST_F(WanServices, StatusTypeAndAddressByProtocol) {
  struct Case {
    const char* proto;
    const char* setup;  // "link": PPP link file; a digit: BPA client state
    const char* status;
    const char* ip_type;
    const char* ppp_type;
    const char* address;
  } cases[] = {
      {"static", "", "Connected", "IP_Routed", "IP_Routed", "10.0.0.9"},
      {"dhcp", "", "Connected", "IP_Routed", "IP_Routed", "10.0.0.9"},
      {"pppoe", "", "Disconnected", "IP_Routed", "IP_Routed", "10.0.0.9"},
      {"pppoe", "link", "Connected", "IP_Routed", "IP_Routed", "10.0.0.9"},
      {"pptp", "link", "Connected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"l2tp", "", "Disconnected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"bpa", "0", "Disconnected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"bpa", "1", "Connecting", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"bpa", "2", "Connected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"bpa", "3", "PendingDisconnect", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"bpa", "7", "Disconnected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
      {"", "", "Connected", "IP_Bridged", "PPPOE_Bridged", "0.0.0.0"},
  };
  zeloNvramConfig_set("wan_ipaddr", "10.0.0.9");
  for (const auto& c : cases) {
    zeloNvramConfig_set("wan_proto", c.proto);
    // The link file of an earlier row has to go first: the l2tp row follows a pptp row that
    // created it and would otherwise read as Connected.
    std::filesystem::remove(router_.path("/tmp/ppp/link.ppp0"));
    // An empty setup takes neither branch, because its first character is the terminator. The
    // state file is not removed between rows, so the bpa rows each write their own digit.
    if (std::string(c.setup) == "link") router_.write_file("/tmp/ppp/link.ppp0", "ppp0\n");
    else if (c.setup[0] != '\0') router_.write_file("/sim/bpa.state", c.setup);
    for (int service : {kWANIP, kWANPPP}) {
      std::string status = call(service, "GetStatusInfo", {});
      EXPECT_EQ(element(status, "NewConnectionStatus"), c.status) << c.proto << " " << c.setup;
      EXPECT_EQ(element(status, "NewLastConnectionError"), "ERROR_NONE");
      // The connection type is the one answer here that differs by service: under pptp
      // WANIPConnection says IP_Bridged where WANPPPConnection says PPPOE_Bridged.
      EXPECT_EQ(element(call(service, "GetConnectionTypeInfo", {}), "NewConnectionType"),
                service == kWANIP ? c.ip_type : c.ppp_type)
          << c.proto;
      EXPECT_EQ(element(call(service, "GetExternalIPAddress", {}), "NewExternalIPAddress"), c.address) << c.proto;
    }
  }
  zeloNvramConfig_set("wan_proto", "dhcp");
  zeloNvramConfig_set("wan_ipaddr", "0.0.0.0");
  EXPECT_EQ(element(call(kWANIP, "GetStatusInfo", {}), "NewConnectionStatus"), "Disconnected");
  EXPECT_EQ(element(call(kWANIP, "GetExternalIPAddress", {}), "NewExternalIPAddress"), "0.0.0.0");
}

// Compares whole response elements, line breaks included, because the services differ in more than
// the namespace: for the type and NAT queries WANIPConnection ends its lines with CR LF, while
// WANPPPConnection breaks just once, after the opening tag.
TEST_F(WanServices, ReplyBodiesOfBothNamespaces) {
  // Under a static address the connect and terminate requests have nothing to start or stop, so
  // the rows below can expect a plain empty response element without a client process.
  zeloNvramConfig_set("wan_proto", "static");
  std::string ip_ns = "xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"";
  std::string ppp_ns = "xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\"";
  struct Case {
    int service;
    const char* action;
    std::string body;
  } cases[] = {
      {kWANIP, "GetConnectionTypeInfo",
       "<u:GetConnectionTypeInfoResponse " + ip_ns +
           ">\r\n<NewConnectionType>IP_Routed</NewConnectionType>\r\n<NewPossibleConnectionTypes>IP_Routed"
           "</NewPossibleConnectionTypes>\r\n</u:GetConnectionTypeInfoResponse>\r\n"},
      {kWANPPP, "GetConnectionTypeInfo",
       "<u:GetConnectionTypeInfoResponse " + ppp_ns +
           ">\r\n<NewConnectionType>IP_Routed</NewConnectionType><NewPossibleConnectionTypes>IP_Routed"
           "</NewPossibleConnectionTypes></u:GetConnectionTypeInfoResponse>"},
      {kWANIP, "GetNATRSIPStatus",
       "<u:GetNATRSIPStatusResponse " + ip_ns +
           ">\r\n<NewRSIPAvailable>0</NewRSIPAvailable>\r\n<NewNATEnabled>1</NewNATEnabled>\r\n"
           "</u:GetNATRSIPStatusResponse>\r\n"},
      {kWANPPP, "GetNATRSIPStatus",
       "<u:GetNATRSIPStatusResponse " + ppp_ns +
           ">\r\n<NewRSIPAvailable>0</NewRSIPAvailable><NewNATEnabled>1</NewNATEnabled>"
           "</u:GetNATRSIPStatusResponse>"},
      {kWANPPP, "GetLinkLayerMaxBitRates",
       "<u:GetLinkLayerMaxBitRatesResponse " + ppp_ns +
           ">\r\n<NewUpstreamMaxBitRate>10000000</NewUpstreamMaxBitRate>\r\n<NewDownstreamMaxBitRate>10000000"
           "</NewDownstreamMaxBitRate>\r\n</u:GetLinkLayerMaxBitRatesResponse>\r\n"},
      {kWANIP, "RequestConnection", "<u:RequestConnectionResponse " + ip_ns + "/>\r\n"},
      {kWANIP, "ForceTermination", "<u:ForceTerminationResponse " + ip_ns + "/>\r\n"},
      {kWANPPP, "RequestConnection", "<u:RequestConnectionResponse " + ppp_ns + "/>\r\n"},
  };
  for (const auto& c : cases) {
    std::string reply = call(c.service, c.action, {});
    EXPECT_EQ(fault_code(reply), 0) << c.action;
    EXPECT_EQ(response_element(reply), c.body) << c.action;
  }
  // A boot time 1234 seconds in the past must give an uptime of at least 1234; the upper bound of
  // 1240 leaves six seconds for the calls themselves.
  router_.write_file("/sim/settings", "boot_time=" + std::to_string(time(nullptr) - 1234) + "\n");
  std::string uptime = element(call(kWANIP, "GetStatusInfo", {}), "NewUptime");
  EXPECT_GE(std::atoi(uptime.c_str()), 1234);
  EXPECT_LE(std::atoi(uptime.c_str()), 1240);
}

// An action name is valid per service: GetLinkLayerMaxBitRates gets 401 here, yet WANPPPConnection
// answers it in the test above.
TEST_F(WanServices, ActionsEachServiceDoesNotOffer) {
  EXPECT_EQ(fault_code(call(kWANIP, "GetLinkLayerMaxBitRates", {})), 401);
  EXPECT_EQ(fault_code(call(kWANCIFC, "GetLinkLayerMaxBitRates", {})), 401);
  EXPECT_EQ(fault_code(call(kWANEth, "GetStatusInfo", {})), 401);
  EXPECT_EQ(fault_code(call(kL3F, "AddPortMapping", {})), 401);
}

TEST_F(WanServices, SetConnectionTypeOnlyChecksTheValue) {
  // The last two fields are the fault codes expected from WANIPConnection and WANPPPConnection for
  // the same arguments. The two relay types pass on the PPP service alone, the comparison is case
  // sensitive, and a missing or differently named argument gives 402 rather than 703.
  struct Case {
    Args args;
    int ip, ppp;
  } cases[] = {
      {{{"NewConnectionType", "IP_Routed"}}, 0, 0},
      {{{"NewConnectionType", "PPTP_Relay"}}, 703, 0},
      {{{"NewConnectionType", "PPOE_Relay"}}, 703, 0},
      {{{"NewConnectionType", "IP_Bridged"}}, 703, 703},
      {{{"NewConnectionType", "ip_routed"}}, 703, 703},
      {{{"NewConnectionType", ""}}, 0, 0},
      {{{"NewConnectionType", std::string(1100, 'x')}}, 0, 0},
      {{{"NewOther", "IP_Routed"}}, 402, 402},
      {{}, 402, 402},
  };
  for (const auto& c : cases) {
    std::string ip = call(kWANIP, "SetConnectionType", c.args);
    std::string ppp = call(kWANPPP, "SetConnectionType", c.args);
    // The row without arguments has no first entry to read, hence the test for empty; the cut to
    // 20 characters keeps the 1100-character value out of the failure text.
    std::string label = c.args.empty() ? "none" : c.args[0].second.substr(0, 20);
    EXPECT_EQ(fault_code(ip), c.ip) << label;
    EXPECT_EQ(fault_code(ppp), c.ppp) << label;
    // Values above 1023 characters are read as empty by the parser, so the row with 1100
    // characters has to behave like the row with an empty value: no fault, but no response element
    // either.
    bool empty_value = !c.args.empty() && c.args[0].first == "NewConnectionType" &&
                       (c.args[0].second.empty() || c.args[0].second.size() > 1023);
    if (empty_value) {
      EXPECT_EQ(response_element(ip), "") << "an empty value answers no response element";
      EXPECT_EQ(response_element(ppp), "");
    }
  }
  EXPECT_EQ(std::string(zeloNvramConfig_get("wan_proto")), "dhcp") << "the protocol is never changed";
}

// Takes one DHCP client through a failed request, a successful one and a release. Each step relies
// on the address the previous step left in wan_ipaddr.
TEST_F(WanServices, DhcpConnectAndTerminate) {
  int client = start_client("udhcpc");
  ASSERT_GT(client, 0);
  // The request looks the client up through this pid file, so it has to exist before the first
  // call, or no signal would be sent.
  ASSERT_TRUE(wait_for([&] { return exists("/var/run/udhcpc0.pid"); }));

  // No DHCP server answers: 50 one-second polls (sped up) and 704.
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 704);
  // Signal 10 is SIGUSR1, which makes udhcpc renew its lease. The trace proves that the client was
  // asked, so the 704 comes from the missing offer and not from a missing client.
  EXPECT_NE(router_.events().find("kill -10 " + std::to_string(client)), std::string::npos);
  EXPECT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 711) << "already down";

  // With an offer available, the same request that just ended in 704 must succeed and store the
  // offered address.
  router_.write_file("/sim/settings", "time_scale=100\ndhcp_offer=10.0.0.2\n");
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 0);
  EXPECT_STREQ(zeloNvramConfig_get("wan_ipaddr"), "10.0.0.2");
  EXPECT_EQ(element(call(kWANIP, "GetStatusInfo", {}), "NewConnectionStatus"), "Connected");

  // Given a non-zero value first, so that the loop below can tell a reset of this key from one
  // that was zero to begin with.
  zeloNvramConfig_set("wan_ipaddr_old", "10.0.0.1");
  EXPECT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 0);
  for (const char* key : {"wan_ipaddr", "wan_netmask", "wan_gateway", "dhcp_serv_ip", "wan_ipaddr_old"})
    EXPECT_STREQ(zeloNvramConfig_get(key), "0.0.0.0") << key;
  // The client handles the signal in its own process, so the release may reach the trace after the
  // reply and has to be waited for.
  EXPECT_TRUE(wait_for([&] { return router_.events().find("udhcpc release") != std::string::npos; }))
      << "the DHCP client got SIGUSR2";
  // The same action that releases the lease on WANIPConnection is accepted on WANPPPConnection
  // under dhcp without doing anything.
  EXPECT_EQ(fault_code(call(kWANPPP, "ForceTermination", {})), 0) << "not a PPP protocol: nothing to do";
}

TEST_F(WanServices, DhcpClientPidFileNamingAnotherProcessIsNotSignalled) {
  // The child stands in for an unrelated process that happens to own the pid in the file. It
  // installs no handler, so a SIGUSR1 would end it by default action; _exit keeps it from running
  // the parent's exit handlers.
  pid_t stranger = fork();
  if (stranger == 0) {
    pause();
    _exit(0);
  }
  router_.write_file("/var/run/udhcpc0.pid", std::to_string(stranger) + "\n");
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 704);
  // Our own child: ended, it would linger as a zombie until reaped here.
  EXPECT_EQ(waitpid(stranger, nullptr, WNOHANG), 0) << "SIGUSR1 would have ended it";
  EXPECT_NE(router_.events().find("denied kill -10 " + std::to_string(stranger)), std::string::npos);
  // SIGKILL ends the paused child and the blocking waitpid then reaps it, so that neither a
  // process nor a zombie outlives the test.
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);
}

// Follows one PPPoE link from down to up to down again. Terminating while it is down gives 711,
// connecting twice gives 0 both times, and the link raised through WANIPConnection is taken down
// through WANPPPConnection, so both services act on one shared link.
TEST_F(WanServices, PppoeConnectReattachesNatAndTerminationWaitsForTheLink) {
  zeloNvramConfig_set("wan_proto", "pppoe");
  zeloNvramConfig_set("wan_ipaddr_old", "1.2.3.4");
  EXPECT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 711) << "a down PPPoE link";
  EXPECT_EQ(fault_code(call(kWANPPP, "ForceTermination", {})), 711);

  ASSERT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 0);
  EXPECT_TRUE(exists("/tmp/ppp/link.ppp0"));
  EXPECT_NE(router_.read_file("/proc/net/dev").find("ppp0:"), std::string::npos);
  EXPECT_STREQ(zeloNvramConfig_get("wan_ipaddr_old"), "0.0.0.0");
  std::string events = router_.events();
  // The search for a step starts at the match of the one before, which checks the order as well as
  // the presence. Once a step is missing, at is npos, and a search from npos finds nothing, so the
  // later steps fail too.
  std::size_t at = 0;
  for (const char* step : {"exec pppd", "call gwApi_natUnhook", "call pppoe_add_wan_default_route",
                           "call gwApi_natLanHook br0", "call gwApi_natHook ppp0", "call gwApi_natEnable"}) {
    at = events.find(step, at);
    EXPECT_NE(at, std::string::npos) << step << " in order";
  }
  EXPECT_NE(events.find("ping -c 1 255.255.255.255"), std::string::npos);

  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 0) << "already connected";
  // The inner find gives the first start and the outer one searches from the character behind it,
  // so npos means a single start. The loop above has already proved the first match; without one,
  // npos + 1 would wrap to 0.
  EXPECT_EQ(router_.events().find("exec pppd", router_.events().find("exec pppd") + 1), std::string::npos)
      << "pppd is not started twice";

  EXPECT_EQ(fault_code(call(kWANPPP, "ForceTermination", {})), 0);
  EXPECT_FALSE(exists("/tmp/ppp/link.ppp0")) << "termination waits until the link is gone";
  // The interface must have left the device table by the time the reply arrives; no wait_for is
  // used, because the action itself does the waiting.
  EXPECT_EQ(router_.read_file("/proc/net/dev").find("ppp0:"), std::string::npos);
  EXPECT_NE(router_.events().find("killall 15 pppd -> 1"), std::string::npos);
}

TEST_F(WanServices, PppRequestsWithAndWithoutAPeer) {
  zeloNvramConfig_set("wan_proto", "pppoe");
  // WANPPPConnection answers a PPPoE request at once, without waiting.
  ASSERT_EQ(fault_code(call(kWANPPP, "RequestConnection", {})), 0);
  EXPECT_TRUE(exists("/tmp/ppp/link.ppp0"));
  ASSERT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 0);
  EXPECT_FALSE(exists("/tmp/ppp/link.ppp0"));

  // Without a peer the link does not come up. Requests that wait for it end in 704: pptp and l2tp
  // on both services, PPPoE on WANIPConnection. PPPoE on WANPPPConnection still answers 0, so a 0
  // there does not prove a connection.
  router_.write_file("/sim/settings", "time_scale=100\nppp_server=0\n");
  for (const char* proto : {"pptp", "l2tp"}) {
    zeloNvramConfig_set("wan_proto", proto);
    EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 704) << proto;
    EXPECT_EQ(fault_code(call(kWANPPP, "RequestConnection", {})), 704) << proto;
  }
  zeloNvramConfig_set("wan_proto", "pppoe");
  EXPECT_EQ(fault_code(call(kWANPPP, "RequestConnection", {})), 0) << "PPPoE on WANPPPConnection does not wait";
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 704);
  EXPECT_NE(router_.events().find("pppd no peer"), std::string::npos);
}

// Two processes share the work: RequestConnection signals bpa_monitor, which brings the login up,
// and ForceTermination leads bpalogin to log out. Both report through /sim/bpa.state, whose digits
// are those of the status table in the first test.
TEST_F(WanServices, BpaLoginThroughItsMonitor) {
  zeloNvramConfig_set("wan_proto", "bpa");
  int monitor = start_client("bpa_monitor");
  int login = start_client("bpalogin");
  // Ready once they wait for their signals; an earlier SIGUSR1 would end them.
  ASSERT_TRUE(wait_for([&] {
    std::string events = router_.events();
    return events.find("bpa_monitor " + std::to_string(monitor) + " waiting") != std::string::npos &&
           events.find("bpalogin " + std::to_string(login) + " waiting") != std::string::npos;
  }));
  // State 1 reads as Connecting, which refuses a second request with 705; state 0 reads as
  // Disconnected and lets the request through.
  router_.write_file("/sim/bpa.state", "1");
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 705) << "a login already under way";
  router_.write_file("/sim/bpa.state", "0");
  EXPECT_EQ(fault_code(call(kWANIP, "RequestConnection", {})), 0);
  EXPECT_NE(router_.events().find("system killall -10 bpa_monitor"), std::string::npos);
  // The monitor logs in on its own time after the signal.
  EXPECT_TRUE(wait_for([&] { return element(call(kWANIP, "GetStatusInfo", {}), "NewConnectionStatus") == "Connected"; }));

  // Set to 1 beforehand so that the check for 0 shows that the termination itself cleared it.
  zeloNvramConfig_set("bpa_status", "1");
  EXPECT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 0);
  EXPECT_STREQ(zeloNvramConfig_get("bpa_status"), "0");
  // The test writes its states without a line end, so the text with one must come from the
  // simulated client and not from an earlier write_file.
  EXPECT_TRUE(wait_for([&] { return router_.read_file("/sim/bpa.state") == "0\n"; })) << "bpalogin logged out";
  EXPECT_EQ(fault_code(call(kWANIP, "ForceTermination", {})), 711);
  EXPECT_EQ(fault_code(call(kWANPPP, "RequestConnection", {})), 0) << "nothing to do for BPA";
}

// ---- link, statistics and forwarding ----

TEST_F(WanServices, TrafficCountersWrapAt32Bits) {
  // Received bytes and packets are the first and second number behind the colon, sent bytes and
  // packets the ninth and tenth. For eth0, 4294967295 still fits in 32 bits, 4294967296 is 2^32
  // and wraps to 0, and 4294967303 is 2^32 + 7 and wraps to 7. The eth1 line has no blank behind
  // the colon, which the reader must accept.
  router_.write_file("/proc/net/dev",
                     "Inter-|   Receive |  Transmit\n face |bytes packets|bytes packets\n"
                     "    lo: 1 2 0 0 0 0 0 0 3 4 0 0 0 0 0 0\n"
                     "  eth0: 4294967295 4294967296 0 0 0 0 0 0 4294967303 123 0 0 0 0 0 0\n"
                     "  eth1:9 8 0 0 0 0 0 0 7 6 0 0 0 0 0 0\n");
  struct Case {
    const char* ifname;
    const char* action;
    const char* element;
    const char* value;
  } cases[] = {
      {"eth0", "GetTotalBytesReceived", "NewTotalBytesReceived", "4294967295"},
      {"eth0", "GetTotalPacketsReceived", "NewTotalPacketsReceived", "0"},
      {"eth0", "GetTotalBytesSent", "NewTotalBytesSent", "7"},
      {"eth0", "GetTotalPacketsSent", "NewTotalPacketsSent", "123"},
      {"eth1", "GetTotalBytesReceived", "NewTotalBytesReceived", "9"},
      {"eth1", "GetTotalPacketsSent", "NewTotalPacketsSent", "6"},
      {"ppp0", "GetTotalBytesReceived", "NewTotalBytesReceived", "0"},
      {"", "GetTotalBytesSent", "NewTotalBytesSent", "0"},
  };
  for (const auto& c : cases) {
    // The counters are those of the interface named here. A name without a line in the table, such
    // as ppp0, and an empty name both give 0 and no fault.
    zeloNvramConfig_set("wan_ifname", c.ifname);
    std::string reply = call(kWANCIFC, c.action, {});
    ASSERT_EQ(fault_code(reply), 0) << c.action;
    EXPECT_EQ(response_element(reply),
              std::string("<u:") + c.action +
                  "Response xmlns:u=\"urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1\">\r\n<" + c.element +
                  ">" + c.value + "</" + c.element + ">\r\n</u:" + c.action + "Response>\r\n")
        << c.ifname << " " << c.action;
  }
}

TEST_F(WanServices, LinkStateFollowsTheWanPort) {
  // One setting drives both services, so their answers must change together. The bit rates stay at
  // 100000000 even when the link is down.
  for (const char* link : {"1", "0"}) {
    router_.write_file("/sim/settings", std::string("wan_link=") + link + "\n");
    std::string state = *link == '1' ? "Up" : "Down";
    std::string common = call(kWANCIFC, "GetCommonLinkProperties", {});
    EXPECT_EQ(response_element(common),
              "<u:GetCommonLinkPropertiesResponse xmlns:u=\"urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1\">"
              "\r\n<NewWANAccessType>Ethernet</NewWANAccessType>\r\n<NewLayer1UpstreamMaxBitRate>100000000"
              "</NewLayer1UpstreamMaxBitRate>\r\n<NewLayer1DownstreamMaxBitRate>100000000"
              "</NewLayer1DownstreamMaxBitRate>\r\n<NewPhysicalLinkStatus>" +
                  state + "</NewPhysicalLinkStatus>\r\n</u:GetCommonLinkPropertiesResponse>\r\n");
    EXPECT_EQ(response_element(call(kWANEth, "GetEthernetLinkStatus", {})),
              "<u:GetEthernetLinkStatusResponse xmlns:u=\"urn:schemas-upnp-org:service:WANEthernetLinkConfig:1\">"
              "\r\n<NewEthernetLinkStatus>" +
                  state + "</NewEthernetLinkStatus>\r\n</u:GetEthernetLinkStatusResponse>\r\n");
  }
}

TEST_F(WanServices, DefaultConnectionService) {
  std::string get = call(kL3F, "GetDefaultConnectionService", {});
  EXPECT_EQ(fault_code(get), 721);
  EXPECT_NE(get.find("<errorDescription>InvalidServiceID</errorDescription>"), std::string::npos);
  // A value is accepted when it carries WANIPConn1 or WANPPPConn1, with or without a device part
  // before it. WANIPConnection fails because it lacks the final 1, and wanipconn1 because case
  // counts; both give 723. An empty value gives no fault and no response element.
  struct Case {
    Args args;
    int code;
    const char* body;
  } cases[] = {
      {{{"NewDefaultConnectionService", "uuid:1234:WANConnectionDevice:1,urn:upnp-org:serviceId:WANPPPConn1"}}, 0,
       "<u:SetDefaultConnectionServiceResponse xmlns:u=\"urn:schemas-upnp-org:service:Layer3Forwarding:1\"/>\r\n"},
      {{{"NewDefaultConnectionService", "urn:upnp-org:serviceId:WANIPConn1"}}, 0,
       "<u:SetDefaultConnectionServiceResponse xmlns:u=\"urn:schemas-upnp-org:service:Layer3Forwarding:1\"/>\r\n"},
      {{{"NewDefaultConnectionService", "WANIPConnection"}}, 723, ""},
      {{{"NewDefaultConnectionService", "wanipconn1"}}, 723, ""},
      {{{"NewDefaultConnectionService", ""}}, 0, ""},
      {{{"Other", "WANIPConn1"}}, 402, ""},
      {{}, 402, ""},
  };
  for (const auto& c : cases) {
    std::string reply = call(kL3F, "SetDefaultConnectionService", c.args);
    EXPECT_EQ(fault_code(reply), c.code);
    // For the refused rows body is just a filler; their fault code is the whole check.
    if (c.code == 0) {
      EXPECT_EQ(response_element(reply), c.body);
    }
  }
}

// ---- set-event log ----

// The records a read of the log device delivers.
std::vector<std::string> event_log_texts(const TempRouter&) {
  // Sized for a full log, so one read can deliver all records.
  std::string log(kEventLogMaxRecords * kEventLogRecordSize, '\0');
  int fd = platform_gwlog_open();
  int n = fd < 0 ? 0 : platform_gwlog_read(fd, reinterpret_cast<unsigned char*>(log.data()), log.size());
  if (fd >= 0) close(fd);
  // The read returns a number of records, not bytes, hence the multiplication. A failed open or
  // read leaves n at 0 or below and yields an empty list instead of stale zero bytes.
  log.resize(n > 0 ? static_cast<std::size_t>(n) * kEventLogRecordSize : 0);
  std::vector<std::string> texts;
  for (std::size_t at = 0; at + kEventLogRecordSize <= log.size(); at += kEventLogRecordSize) {
    std::uint32_t category = 0;
    // The category is stored low byte first at offset 4: the bytes 08 00 08 00 give 0x08 + (0x08
    // << 16) = 0x80008. The cast to unsigned char stops bytes from 0x80 up from being
    // sign-extended into the higher bits.
    for (int i = 0; i < 4; ++i) category |= static_cast<std::uint32_t>(static_cast<unsigned char>(log[at + 4 + i])) << (8 * i);
    EXPECT_EQ(category, 0x80008u);
    // The text starts at offset 8 and is copied up to its first zero byte, so the padding of the
    // record is left out.
    texts.emplace_back(log.c_str() + at + 8);
  }
  return texts;
}

TEST_F(WanServices, ChangingActionsWriteTheSetEventLine) {
  zeloNvramConfig_set("wan_proto", "static");
  // These two calls only read, and the comparison below would show an extra line if either were
  // logged.
  call(kWANIP, "GetStatusInfo", {});
  call(kWANIP, "GetGenericPortMappingEntry", {{"NewPortMappingIndex", "0"}});
  // The number behind the C in the line is the service index plus one: 2 gives C3, 4 gives C5 and
  // 0 gives C1. Port -1, the missing argument and the type x are refused requests, and they still
  // have to be logged.
  answer(kWANIP, request(kWANIP, "AddPortMapping", {{"NewExternalPort", "-1"}}), "192.168.1.23");
  answer(kWANPPP, request(kWANPPP, "RequestConnection", {}), "192.168.1.24");
  answer(kL3F, request(kL3F, "SetDefaultConnectionService", {}), "192.168.1.25");
  answer(kWANIP, request(kWANIP, "SetConnectionType", {{"NewConnectionType", "x"}}), "10.1.2.3");
  // An empty request names no action and must not add a line.
  answer(kWANIP, "");
  EXPECT_EQ(event_log_texts(router_), (std::vector<std::string>{
                                          "[UPnP set event: Public_UPNP_C3] from source 192.168.1.23,",
                                          "[UPnP set event: Public_UPNP_C5] from source 192.168.1.24,",
                                          "[UPnP set event: Public_UPNP_C1] from source 192.168.1.25,",
                                          "[UPnP set event: Public_UPNP_C3] from source 10.1.2.3,",
                                      }))
      << "changing actions only, also when they are refused";
  EXPECT_NE(router_.events().find("call orlinWriteLog [UPnP set event: Public_UPNP_C1] from source 192.168.1.25, 0x80008"),
            std::string::npos);
}

TEST_F(WanServices, SetEventLineWritesEveryOctetInDecimal) {
  const std::vector<std::string> sources = {"0.0.0.0", "255.255.255.255", "100.20.3.0", "9.99.199.200"};
  std::vector<std::string> expected;
  for (const std::string& source : sources) {
    // The reply is ignored, since the line is what counts. The expected list grows in the order of
    // the requests, which is also the order the log must return.
    answer(kWANIP, request(kWANIP, "DeletePortMapping", {{"NewExternalPort", "-1"}}), source.c_str());
    expected.push_back("[UPnP set event: Public_UPNP_C3] from source " + source + ",");
  }
  EXPECT_EQ(event_log_texts(router_), expected);
}

}  // namespace
