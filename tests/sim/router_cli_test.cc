// sim/router as a newcomer meets it: wrong folders, a busy port and bad
// addresses end with one line and a non-zero status, never a traceback, and
// a router that could not come up leaves nothing running.
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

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

ProgramRun router(std::vector<std::string> args) { return run_sim_router(std::move(args)); }

// A refusal needs three things together: a non-zero status, no Python traceback, and the expected
// words on stderr. The label in what tells the cases apart when a loop calls this.
void expect_refused(const ProgramRun& run, const std::string& says, const std::string& what) {
  EXPECT_NE(run.status, 0) << what;
  EXPECT_EQ(run.err.find("Traceback"), std::string::npos) << what << ": " << run.err;
  EXPECT_NE(run.err.find(says), std::string::npos) << what << ": " << run.err;
}

// A throw-away folder for "up"; down and removed however the test ends.
struct SimFolder {
  std::string dir;
  SimFolder() {
    char tmpl[] = "/tmp/sim-cli-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~SimFolder() {
    // Runs even when "up" was refused or never got far; the result is ignored because there may be
    // no router to stop.
    router({"down", dir});
    fs::remove_all(dir);
  }
};

TEST(SimRouterCli, FoldersWithoutARouterAreNamed) {
  TempRouter empty_parent;
  // The parent folder exists and only the last part is missing, so the refusal is about the folder
  // that was named.
  std::string nowhere = empty_parent.root() + "/no-such-dir";
  for (const char* cmd : {"status", "down", "reboot", "events", "nat"})
    expect_refused(router({cmd, nowhere}), "no router in", cmd);
  // set and nvram need an argument after the folder, so they cannot share the loop above.
  expect_refused(router({"set", nowhere, "wan_link=0"}), "no router in", "set");
  expect_refused(router({"nvram", nowhere, "show"}), "no router in", "nvram");
}

TEST(SimRouterCli, UpNeedsABuildAndAFreePort) {
  SimFolder f;
  expect_refused(router({"up", f.dir, "--build", f.dir + "/no-such-build"}), "run: make build", "--build");
  // The build has to be checked before any file is written, or a refused "up" would leave a
  // half-made router behind.
  EXPECT_FALSE(fs::exists(f.dir + "/sim")) << "nothing laid out";

  int busy = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed sin_port asks the kernel for any free port; getsockname below tells which one it
  // chose.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening, and not just binding, makes the port look like one a running server holds.
  ASSERT_EQ(listen(busy, 1), 0);
  socklen_t len = sizeof a;
  getsockname(busy, reinterpret_cast<sockaddr*>(&a), &len);
  std::string port = std::to_string(ntohs(a.sin_port));
  ProgramRun run = router({"up", f.dir, "--build", build_dir(), "--port", port});
  // The socket has to stay open until "up" has returned, otherwise the port would be free again
  // when it is checked.
  close(busy);
  expect_refused(run, "port " + port + " is in use", "busy port");
  // The error alone is not enough: the success line must not have been printed before the port was
  // found busy.
  EXPECT_EQ(run.out.find("router up"), std::string::npos) << run.out;
}

TEST(SimRouterCli, ArpTakesOnlyAddressesItCanUse) {
  SimFolder f;
  ASSERT_EQ(router({"up", f.dir, "--build", build_dir(), "--port", std::to_string(free_port())}).status, 0);
  std::ifstream in(f.dir + "/sim/arp.tbl");
  // The table as "up" left it, kept to show that the refused calls below change nothing.
  std::string before((std::istreambuf_iterator<char>(in)), {});
  // Each row has one bad part, so the message must name that part: 300 is above the 255 an address
  // part can hold, and 02:00:00:00:00 has five groups where a MAC has six.
  struct Case {
    const char* ip;
    const char* mac;
    const char* says;
  } cases[] = {{"notanip", "02:00:00:00:00:02", "bad IPv4 address"},
               {"127.0.0.300", "02:00:00:00:00:02", "bad IPv4 address"},
               {"127.0.0.2", "zz", "bad MAC address"},
               {"127.0.0.2", "02:00:00:00:00", "bad MAC address"}};
  for (const auto& c : cases) expect_refused(router({"arp", f.dir, c.ip, c.mac}), c.says, c.ip + std::string(" ") + c.mac);
  // A new stream, because the first one has already been read to its end.
  std::ifstream again(f.dir + "/sim/arp.tbl");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
  // Dashes are accepted between the groups as well as colons.
  EXPECT_EQ(router({"arp", f.dir, "127.0.0.5", "02-00-00-00-00-55"}).status, 0);
  // plind has to have lived through both the refused and the accepted calls.
  ProgramRun status = router({"status", f.dir});
  EXPECT_NE(status.out.find("plind running"), std::string::npos) << status.out;
}

std::string nvram_get(const SimFolder& f, const char* key) {
  ProgramRun run = router({"nvram", f.dir, "get", key});
  return run.out.empty() ? run.out : run.out.substr(0, run.out.size() - 1);
}

TEST(SimRouterCli, TheWanIsUpByDefaultAndFollowsTheWanCommand) {
  SimFolder f;
  ASSERT_EQ(router({"up", f.dir, "--build", build_dir(), "--port", std::to_string(free_port())}).status, 0);
  // The lease arrives some time after "up" returns, so this polls for up to 10 seconds while the
  // address is still 0.0.0.0. Any other answer, an empty one included, ends the wait and is judged
  // by the check below.
  for (long end = now_ms() + 10000; now_ms() < end && nvram_get(f, "wan_ipaddr") == "0.0.0.0";) usleep(50000);
  EXPECT_EQ(nvram_get(f, "wan_ipaddr"), "84.17.32.23") << "a new router's WAN has a DHCP lease";
  EXPECT_EQ(nvram_get(f, "wan_dns"), "84.17.32.1");

  EXPECT_EQ(router({"wan", f.dir, "down"}).status, 0);
  // Read at once, without polling: the wan command must have finished its change by the time it
  // returns. The checks after it rely on the same.
  EXPECT_EQ(nvram_get(f, "wan_ipaddr"), "0.0.0.0");
  ProgramRun up = router({"wan", f.dir, "up", "203.0.113.40"});
  EXPECT_EQ(up.status, 0) << up.err;
  EXPECT_EQ(nvram_get(f, "wan_ipaddr"), "203.0.113.40");
  EXPECT_EQ(router({"wan", f.dir, "static", "203.0.113.41"}).status, 0);
  EXPECT_EQ(nvram_get(f, "wan_proto"), "static");
  EXPECT_EQ(nvram_get(f, "wan_ipaddr"), "203.0.113.41");
  EXPECT_EQ(router({"wan", f.dir, "pppoe"}).status, 0);
  EXPECT_EQ(nvram_get(f, "wan_proto"), "pppoe");
  // No address is given for pppoe, so the protocol and the ppp link file are what is checked.
  EXPECT_TRUE(fs::exists(f.dir + "/tmp/ppp/link.ppp0"));
  expect_refused(router({"wan", f.dir, "up", "not-an-address"}), "bad IPv4 address", "wan up");
  expect_refused(router({"wan", f.dir, "sideways"}), "invalid choice", "wan sideways");
}

}  // namespace
