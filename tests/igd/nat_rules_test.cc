// Port mappings made through real IGD requests become forwarding rules that
// agree with plind's table, also after plind starts again: with the sim's
// state file, and with nftables rules that forward real packets between
// network namespaces the test makes (WAN host, router, LAN host).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fdutil.h"
#include "igd_request.h"
#include "netns.h"
#include "nft_nat.h"
#include "nvram.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

using igd_test::Args;
using igd_test::fault_code;

// Two kinds of test drive plind over HTTP with IGD requests. One reads the sim's state file under
// a TempRouter and reaches plind on 127.0.0.1. The other lays out three namespaces, starts plind
// in the router's, sends requests from the LAN host's, and checks the nftables rule count as well
// as real TCP and UDP traffic. In both, a second plind is started on the same TempRouter, so it
// meets the files and rules the first one left.
constexpr int kWanIpConnection = 2;
// Client of the mappings made here and also the address given to the LAN namespace, so forwarded
// packets find a host.
constexpr const char* kLanHost = "192.168.1.20";
constexpr const char* kRouterWan = "198.51.100.1";  // documentation range, only inside the namespaces
// An upper bound, not a delay: poll returns as soon as something arrives.
constexpr int kWaitMs = 5000;
constexpr int kQuietMs = 1000;  // how long "nothing arrives" is watched

// External and internal port are the same number, so forwarding changes only the address. The
// empty NewRemoteHost has to be sent: a mapping added without that argument is not found by
// DeletePortMapping.
Args add_args(int port, const char* protocol) {
  return {{"NewRemoteHost", ""},        {"NewExternalPort", std::to_string(port)},
          {"NewProtocol", protocol},    {"NewInternalPort", std::to_string(port)},
          {"NewInternalClient", kLanHost}, {"NewEnabled", "1"},
          {"NewPortMappingDescription", "test"}, {"NewLeaseDuration", "0"}};
}

// These three values are the whole key of a mapping; the client and internal port play no part in
// finding it.
Args delete_args(int port, const char* protocol) {
  return {{"NewRemoteHost", ""}, {"NewExternalPort", std::to_string(port)}, {"NewProtocol", protocol}};
}

// A socket belongs to the namespace its thread is in when it is opened.
int open_socket(int type) { return socket(AF_INET, type | SOCK_CLOEXEC, 0); }

// htons puts the port in network order: 8080 is 0x1F90 and is stored as the bytes 1F 90. The ip
// must be a valid dotted address, as the result of inet_pton is not looked at.
sockaddr_in address(const char* ip, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, ip, &a.sin_addr);
  return a;
}

// True means the next accept or recv will not block. A timeout (0) and a poll error (-1) both give
// false.
bool readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}

// SO_REUSEADDR matters because a test checks port 8080 more than once: the server side closes
// first, its old connection lingers in TIME_WAIT, and a plain bind to that port would then fail.
bool bind_any(const UniqueFd& s, int port) {
  int one = 1;
  setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a = address("0.0.0.0", port);
  return bind(s.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

// Must run before plind is started. For the packet tests, wan_ifname and the addresses have to
// match the interfaces made in SetUp.
void set_router_store() {
  for (auto [k, v] : {std::pair{"lan_ipaddr", "192.168.1.1"}, std::pair{"lan_netmask", "255.255.255.0"},
                      std::pair{"upnp_turn_on", "1"}, std::pair{"wan_proto", "static"},
                      std::pair{"wan_ipaddr", kRouterWan}, std::pair{"wan_ifname", "eth0"}})
    zeloNvramConfig_set(k, v);
}

// ---- the sim's state file ----

int rule_lines(const std::string& state) {
  // The first search takes any "rule ", the later ones need a newline before it. With "next 3",
  // "rule 1 ..." and "rule 2 ..." on three lines, the first search finds rule 1, the second finds
  // rule 2, and n is 2.
  int n = 0;
  for (std::size_t at = state.find("rule "); at != std::string::npos; at = state.find("\nrule ", at + 1)) ++n;
  return n;
}

TEST(NatStateFile, AStartOfPlindRemovesTheRulesOfTheRunBefore) {
  TempRouter r;
  set_router_store();
  // Takes the process as an argument because the port has to be that of the plind now running. A
  // result of 0 means no fault.
  auto igd = [](const PlindProcess& plind, const std::string& action, const Args& args) {
    return fault_code(http_exchange("127.0.0.1", plind.port(), igd_test::request(kWanIpConnection, action, args)));
  };
  auto plind = std::make_unique<PlindProcess>(r);
  ASSERT_EQ(igd(*plind, "AddPortMapping", add_args(8080, "TCP")), 0);
  ASSERT_EQ(igd(*plind, "AddPortMapping", add_args(9090, "UDP")), 0);
  ASSERT_EQ(rule_lines(r.read_file("/sim/nat.state")), 2);

  // The old process object goes before the new one is made, since both work on the same
  // TempRouter.
  plind.reset();
  std::remove(r.path("/var/run/plind.pid").c_str());
  plind = std::make_unique<PlindProcess>(r);
  std::string state = r.read_file("/sim/nat.state");
  EXPECT_EQ(rule_lines(state), 0) << state;
  // The 2 is the call's result and matches the two mappings added in the first run.
  EXPECT_NE(r.events().find("call gwApi_natRuleFlushForUpnp -> 2"), std::string::npos);
  // 713 for index 0 shows that the table is empty, so it agrees with the flushed rules.
  EXPECT_EQ(igd(*plind, "GetGenericPortMappingEntry", {{"NewPortMappingIndex", "0"}}), 713);

  // Adding the same mapping again, twice, leaves one rule.
  ASSERT_EQ(igd(*plind, "AddPortMapping", add_args(8080, "TCP")), 0);
  ASSERT_EQ(igd(*plind, "AddPortMapping", add_args(8080, "TCP")), 0);
  state = r.read_file("/sim/nat.state");
  EXPECT_EQ(rule_lines(state), 1) << state;
  // Identifiers go on counting: 1 and 2 were the first run's.
  EXPECT_NE(state.find("rule 3 8080 8080 192.168.1.20 8080 tcp"), std::string::npos) << state;
}

// ---- real packets through nftables ----

// WAN host 198.51.100.2 -- eth0 198.51.100.1 [router] br0 192.168.1.1 -- LAN host 192.168.1.20
class NatPackets : public ::testing::Test {
 protected:
  // Where namespaces cannot be made, the test is skipped with the reason. Otherwise the links are
  // built first and plind starts last, when its interfaces exist.
  void SetUp() override {
    std::string why = netns_unavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    wan_ = std::make_unique<TestNetns>("wan");
    router_ns_ = std::make_unique<TestNetns>("router");
    lan_ = std::make_unique<TestNetns>("lan");
    ASSERT_TRUE(wan_->ok() && router_ns_->ok() && lan_->ok());
    ASSERT_TRUE(connect_netns(*router_ns_, "eth0", std::string(kRouterWan) + "/24", *wan_, "wan0", "198.51.100.2/24"));
    const TestNetns& r = *router_ns_;
    ASSERT_EQ(r.ip({"link", "add", "br0", "type", "bridge"}), 0);
    // The peer is created directly in the LAN namespace. The router already has an eth0, its WAN
    // side, so the name could not be used twice there.
    ASSERT_EQ(r.ip({"link", "add", "lan0", "type", "veth", "peer", "name", "eth0", "netns", lan_->name()}), 0);
    ASSERT_EQ(r.ip({"link", "set", "lan0", "master", "br0"}), 0);
    for (const char* dev : {"lan0", "br0"}) ASSERT_EQ(r.ip({"link", "set", dev, "up"}), 0);
    ASSERT_EQ(r.ip({"addr", "add", "192.168.1.1/24", "dev", "br0"}), 0);
    // Forwarding is a setting of each network namespace. Without it the router would drop a packet
    // whose destination a NAT rule had changed to the LAN host. The redirection needs a shell.
    ASSERT_EQ(r.exec({"sh", "-c", "echo 1 > /proc/sys/net/ipv4/ip_forward"}), 0);
    ASSERT_EQ(lan_->ip({"addr", "add", std::string(kLanHost) + "/24", "dev", "eth0"}), 0);
    ASSERT_EQ(lan_->ip({"link", "set", "eth0", "up"}), 0);
    ASSERT_EQ(lan_->ip({"route", "add", "default", "via", "192.168.1.1"}), 0);

    set_router_store();
    root_.write_file("/sim/settings", "nat=nftables\n");
    start_plind();
  }

  // Also runs after a skipped or failed SetUp, when some pointers are still null; reset does
  // nothing on those. plind ends before the namespace it runs in is given up.
  void TearDown() override {
    plind_.reset();
    lan_.reset();
    router_ns_.reset();
    wan_.reset();
  }

  // The process is started while this thread is in the router's namespace and inherits it, so its
  // sockets and nftables rules belong there. On the first start there is no pid file, and the
  // failed remove is ignored.
  void start_plind() {
    std::remove(root_.path("/var/run/plind.pid").c_str());
    InNetns inside(*router_ns_);
    ASSERT_TRUE(inside.ok());
    plind_ = std::make_unique<PlindProcess>(root_);
    ASSERT_TRUE(plind_->alive());
    ASSERT_TRUE(plind_->listening());
  }

  // The pid is read first because reset destroys the object that knows it. kill with signal 0
  // sends nothing and only tells whether the process still exists; it is asked every 20 ms for at
  // most 5 seconds.
  void stop_plind() {
    int pid = plind_->pid();
    plind_.reset();
    for (long end = now_ms() + kWaitMs; now_ms() < end && kill(pid, 0) == 0;) usleep(20000);
  }

  // An IGD request as a LAN host sends it to the router.
  int igd(const std::string& action, const Args& args) {
    InNetns inside(*lan_);
    return fault_code(http_exchange("192.168.1.1", plind_->port(), igd_test::request(kWanIpConnection, action, args)));
  }

  // nftables rules belong to a network namespace, so they must be counted from inside the
  // router's. The protocol is in lower case here, unlike in the IGD arguments.
  int rules_in_router(int port, const char* proto) {
    InNetns inside(*router_ns_);
    return nft_nat::count_rules(port, proto);
  }

  // A connection from the WAN host to the router's WAN address reaches a
  // server on the LAN host and carries data.
  bool tcp_reaches_lan_host(int port) {
    // Both sockets keep their namespace after the InNetns scopes end, so one thread can play both
    // hosts.
    UniqueFd server, client;
    {
      InNetns inside(*lan_);
      server.reset(open_socket(SOCK_STREAM));
      if (!bind_any(server, port) || listen(server.get(), 4) != 0) return false;
    }
    {
      InNetns inside(*wan_);
      client.reset(open_socket(SOCK_STREAM));
      // The LAN host's kernel completes the handshake from the listen queue, so this succeeds
      // before accept is called.
      if (!connect_within(client.get(), kRouterWan, port, kWaitMs)) return false;
    }
    if (!readable(server.get(), kWaitMs)) return false;
    int accepted = accept4(server.get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) return false;
    // MSG_NOSIGNAL turns a connection closed by the peer into an error instead of a SIGPIPE that
    // would end the test program.
    send(client.get(), "ping", 4, MSG_NOSIGNAL);
    char buf[8] = {};
    bool got = readable(accepted, kWaitMs) && recv(accepted, buf, sizeof buf - 1, 0) == 4;
    close(accepted);
    return got && std::string(buf) == "ping";
  }

  // A datagram from the WAN host to the router's WAN address arrives at the
  // LAN host (watched for a second).
  bool udp_reaches_lan_host(int port) {
    UniqueFd server, client;
    {
      InNetns inside(*lan_);
      server.reset(open_socket(SOCK_DGRAM));
      if (!bind_any(server, port)) return false;
    }
    {
      InNetns inside(*wan_);
      client.reset(open_socket(SOCK_DGRAM));
    }
    sockaddr_in to = address(kRouterWan, port);
    // Sending proves nothing for UDP; arrival at the server socket is the evidence, and silence
    // for kQuietMs counts as not forwarded.
    sendto(client.get(), "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    char buf[8] = {};
    return readable(server.get(), kQuietMs) && recv(server.get(), buf, sizeof buf - 1, 0) == 5 &&
           std::string(buf) == "hello";
  }

  // Declared first and so destroyed last. It outlives each plind and carries the router's files
  // from one run to the next.
  TempRouter root_;
  std::unique_ptr<TestNetns> wan_, router_ns_, lan_;
  std::unique_ptr<PlindProcess> plind_;
};

TEST_F(NatPackets, MappingsForwardTcpAndUdpUntilDeleted) {
  // Checked before any mapping exists, so that a later success can be put down to the rule and not
  // to plain routing.
  EXPECT_FALSE(tcp_reaches_lan_host(8080));
  ASSERT_EQ(igd("AddPortMapping", add_args(8080, "TCP")), 0);
  ASSERT_EQ(igd("AddPortMapping", add_args(9090, "UDP")), 0);
  EXPECT_EQ(rules_in_router(8080, "tcp"), 1);
  EXPECT_EQ(rules_in_router(9090, "udp"), 1);
  EXPECT_TRUE(tcp_reaches_lan_host(8080));
  EXPECT_TRUE(udp_reaches_lan_host(9090));
  // A server does listen on port 8081 of the LAN host during this check, so the failure comes from
  // the missing rule.
  EXPECT_FALSE(tcp_reaches_lan_host(8081));  // only the mapped port

  ASSERT_EQ(igd("DeletePortMapping", delete_args(8080, "TCP")), 0);
  ASSERT_EQ(igd("DeletePortMapping", delete_args(9090, "UDP")), 0);
  EXPECT_EQ(rules_in_router(8080, "tcp"), 0);
  EXPECT_EQ(rules_in_router(9090, "udp"), 0);
  EXPECT_FALSE(tcp_reaches_lan_host(8080));
  EXPECT_FALSE(udp_reaches_lan_host(9090));
}

TEST_F(NatPackets, AfterPlindStartsAgainRulesAndTableAgree) {
  ASSERT_EQ(igd("AddPortMapping", add_args(8080, "TCP")), 0);
  ASSERT_TRUE(tcp_reaches_lan_host(8080));

  // Nothing is deleted before the stop, so the nftables rule for 8080 is what the next start has
  // to remove.
  stop_plind();
  start_plind();
  EXPECT_EQ(igd("GetGenericPortMappingEntry", {{"NewPortMappingIndex", "0"}}), 713);
  EXPECT_EQ(rules_in_router(8080, "tcp"), 0);
  EXPECT_FALSE(tcp_reaches_lan_host(8080));

  ASSERT_EQ(igd("AddPortMapping", add_args(8080, "TCP")), 0);
  ASSERT_EQ(igd("AddPortMapping", add_args(8080, "TCP")), 0);
  EXPECT_EQ(rules_in_router(8080, "tcp"), 1);
  EXPECT_TRUE(tcp_reaches_lan_host(8080));
}

}  // namespace
