// The operator tools as a user meets them: usage on --help, a one-line
// refusal and a non-zero status for a bad argument, nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "router_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the nvram and bench_getinfo programs as separate processes and checks exit status, message
// length and what stays on disk. The nvram test works on a temporary router named with --root,
// while the bench_getinfo tests compare the bench-router folders in /tmp before and after a run.
// Status 2 goes with a command line that makes no sense, and status 1 with a router folder that is
// not there.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> bench_folders() {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator("/tmp"))
    if (e.path().filename().string().starts_with("bench-router-")) found.push_back(e.path());
  // A directory is read in no fixed order, so two lists are comparable only once sorted.
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Nvram, HelpRootAndRefusals) {
  TempRouter r;
  std::string tool = build_dir() + "/tools/nvram";
  ASSERT_EQ(run_program({tool, "--root", r.root(), "set", "lan_ipaddr=192.168.1.1"}).status, 0);

  // ROUTER_ROOT is emptied so that help has to work with no router named at all.
  ProgramRun help = run_program({tool, "--help"}, {"ROUTER_ROOT="});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: nvram"), std::string::npos) << help.out << help.err;

  ProgramRun missing = run_program({tool, "--root", "/no-such-router-dir", "get", "lan_ipaddr"});
  EXPECT_EQ(missing.status, 1);
  // Counts line breaks, so the message must be a single line that ends in one.
  EXPECT_EQ(lines(missing.err), 1) << missing.err;

  // The path is taken from this process's current folder, which the tool must share for it to lead
  // to the same router.
  fs::path relative = fs::relative(r.root(), fs::current_path());
  ProgramRun rel = run_program({tool, "--root", relative.string(), "get", "lan_ipaddr"}, {"ROUTER_ROOT="});
  EXPECT_EQ(rel.status, 0) << rel.err;
  EXPECT_EQ(rel.out, "192.168.1.1\n");

  // In order: a set without an equals sign, an unknown command, and one operand too many for get.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "no-equals-sign"},
                                               std::vector<std::string>{"frobnicate"},
                                               std::vector<std::string>{"get", "a", "b"}}) {
    std::vector<std::string> argv{tool, "--root", r.root()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(run_program(argv).status, 2) << args[0];
  }
}

TEST(BenchGetinfo, BadCountsAreRefusedBeforeARouterIsMade) {
  std::string bench = build_dir() + "/tools/bench_getinfo";
  std::vector<std::string> before = bench_folders();
  // Zero, no number, a negative number, digits with a letter behind them, and a number too large
  // for 32 bits.
  for (const char* count : {"0", "abc", "-5", "12x", "99999999999"}) {
    ProgramRun run = run_program({bench, "--requests", count});
    EXPECT_EQ(run.status, 2) << count;
    EXPECT_EQ(lines(run.err), 1) << count << ": " << run.err;
  }
  ProgramRun help = run_program({bench, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: bench_getinfo"), std::string::npos);
  EXPECT_EQ(bench_folders(), before) << "no router folder left in /tmp";
}

TEST(BenchGetinfo, ARunRemovesItsRouterAndItsDaemon) {
  std::vector<std::string> before = bench_folders();
  ProgramRun run = run_program({build_dir() + "/tools/bench_getinfo", "--build", build_dir(), "--source",
                                source_dir(), "--requests", "3"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("failures        0"), std::string::npos) << run.out;
  // The run had to make a router to send its three requests, so an unchanged list means it was
  // removed again.
  EXPECT_EQ(bench_folders(), before);
}

}  // namespace
