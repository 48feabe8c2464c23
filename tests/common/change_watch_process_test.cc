#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "request_epoch.h"
#include "router_fixture.h"
#include "sim_events.h"

namespace {

// Another process replaces the settings and ends before our next request:
// the kernel queued the event during its rename, so that request sees it.
// The child, which shares the parent's queue after fork, reads its own
// settings without taking the parent's news.
TEST(ChangeWatchAcrossProcesses, AChangeMadeByAnotherProcessIsSeenByTheNextRequest) {
  TempRouter r;
  r.write_file("/sim/settings", "probe=1\n");
  for (int i = 0; i < 2; ++i) {
    RequestScope request;
    EXPECT_EQ(sim_setting_long("probe", 0), 1);
  }
  pid_t child = fork();
  if (child == 0) {
    r.write_file("/sim/settings.new", "probe=2\n");
    std::rename(r.path("/sim/settings.new").c_str(), r.path("/sim/settings").c_str());
    RequestScope request;
    _exit(sim_setting_long("probe", 0) == 2 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw its own change";
  RequestScope request;
  EXPECT_EQ(sim_setting_long("probe", 0), 2);
}

}  // namespace
