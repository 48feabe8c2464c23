// A restore killed at any point leaves either the old configuration or the
// new one, never a torn area: the router boots to one of the two, not to
// factory defaults. A small helper runs only the restore, so many kill
// points are cheap.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "backup_router.h"
#include "committed_area.h"
#include "config_backup.h"
#include "tcp_client.h"

namespace {

using namespace backup_test;

constexpr int kKillPoints = 100;
constexpr int kMaxRuns = 240;

class RestoreKill : public BackupRouter {
 protected:
  RestoreKill() {
    set({{"marker", "old"}, {"only_old", "1"}});
    zeloNvramConfig_save();
    old_area_ = committed();
    set({{"marker", "new"}, {"only_old", ""}, {"only_new", std::string(3000, 'n')}});
    zeloNvramConfig_save();
    new_area_ = committed();
    std::unique_ptr<char[]> text(new char[kBackupTextSize]);
    int len = cfg_MakeBackupText(text.get());
    EXPECT_GT(len, 0);
    text_file_ = router_.path("/tmp/backup.txt");
    router_.write_file("/tmp/backup.txt", std::string(text.get(), static_cast<std::size_t>(len > 0 ? len : 0)));
  }

  // The old configuration committed and booted, as before each kill.
  void start_from_old() {
    std::string tmp = router_.path("/dev/mtdblock1.setup");
    router_.write_file("/dev/mtdblock1.setup", old_area_);
    ASSERT_EQ(std::rename(tmp.c_str(), router_.path("/dev/mtdblock1").c_str()), 0);
    boot();
    ASSERT_EQ(get("marker"), "old");  // lays out the running store before the helper starts
  }

  // Starts the helper; its standard error comes through err_fd.
  pid_t start_helper(int* err_fd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      std::string helper = build_dir() + "/tests/firmware/restore_helper";
      execl(helper.c_str(), "restore_helper", text_file_.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    *err_fd = fds[0];
    return pid;
  }

  // Reads the helper's standard error until it says the write starts.
  static void wait_for_write(int err_fd) {
    std::string seen;
    char buf[256];
    ssize_t n;
    while (seen.find("checksum OK.") == std::string::npos && (n = read(err_fd, buf, sizeof buf)) > 0)
      seen.append(buf, static_cast<std::size_t>(n));
  }

  // After the kill: boots and tells which configuration came up.
  std::string boot_and_identify() {
    expect_old_or_new_area(committed(), old_area_, new_area_);
    boot();
    EXPECT_EQ(get("fallback"), "") << "booted to factory defaults";
    std::string marker = get("marker");
    if (marker == "new") {
      EXPECT_EQ(get("only_new"), std::string(3000, 'n'));
    } else {
      EXPECT_EQ(marker, "old");
      EXPECT_EQ(get("only_old"), "1");
    }
    return marker;
  }

  long helper_run_us() {
    start_from_old();
    int err = -1;
    long start = now_ms();
    pid_t pid = start_helper(&err);
    int status = 0;
    waitpid(pid, &status, 0);
    close(err);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a whole run restores";
    EXPECT_EQ(boot_and_identify(), "new");
    return (now_ms() - start) * 1000;
  }

  std::string old_area_, new_area_, text_file_;
};

TEST_F(RestoreKill, KilledAtRandomPointsBootsTheOldOrTheNewConfiguration) {
  long run_us = (helper_run_us() + helper_run_us() + helper_run_us()) / 3;
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<long> anywhere(0, run_us);
  std::uniform_int_distribution<long> in_write(0, 3000);
  int killed = 0, finished = 0, came_up_old = 0, came_up_new = 0;
  for (int i = 0; killed < kKillPoints && i < kMaxRuns; ++i) {
    start_from_old();
    int err = -1;
    pid_t pid = start_helper(&err);
    ASSERT_GT(pid, 0);
    // Every other kill point anywhere in the run, the others from the
    // moment the helper starts writing.
    if (i % 2 == 0) usleep(static_cast<useconds_t>(anywhere(rng)));
    else {
      wait_for_write(err);
      usleep(static_cast<useconds_t>(in_write(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(err);
    (WIFSIGNALED(status) ? killed : finished)++;
    std::string marker = boot_and_identify();
    (marker == "new" ? came_up_new : came_up_old)++;
  }
  std::cout << "restore helper: " << run_us / 1000 << " ms a run; " << killed << " killed, " << finished
            << " finished first; booted old " << came_up_old << ", new " << came_up_new << "\n";
  EXPECT_GE(killed, kKillPoints) << "kill points inside the restore";
}

}  // namespace
