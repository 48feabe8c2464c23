// The firmware build's platform_kill, compiled here on its own: its guard
// must refuse the pids whose signal would reach init, every process, a
// process group or the daemon itself. kill(2) is replaced for this program,
// so nothing is ever signalled.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/wan_ctl.h"

namespace {

struct Call {
  pid_t pid;
  int sig;
};
std::vector<Call> g_calls;

}  // namespace

extern "C" int kill(pid_t pid, int sig) noexcept {
  g_calls.push_back({pid, sig});
  return 0;
}

namespace {

TEST(FirmwareKill, RefusesInitEveryProcessGroupsAndItself) {
  const pid_t refused[] = {0, 1, -1, -2, -4242, getpid()};
  for (pid_t pid : refused) {
    g_calls.clear();
    EXPECT_EQ(platform_kill(pid, 0), -1) << pid;
    EXPECT_TRUE(g_calls.empty()) << "pid " << pid << " reached kill";
  }
  // The replacement is in effect: a plain pid goes through unchanged.
  g_calls.clear();
  EXPECT_EQ(platform_kill(424242, 0), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].pid, 424242);
  EXPECT_EQ(g_calls[0].sig, 0);
}

}  // namespace
