// The benchmark's floor server and load client against each other: the
// figures are only as good as the counting of requests, replies and
// failures, and the floor must answer whatever way a request arrives.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

// Runs the load client against a freshly forked floor server and checks the figures the client
// prints. The fixture starts the server on a free port, waits until that port is taken, and writes
// one request file that most tests hand to load(). The printed name=number pairs become a map, so
// a test can compare counts and times by name. One test leaves the client out and speaks to the
// server over its own socket, to control how the request is cut.
std::map<std::string, double> figures(const std::string& line) {
  std::map<std::string, double> out;
  // For "ops=12 p99_us=340.5" the map gets ops 12 and p99_us 340.5. The value must start with a
  // digit or a dot right after the equals sign, otherwise the pair is passed over.
  std::regex pair(R"((\w+)=([\d.]+))");
  for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it)
    out[(*it)[1]] = std::stod((*it)[2]);
  return out;
}

class BenchTools : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = free_port();
    pid_ = fork();
    if (pid_ == 0) {
      std::string floor = build_dir() + "/tools/bench/bench_floor";
      execl(floor.c_str(), "bench_floor", "127.0.0.1", std::to_string(port_).c_str(), nullptr);
      // Reached only when execl fails. _exit ends the child at once, so it does not go on to run
      // the parent's tests or exit handlers.
      _exit(127);
    }
    // Polls every 10 ms, 200 times at most, so the server has about two seconds to start
    // listening.
    for (int i = 0; i < 200 && !port_in_use(port_); ++i) usleep(10000);
    ASSERT_TRUE(port_in_use(port_)) << "the floor server did not start";
    request_ = dir_.root() + "/request.http";
    std::ofstream(request_) << post("/ctl/IPConn", "<x>client @@</x>", "Connection: close\r\n");
  }
  void TearDown() override {
    // After a failed fork pid_ is -1, and kill(-1) would signal every process this user may
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  ProgramRun load(std::vector<std::string> args) {
    std::vector<std::string> argv{build_dir() + "/tools/bench/bench_load", "--to", "127.0.0.1:" + std::to_string(port_),
                                  "--from", "127.0.0.2"};
    // The caller's arguments follow the fixed addresses, so a test names only the options it is
    // about and the request files.
    argv.insert(argv.end(), args.begin(), args.end());
    return run_program(argv);
  }

  TempRouter dir_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string request_;
};

TEST_F(BenchTools, EveryRequestOfEveryOperationIsCountedWithTheServersCpu) {
  // Two request files make two requests per operation, so 12 operations give the 24 requests
  // expected below.
  ProgramRun run = load({"--clients", "2", "--ops", "12", "--pid", std::to_string(pid_), request_, request_});
  ASSERT_EQ(run.status, 0) << run.err;
  auto f = figures(run.out);
  EXPECT_EQ(f["ops"], 12) << run.out;
  EXPECT_EQ(f["requests"], 24) << run.out;
  EXPECT_EQ(f["failures"], 0) << run.out;
  EXPECT_GT(f["cpu_us_per_req"], 0) << "the floor's CPU time is read from /proc: " << run.out;
  EXPECT_GE(f["max_us"], f["p99_us"]);
  EXPECT_GE(f["p99_us"], f["p50_us"]);
}

TEST_F(BenchTools, AReplyWithoutTheExpectedTextIsAFailure) {
  auto f = figures(load({"--ops", "5", "--expect", "NoSuchElement", request_}).out);
  EXPECT_EQ(f["failures"], 5);
  f = figures(load({"--ops", "5", "--expect", "NoSuchElement", "--expect", "NewExternalIPAddress", request_}).out);
  EXPECT_EQ(f["failures"], 0) << "one of the texts is enough";
}

TEST_F(BenchTools, OnceSendsTheClientNumberAndPrintsTheReply) {
  ProgramRun run = load({"--once", request_});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("HTTP/1.1 200 OK"), 0u) << run.out;
  EXPECT_NE(run.out.find("84.17.32.23"), std::string::npos) << run.out;
}

// The floor waits for the whole body, however the header is spelt and
// however the request is cut into segments.
TEST_F(BenchTools, FloorAnswersOnlyACompleteRequest) {
  TcpClient client(port_);
  ASSERT_TRUE(client.connected());
  // The header announces 10 bytes and only the 5 of "hello" follow; "world" later completes the
  // body.
  ASSERT_TRUE(client.send_all("POST / HTTP/1.1\r\ncontent-LENGTH: 10\r\n\r\nhello"));
  EXPECT_EQ(client.receive(300), "") << "half a body is not a request";
  ASSERT_TRUE(client.send_all("world"));
  EXPECT_EQ(client.receive(5000).find("HTTP/1.1 200 OK"), 0u);
  EXPECT_TRUE(client.closed_by_peer(5000));
}

TEST_F(BenchTools, BadArgumentsGiveTheUsage) {
  // In order: neither mode chosen, both modes at once, no request file, zero clients, and an
  // unknown option.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{request_}, {"--ops", "3", "--once", request_}, {"--ops", "3"},
        {"--ops", "3", "--clients", "0", request_}, {"--ops", "3", "--frobnicate", request_}}) {
    ProgramRun run = load(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("usage: bench_load"), std::string::npos) << run.err;
  }
}

}  // namespace
