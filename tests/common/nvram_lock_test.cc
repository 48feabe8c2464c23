// The running store's lock between processes: the robust mutex of the
// control block, and the flock fallback a store laid out without robust
// futexes uses.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nvram.h"
#include "nvram_area.h"
#include "program_run.h"
#include "router_fixture.h"

namespace {

enum class Lock { kMutex, kFileLock };

std::string lock_name(const testing::TestParamInfo<Lock>& info) {
  return info.param == Lock::kMutex ? "Mutex" : "FileLock";
}

// A fresh running store laid out with the lock of the parameter.
class NvramLock : public testing::TestWithParam<Lock> {
 protected:
  void SetUp() override {
    nvram::testing::force_file_lock(GetParam() == Lock::kFileLock);
    nvram::reset_process_state();
    unlink(r_.path(nvram::kRunningPath).c_str());
    bool mutex = nvram::testing::uses_mutex();
    // qemu-user has no robust futexes: its stores always take the fallback.
    if (GetParam() == Lock::kMutex && !mutex) GTEST_SKIP() << "no robust futexes here";
    ASSERT_EQ(mutex, GetParam() == Lock::kMutex);
  }
  void TearDown() override {
    nvram::testing::force_file_lock(false);
    nvram::testing::set_publish_hook(nullptr);
  }

  TempRouter r_;
};

// A forked child opens the store itself, as another program does: one open
// file shared with the parent would share the fallback's flock too.
pid_t fork_writer() {
  pid_t pid = fork();
  if (pid == 0) nvram::reset_process_state();
  return pid;
}

int wait_child(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs fn in a child and returns its exit code; -1 when it has not ended
// within a minute (it is then killed): a lock nobody releases.
int exit_code_within_a_minute(int (*fn)()) {
  pid_t pid = fork_writer();
  if (pid == 0) _exit(fn());
  return exit_status_within(pid, 60000);
}

std::string key(char who, int i) { return std::string(1, who) + "_key_" + std::to_string(i); }

constexpr int kSetsEach = 2000;

// Sets its keys, each from a cache the other writer has just made stale.
int set_all(char who) {
  int refused = 0;
  for (int i = 0; i < kSetsEach; ++i)
    refused += zeloNvramConfig_set(key(who, i).c_str(), std::to_string(i).c_str()) != 0;
  return refused;
}

TEST_P(NvramLock, TwoProcessesSettingAtOnceLoseNoSet) {
  pid_t child = fork_writer();
  if (child == 0) _exit(set_all('c') == 0 ? 0 : 1);
  EXPECT_EQ(set_all('p'), 0);
  ASSERT_EQ(wait_child(child), 0);
  int lost = 0;
  for (char who : {'c', 'p'})
    for (int i = 0; i < kSetsEach; ++i) lost += zeloNvramConfig_get(key(who, i).c_str()) != std::to_string(i);
  EXPECT_EQ(lost, 0);
  // A process that opens the store afresh reads the same.
  nvram::reset_process_state();
  EXPECT_STREQ(zeloNvramConfig_get(key('c', kSetsEach - 1).c_str()), std::to_string(kSetsEach - 1).c_str());
  EXPECT_STREQ(zeloNvramConfig_get(key('p', 0).c_str()), "0");
}

int g_held_signal = -1;  // pipe the child tells through that it holds the lock

void report_and_wait() {
  if (write(g_held_signal, "h", 1) != 1) _exit(80);
  for (;;) pause();
}

// Sets from a process that never had the store open, and checks the
// settings the killed holder left.
int set_after_the_kill() {
  bool ok = std::strcmp(zeloNvramConfig_get("before"), "kept") == 0 &&
            std::strcmp(zeloNvramConfig_get("victim"), "") == 0 && zeloNvramConfig_set("after", "set") == 0;
  return ok ? 0 : 1;
}

TEST_P(NvramLock, HolderKilledMidPublishBlocksNoOneAndLeavesTheStoreReadable) {
  ASSERT_EQ(zeloNvramConfig_set("before", "kept"), 0);
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  pid_t child = fork_writer();
  if (child == 0) {
    g_held_signal = held[1];
    nvram::testing::set_publish_hook(report_and_wait);
    zeloNvramConfig_set("victim", std::string(5000, 'v').c_str());
    _exit(81);  // the hook never returns
  }
  char c;
  ASSERT_EQ(read(held[0], &c, 1), 1) << "the child never took the lock";
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(held[0]);
  close(held[1]);

  EXPECT_EQ(exit_code_within_a_minute(set_after_the_kill), 0) << "another process could not set after the kill";
  // This process, whose cache dates from before the kill, too.
  EXPECT_EQ(zeloNvramConfig_set("here", "too"), 0);
  EXPECT_STREQ(zeloNvramConfig_get("after"), "set");
  EXPECT_STREQ(zeloNvramConfig_get("victim"), "");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string committed = r_.read_file(nvram::kCommittedPath);
  EXPECT_NE(nvarea::validate(reinterpret_cast<const std::uint8_t*>(committed.data())), 0u);
  nvram::reset_process_state();
  for (const char* k : {"before", "after", "here"}) EXPECT_STRNE(zeloNvramConfig_get(k), "") << k;
}

INSTANTIATE_TEST_SUITE_P(Locks, NvramLock, testing::Values(Lock::kMutex, Lock::kFileLock), lock_name);

// A running store left by an older build (another control block layout) is
// laid out afresh from the committed area, as at boot.
TEST(NvramLayout, StoreOfAnotherLayoutIsLaidOutAfresh) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t word;
  };
  constexpr Case kCases[] = {
      {"version 1", 4, 1},
      {"unknown lock kind", 20, 7},
  };
  for (const Case& c : kCases) {
    TempRouter r;
    zeloNvramConfig_set("committed", "yes");
    ASSERT_EQ(zeloNvramConfig_save(), 0);
    zeloNvramConfig_set("uncommitted", "yes");
    bool mutex = nvram::testing::uses_mutex();
    std::string file = r.read_file(nvram::kRunningPath);
    nvarea::store_le32(reinterpret_cast<std::uint8_t*>(file.data()) + c.offset, c.word);
    r.write_file(nvram::kRunningPath, file);
    nvram::reset_process_state();
    EXPECT_STREQ(zeloNvramConfig_get("committed"), "yes") << c.what;
    EXPECT_STREQ(zeloNvramConfig_get("uncommitted"), "") << c.what;
    EXPECT_EQ(nvram::testing::uses_mutex(), mutex) << c.what;
    EXPECT_EQ(zeloNvramConfig_set("uncommitted", "again"), 0) << c.what;
    std::string fresh = r.read_file(nvram::kRunningPath);
    EXPECT_NE(nvarea::load_le32(reinterpret_cast<const std::uint8_t*>(fresh.data()) + c.offset), c.word) << c.what;
  }
}

}  // namespace
