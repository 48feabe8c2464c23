// kill -9 at random points of the three operations that rewrite flash: a
// store commit, a configuration restore and a firmware flash write. After
// each kill the router is power-cycled; the store must come up with the old
// or the new committed settings, never a torn area or the factory defaults.
//
// FAULT_KILLS (default 100) kill points per operation, FAULT_SEED a seed to
// replay a run (otherwise a fresh one; printed either way). Each kill delay
// is drawn uniformly over the operation's measured duration.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "committed_area.h"
#include "config_backup.h"
#include "nvram.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

constexpr std::size_t kPartitionSize = 512 * 1024;
constexpr std::size_t kImageSize = 640 * 1024;
constexpr int kTimingRuns = 3;

long env_long(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::uint32_t seed_for_this_run() {
  long fixed = env_long("FAULT_SEED", -1);
  return fixed >= 0 ? static_cast<std::uint32_t>(fixed) : std::random_device{}();
}

struct Outcome {
  int killed = 0, finished = 0, came_up_old = 0, came_up_new = 0;
};

class KillDuringWrite : public ::testing::TestWithParam<const char*> {
 protected:
  KillDuringWrite() {
    for (const char* name : {"rm", "killall"}) router_.link_program(name, build_dir() + "/sim/simtool");
    router_.write_file("/sim/settings", "time_scale=1000\n");
    router_.write_file("/etc/nvram.default", "fallback=factory\ncfg_backup_key=Qzpmuxe\n");
    std::filesystem::create_symlink("mtdblock1", router_.path("/dev/mtd1"));
    set("fallback", "");
    set("board_id", "K40P118T20_VELTRIX");
    set("marker", "old");
    set("only_old", "1");
    zeloNvramConfig_save();
    old_area_ = committed();
    set("marker", "new");
    set("only_old", "");
    set("only_new", std::string(3000, 'n'));
    zeloNvramConfig_save();
    new_area_ = committed();
    write_backup_text();
    std::string image(kImageSize, '\0');
    std::mt19937 bytes(7);
    for (char& c : image) c = static_cast<char>(bytes());
    router_.write_file("/tmp/image.bin", image);
  }

  static void set(const char* key, const std::string& value) { zeloNvramConfig_set(key, value.c_str()); }
  std::string committed() const { return router_.read_file("/dev/mtdblock1"); }

  void write_backup_text() {
    std::unique_ptr<char[]> text(new char[kBackupTextSize]);
    int len = cfg_MakeBackupText(text.get());
    ASSERT_GT(len, 0);
    router_.write_file("/tmp/backup.txt", std::string(text.get(), static_cast<std::size_t>(len)));
  }

  void power_cycle() {
    std::filesystem::remove(router_.path("/tmp/.nvram_running"));
    nvram::reset_process_state();
  }

  // The old settings committed and booted; the partitions hold an old image.
  void start_from_old() {
    router_.write_file("/dev/mtdblock1.setup", old_area_);
    std::filesystem::rename(router_.path("/dev/mtdblock1.setup"), router_.path("/dev/mtdblock1"));
    for (const char* part : {"/dev/mtd2", "/dev/mtd3"}) router_.write_file(part, std::string(kPartitionSize, 'o'));
    power_cycle();
    ASSERT_EQ(zeloNvramConfig_get("marker"), std::string("old"));
  }

  // The helper, and the read end of its standard output.
  struct Run {
    pid_t pid = -1;
    int out = -1;
  };

  // Starts the helper and returns once it is about to begin the operation.
  Run start_operation() {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::string helper = build_dir() + "/tests/hardening/fault_helper";
    std::string mode = GetParam();
    std::string file = router_.path(mode == "restore" ? "/tmp/backup.txt" : "/tmp/image.bin");
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl(helper.c_str(), "fault_helper", mode.c_str(), mode == "commit" ? nullptr : file.c_str(), nullptr);
      _exit(127);
    }
    close(fds[1]);
    char go[3] = {};
    EXPECT_EQ(read(fds[0], go, sizeof go), 3) << "the helper reached its operation";
    return {pid, fds[0]};
  }

  // After the helper ended: whether it said the operation was done.
  static bool said_done(const Run& run) {
    char text[8] = {};
    ssize_t n = read(run.out, text, sizeof text - 1);
    close(run.out);
    return n > 0 && std::string_view(text, static_cast<std::size_t>(n)).find("done") != std::string_view::npos;
  }

  static int wait_status(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }

  // Power cycle after the kill; which settings came up ("old" or "new").
  std::string boot_and_identify() {
    expect_old_or_new_area(committed(), old_area_, new_area_);
    for (const char* part : {"/dev/mtd2", "/dev/mtd3"})
      EXPECT_EQ(std::filesystem::file_size(router_.path(part)), kPartitionSize) << part;
    power_cycle();
    EXPECT_EQ(zeloNvramConfig_get("fallback"), std::string()) << "booted to factory defaults";
    std::string marker = zeloNvramConfig_get("marker");
    if (marker == "new") {
      EXPECT_EQ(zeloNvramConfig_get("only_new"), std::string(3000, 'n'));
      EXPECT_EQ(zeloNvramConfig_get("only_old"), std::string());
    } else {
      EXPECT_EQ(marker, "old");
      EXPECT_EQ(zeloNvramConfig_get("only_old"), std::string("1"));
    }
    return marker;
  }

  // Microseconds from "go" to "done" of a whole run.
  long whole_run_us() {
    start_from_old();
    Run run = start_operation();
    long start = now_ms();
    char done[5] = {};
    EXPECT_EQ(read(run.out, done, sizeof done), 5) << "a whole run says it is done";
    long took = (now_ms() - start) * 1000;
    close(run.out);
    int status = wait_status(run.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a whole run completes";
    EXPECT_EQ(boot_and_identify(), "new");
    return took;
  }

  int leftover_files() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(router_.path("/dev")))
      if (entry.path().filename().string().rfind("mtdblock1.tmp.", 0) == 0) ++count;
    return count;
  }

  TempRouter router_;
  std::string old_area_, new_area_;
};

TEST_P(KillDuringWrite, BootsTheOldOrTheNewSettings) {
  const int kills = static_cast<int>(env_long("FAULT_KILLS", 100));
  const std::uint32_t seed = seed_for_this_run();
  long run_us = 0;
  for (int i = 0; i < kTimingRuns; ++i) run_us += whole_run_us() / kTimingRuns;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> delay_us(0, run_us);
  Outcome out;
  for (int i = 0; out.killed < kills && i < kills * 3 && !HasFailure(); ++i) {
    start_from_old();
    Run run = start_operation();
    ASSERT_GT(run.pid, 0);
    usleep(static_cast<useconds_t>(delay_us(rng)));
    kill(run.pid, SIGKILL);
    wait_status(run.pid);
    (said_done(run) ? out.finished : out.killed)++;
    (boot_and_identify() == "new" ? out.came_up_new : out.came_up_old)++;
  }
  std::cout << GetParam() << ": seed " << seed << " (FAULT_SEED to replay), " << run_us / 1000.0
            << " ms a run; " << out.killed << " killed, " << out.finished << " finished first; booted old "
            << out.came_up_old << ", new " << out.came_up_new << "; leftover temporary files " << leftover_files()
            << "\n";
  EXPECT_GE(out.killed, kills) << "kill points inside the operation (seed " << seed << ")";
}

std::string operation_name(const ::testing::TestParamInfo<const char*>& operation) { return operation.param; }

INSTANTIATE_TEST_SUITE_P(Operations, KillDuringWrite, ::testing::Values("commit", "restore", "flash"), operation_name);

}  // namespace
