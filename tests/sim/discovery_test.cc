// Discovery in the simulated router: real UPnP clients (miniupnpc's upnpc
// and its Python module) find the router by SSDP inside the network
// namespace the sim makes, and work through plind with no description of
// their own. Without a namespace the description is served all the same.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpnpc = "/usr/bin/upnpc";

ProgramRun router(std::vector<std::string> args) { return run_sim_router(std::move(args)); }

// Makes a real namespace rather than looking for the tool, so both a missing unshare and a missing
// privilege count as "not available".
bool namespaces_available() { return std::system("unshare --net true > /dev/null 2>&1") == 0; }

// Each test gets its own folder, and that folder is the handle by which every router command finds
// the router. dir_ stays empty when SetUp skips.
class Discovery : public testing::Test {
 protected:
  void SetUp() override {
    if (access(kUpnpc, X_OK) != 0) GTEST_SKIP() << "upnpc is missing: apt-get install miniupnpc";
    char tmpl[] = "/tmp/sim-upnp-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so the template has to be a writable array and not a
    // literal.
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override {
    // gtest runs TearDown even after SetUp has skipped; there is no folder to take down then.
    if (dir_.empty()) return;
    // "down" goes by the folder, so it has to run before the folder is removed.
    router({"down", dir_});
    fs::remove_all(dir_);
  }
  ProgramRun on_lan(std::vector<std::string> command) {
    // {upnpc, "-l"} becomes "run <dir> upnpc -l", which runs the client on the simulated router's
    // side and not in the test's own network.
    command.insert(command.begin(), {"run", dir_});
    return router(command);
  }
  std::string dir_;
};

TEST_F(Discovery, UpnpcFindsTheRouterBySsdpInItsNamespace) {
  if (!namespaces_available()) GTEST_SKIP() << "no network namespaces here (unshare --net failed)";
  // The port is fixed because the Python part below compares the whole description URL, port
  // included.
  ProgramRun up = router({"up", dir_, "--build", build_dir(), "--netns", "--port", "15000"});
  ASSERT_EQ(up.status, 0) << up.out << up.err;

  // upnpc takes the internal port before the external one: 27015 is the LAN side and 27016 the WAN
  // side. They differ so that a swap would show in the listing as 27015->27016.
  ProgramRun add = on_lan({kUpnpc, "-e", "game", "-a", "192.168.1.100", "27015", "27016", "UDP"});
  EXPECT_NE(add.out.find("desc: http://127.0.0.1:"), std::string::npos) << add.out << add.err;
  EXPECT_NE(add.out.find("is redirected to internal 192.168.1.100:27015"), std::string::npos) << add.out;
  ProgramRun list = on_lan({kUpnpc, "-l"});
  EXPECT_NE(list.out.find("UDP 27016->192.168.1.100:27015 'game'"), std::string::npos) << list.out;
  ProgramRun status = on_lan({kUpnpc, "-s"});
  EXPECT_NE(status.out.find("Status : Connected"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("ExternalIPAddress = 84.17.32.23"), std::string::npos) << status.out;
  // Has to be read before the delete below, while the mapping still exists.
  EXPECT_NE(router({"nat", dir_}).out, "") << "the mapping reached the NAT rules";
  ProgramRun del = on_lan({kUpnpc, "-d", "27016", "UDP"});
  EXPECT_NE(del.out.find("UPNP_DeletePortMapping() returned : 0"), std::string::npos) << del.out;

  // Skipping this late keeps the upnpc checks above: if one of them failed, the test still counts
  // as failed.
  if (std::system("/usr/bin/python3 -c 'import miniupnpc' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "the Python module is missing: apt-get install python3-miniupnpc";
  // The adjacent literals join into one -c argument, and their newlines separate the Python
  // statements. The script deletes the mapping it adds.
  ProgramRun py = on_lan({"/usr/bin/python3", "-c",
                          "import miniupnpc\n"
                          "u = miniupnpc.UPnP(); u.discoverdelay = 1000\n"
                          "print(u.discover(), u.selectigd(), u.externalipaddress())\n"
                          "print(u.addportmapping(8080, 'TCP', '192.168.1.100', 80, 'web', ''))\n"
                          "print(u.getspecificportmapping(8080, 'TCP'), u.deleteportmapping(8080, 'TCP'))\n"});
  // The leading 1 is the number of devices discover() found. The first True answers the add, the
  // tuple is the mapping read back, and the last True answers the delete.
  EXPECT_EQ(py.out,
            "1 http://127.0.0.1:15000/Public_UPNP_C3 84.17.32.23\nTrue\n"
            "('192.168.1.100', 80, 'web', True, 0) True\n")
      << py.err;
}

TEST_F(Discovery, WithoutANamespaceTheDescriptionIsServedAndASettingTurnsItOff) {
  int port = free_port();
  ASSERT_EQ(router({"up", dir_, "--build", build_dir(), "--port", std::to_string(port)}).status, 0);
  std::string location;
  // Polls every 50 ms for up to 10 seconds. While the file is missing or empty, getline leaves
  // location empty and the loop goes on.
  for (long end = now_ms() + 10000; now_ms() < end && location.empty(); usleep(50000)) {
    std::ifstream in(dir_ + "/sim/upnp.location");
    std::getline(in, location);
  }
  ASSERT_FALSE(location.empty());
  // With -u the client is given the URL and needs no SSDP, so it can run straight on the host.
  ProgramRun status = run_program({kUpnpc, "-u", location, "-s"});
  EXPECT_NE(status.out.find("ExternalIPAddress = 84.17.32.23"), std::string::npos) << status.out << status.err;

  ASSERT_EQ(router({"set", dir_, "upnp_discovery=0"}).status, 0);
  ASSERT_EQ(router({"down", dir_}).status, 0);
  // Same folder as the first start, so this also shows that the setting outlasts "down" and that
  // the first run's upnp.location does not linger.
  ASSERT_EQ(router({"up", dir_, "--build", build_dir(), "--port", std::to_string(port)}).status, 0);
  EXPECT_EQ(router({"status", dir_}).out.find("ssdpd"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "/sim/upnp.location"));
}

}  // namespace
