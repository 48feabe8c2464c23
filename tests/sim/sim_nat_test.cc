// The simulated router's port forwarding across its reboot: the rules that
// plind's empty table no longer knows are gone, with the state file and with
// nftables in the router's own network namespaces (up --nat nftables).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "igd_request.h"
#include "netns.h"
#include "nft_nat.h"
#include "program_run.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWanIpConnection = 2;

// The outside and inside ports are the same number, so one port is enough to find the rule again.
// A lease of 0 never runs out, so a rule that disappears was removed by the reboot and not by
// time.
igd_test::Args add_args(int port) {
  return {{"NewRemoteHost", ""},           {"NewExternalPort", std::to_string(port)},
          {"NewProtocol", "TCP"},          {"NewInternalPort", std::to_string(port)},
          {"NewInternalClient", "192.168.1.20"}, {"NewEnabled", "1"},
          {"NewPortMappingDescription", "game"}, {"NewLeaseDuration", "0"}};
}

// A router brought up by sim/router; down and removed however the test ends.
class SimRouterNat : public ::testing::Test {
 protected:
  void TearDown() override {
    // Empty when a test was skipped before it called up().
    if (dir_.empty()) return;
    if (router("down") != 0) std::fprintf(stderr, "router down failed\n");
    fs::remove_all(dir_);
  }

  // dir_ is set before the router is started, so TearDown also cleans up after a start that
  // failed. The options of the caller follow the common ones.
  bool up(const std::vector<std::string>& options) {
    char tmpl[] = "/tmp/sim-nat-XXXXXX";
    dir_ = mkdtemp(tmpl);
    port_ = free_port();
    std::vector<std::string> args{"--build", build_dir(), "--port", std::to_string(port_)};
    args.insert(args.end(), options.begin(), options.end());
    return router("up", args) == 0;
  }
  int router(const std::string& command, std::vector<std::string> options = {}) const {
    // Command and folder go in front: router("up", {"--port", "8080"}) runs "up <dir> --port
    // 8080".
    options.insert(options.begin(), {command, dir_});
    return run_sim_router(std::move(options)).status;
  }
  // The path is taken from the router's root and starts with a slash. A missing file reads as an
  // empty string, which reboot() relies on while there is no pid file.
  std::string read(const std::string& rel) const {
    std::ifstream in(dir_ + rel);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Reboots and waits for the new plind's listener (in the namespace the
  // caller's thread is in).
  bool reboot() {
    // Has to be read before the reboot, as it is the only way to tell the new plind from the old
    // one.
    std::string before = read("/var/run/plind.pid");
    if (router("reboot") != 0) return false;
    for (long end = now_ms() + 20000; now_ms() < end; usleep(50000)) {
      std::string pid = read("/var/run/plind.pid");
      // A changed pid alone is too early, since the process may not be listening yet. An open port
      // alone could still be the old plind's.
      if (!pid.empty() && pid != before && port_in_use(port_)) return true;
    }
    return false;
  }
  int igd(const char* router_address, const std::string& action, const igd_test::Args& args) const {
    return igd_test::fault_code(
        http_exchange(router_address, port_, igd_test::request(kWanIpConnection, action, args)));
  }

  std::string dir_;
  int port_ = 0;
};

int rule_lines(const std::string& state) {
  int n = 0;
  // After the first match only a "rule " right after a newline counts. For "rule a\nrule b\n" the
  // matches are at 0 and 6, which gives 2; an empty file gives 0.
  for (std::size_t at = state.find("rule "); at != std::string::npos; at = state.find("\nrule ", at + 1)) ++n;
  return n;
}

TEST_F(SimRouterNat, AfterARebootTheStateFileHoldsNoRuleOfTheOldTable) {
  ASSERT_TRUE(up({}));
  ASSERT_EQ(igd("127.0.0.1", "AddPortMapping", add_args(27015)), 0);
  ASSERT_EQ(rule_lines(read("/sim/nat.state")), 1);
  ASSERT_TRUE(reboot());
  EXPECT_EQ(rule_lines(read("/sim/nat.state")), 0) << read("/sim/nat.state");
  // 713 is the UPnP error for an index outside the table, so even entry 0 is gone.
  EXPECT_EQ(igd("127.0.0.1", "GetGenericPortMappingEntry", {{"NewPortMappingIndex", "0"}}), 713);
  ASSERT_EQ(igd("127.0.0.1", "AddPortMapping", add_args(27015)), 0);
  // Adding the same mapping again succeeds but must not leave a second rule.
  ASSERT_EQ(igd("127.0.0.1", "AddPortMapping", add_args(27015)), 0);
  EXPECT_EQ(rule_lines(read("/sim/nat.state")), 1) << read("/sim/nat.state");
}

TEST_F(SimRouterNat, WithNftablesTheRouterRunsInItsOwnNamespaces) {
  std::string why = netns_unavailable();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(up({"--nat", "nftables"}));
  std::map<std::string, std::string> names;
  std::istringstream lines(read("/sim/netns"));
  // Each line has the form role=name, so "lan=abc" becomes names["lan"] == "abc".
  for (std::string line; std::getline(lines, line);)
    names[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  // Stops here if a role is missing, because names["lan"] below would quietly insert an empty
  // name.
  ASSERT_EQ(names.size(), 3u) << read("/sim/netns");
  for (const auto& [role, name] : names) EXPECT_TRUE(fs::exists("/run/netns/" + name)) << role;

  {
    // The thread is in the LAN namespace only for this block, so the request comes in as a LAN
    // client's would.
    InNetns lan(names["lan"]);
    ASSERT_TRUE(lan.ok());
    ASSERT_EQ(igd("192.168.1.1", "AddPortMapping", add_args(27015)), 0);
  }
  {
    // This object hides the fixture's router() inside the block; reboot() is a member and still
    // calls the method. The reboot belongs in here because its wait looks for the listener in the
    // thread's current namespace.
    InNetns router(names["router"]);
    ASSERT_TRUE(router.ok());
    EXPECT_EQ(nft_nat::count_rules(27015, "tcp"), 1);
    ASSERT_TRUE(reboot());
    EXPECT_EQ(nft_nat::count_rules(27015, "tcp"), 0);
  }
  EXPECT_EQ(rule_lines(read("/sim/nat.state")), 0);

  // Taken down here so that the namespaces can be checked afterwards. TearDown runs "down" again
  // on the same folder and only prints a line if that fails.
  ASSERT_EQ(router("down"), 0);
  for (const auto& [role, name] : names) EXPECT_FALSE(fs::exists("/run/netns/" + name)) << role;
}

}  // namespace
