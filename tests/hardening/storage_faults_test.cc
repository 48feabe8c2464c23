// The store when its storage misbehaves: an area with no room left, a full
// file system under the committed area or the running store, and files that
// cannot be read. Nothing committed may be lost, and nothing may crash.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "nvram.h"
#include "nvram_area.h"
#include "router_fixture.h"

namespace {

namespace fs = std::filesystem;

void power_cycle(const TempRouter& r) {
  nvram::reset_process_state();
  ::unlink(r.path(nvram::kRunningPath).c_str());
}

std::string get(const char* key) { return zeloNvramConfig_get(key); }

bool area_is_valid(const std::string& area) {
  return area.size() == nvarea::kAreaSize &&
         nvarea::validate(reinterpret_cast<const std::uint8_t*>(area.data())) != 0;
}

// Short distinct keys, so the entry limit comes before the byte limit.
std::string short_key(int n) {
  static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string key;
  do {
    key += kDigits[n % 36];
    n /= 36;
  } while (n > 0);
  return key;
}

// An area of n entries "<short key>=1", sealed.
std::vector<std::uint8_t> area_of(int n) {
  std::vector<std::uint8_t> area(nvarea::kAreaSize);
  auto* payload = reinterpret_cast<char*>(area.data() + nvarea::kHeaderSize);
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back(short_key(i));
  std::sort(keys.begin(), keys.end());
  std::size_t len = 0;
  for (const std::string& key : keys) len = nvarea::append_entry(payload, len, nvarea::kPayloadCapacity, key, "1");
  payload[len++] = '\0';
  nvarea::seal(area.data(), len);
  return area;
}

TEST(StoreFull, OneEntryMoreThanTheAreaHoldsIsRefusedAndTheRestIsKept) {
  TempRouter r;
  const int limit = static_cast<int>(nvarea::kMaxEntries);
  // One short of the limit, committed and booted (a set per entry would
  // copy the whole area every time).
  ASSERT_EQ(nvram::commit_area(area_of(limit - 1).data()), 0);
  power_cycle(r);
  EXPECT_EQ(zeloNvramConfig_set(short_key(limit - 1).c_str(), "1"), 0) << "the last entry that fits";
  EXPECT_EQ(zeloNvramConfig_set(short_key(limit).c_str(), "1"), -1) << "one more";
  EXPECT_EQ(get(short_key(limit).c_str()), "") << "the refused entry is not there";
  // A new value for a key that is there still fits; the area stays full.
  EXPECT_EQ(zeloNvramConfig_set(short_key(0).c_str(), "changed"), 0);
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  EXPECT_TRUE(area_is_valid(r.read_file(nvram::kCommittedPath)));
  power_cycle(r);
  EXPECT_EQ(get(short_key(0).c_str()), "changed");
  EXPECT_EQ(get(short_key(limit - 1).c_str()), "1");
  int seen = 0;
  nvram::for_each([](std::string_view, std::string_view, void* n) { ++*static_cast<int*>(n); }, &seen);
  EXPECT_EQ(seen, limit) << "every stored entry came back";
}

TEST(StoreFull, AreaWhosePayloadOverflowsIsNeverCommitted) {
  TempRouter r;
  zeloNvramConfig_set("marker", "old");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  const std::string old_area = r.read_file(nvram::kCommittedPath);
  std::vector<std::uint8_t> area(nvarea::kAreaSize, 'x');
  std::memcpy(area.data(), nvarea::kMagic, 4);
  nvarea::store_le32(area.data() + 4, nvarea::kVersion);
  for (std::uint32_t length : {static_cast<std::uint32_t>(nvarea::kPayloadCapacity + 1), 0xFFFFFFFFu}) {
    nvarea::store_le32(area.data() + 8, length);
    EXPECT_EQ(nvram::commit_area(area.data()), -1) << length;
    EXPECT_EQ(r.read_file(nvram::kCommittedPath), old_area) << length;
  }
}

// Runs body in a child process with a private mount namespace in which a
// tmpfs of the given size covers the router folder dir (its files copied
// in); body's text comes back. "skip: ..." when no namespace can be made.
template <typename Body>
std::string with_small_tmpfs(const TempRouter& r, const char* dir, const char* size, Body body) {
  int fds[2];
  if (pipe(fds) != 0) return "skip: no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto answer = [&](const std::string& text) {
      if (write(fds[1], text.data(), text.size()) < 0) _exit(2);
      _exit(0);
    };
    bool isolated = unshare(CLONE_NEWNS) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
    if (!isolated || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      answer(std::string("skip: no private mount namespace: ") + std::strerror(errno));
    const std::string target = r.path(dir), saved = r.root() + "/saved" + dir;
    fs::create_directories(saved);
    fs::copy(target, saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    std::string options = std::string("size=") + size;
    if (mount("tmpfs", target.c_str(), "tmpfs", 0, options.c_str()) != 0)
      answer(std::string("skip: no tmpfs: ") + std::strerror(errno));
    fs::copy(saved, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    nvram::reset_process_state();
    answer(body());
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return text + " (child died: signal " + std::to_string(WTERMSIG(status)) + ")";
  return text;
}

// Fills the file system that holds the router folder dir.
void fill_up(const TempRouter& r, const char* dir) {
  int fd = ::open(r.path(std::string(dir) + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  static const char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {
  }
  static const char byte = 0;
  while (write(fd, &byte, 1) > 0) {
  }
  close(fd);
}

TEST(DiskFull, CommitOntoAFullPartitionFailsAndKeepsTheCommittedArea) {
  TempRouter r;
  zeloNvramConfig_set("marker", "old");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  const std::string old_area = r.read_file(nvram::kCommittedPath);
  std::string result = with_small_tmpfs(r, "/dev", "512k", [&] {
    fill_up(r, "/dev");
    std::string out;
    out += zeloNvramConfig_set("marker", "new") == 0 ? "set " : "set-refused ";
    out += zeloNvramConfig_save() == -1 ? "save-failed " : "save-claimed-success ";
    out += r.read_file(nvram::kCommittedPath) == old_area ? "old-area-kept " : "old-area-changed ";
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(r.path("/dev")))
      leftovers += entry.path().filename().string().find(".tmp.") != std::string::npos;
    out += "leftovers=" + std::to_string(leftovers) + " ";
    ::unlink(r.path("/dev/filler").c_str());
    out += zeloNvramConfig_save() == 0 && r.read_file(nvram::kCommittedPath) != old_area ? "saved-after-room"
                                                                                          : "still-failing";
    return out;
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "set save-failed old-area-kept leftovers=0 saved-after-room");
}

// The running store lives in /tmp, which other programs can fill: a change
// that finds no room must be refused, not crash the process that makes it.
TEST(DiskFull, TmpFullAfterTheStoreWasLaidOutStillTakesChanges) {
  TempRouter r;
  std::string result = with_small_tmpfs(r, "/tmp", "1m", [&] {
    std::string out = get("absent").empty() ? "store-open " : "store-odd ";
    fill_up(r, "/tmp");
    int stored = 0;
    for (int i = 0; i < 40; ++i)
      stored += zeloNvramConfig_set(("key" + std::to_string(i)).c_str(), std::string(2000, 'v').c_str()) == 0;
    out += "stored=" + std::to_string(stored) + " ";
    out += get("key39") == std::string(2000, 'v') ? "readable" : "lost";
    return out;
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "store-open stored=40 readable");
}

TEST(DiskFull, TmpFullAtBootLeavesTheStoreUnavailableNotACrash) {
  TempRouter r;
  zeloNvramConfig_set("marker", "committed");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  power_cycle(r);
  std::string result = with_small_tmpfs(r, "/tmp", "64k", [&] {
    fill_up(r, "/tmp");
    std::string out = zeloNvramConfig_set("marker", "new") == -1 ? "refused " : "stored ";
    out += get("marker").empty() ? "empty" : get("marker");
    return out;
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "refused empty");
}

// A file in the way that can't be read as one: a folder where the file
// should be (root reads any file regardless of its mode), or a short file.
enum class Obstacle { Folder, Short };

void put_obstacle(const TempRouter& r, const char* router_path, Obstacle how) {
  fs::remove_all(r.path(router_path));
  if (how == Obstacle::Folder) fs::create_directories(r.path(router_path));
  else r.write_file(router_path, "PLNV");
}

TEST(UnreadableFiles, CommittedAreaOrDefaultsThatCannotBeReadBootWithoutACrash) {
  struct Case {
    const char* what;
    const char* path;
    Obstacle how;
    const char* expected_marker;  // what the boot finds
  } cases[] = {
      {"committed area is a folder", nvram::kCommittedPath, Obstacle::Folder, "factory"},
      {"committed area cut short", nvram::kCommittedPath, Obstacle::Short, "factory"},
      {"defaults are a folder", nvram::kDefaultsPath, Obstacle::Folder, "committed"},
  };
  for (const Case& c : cases) {
    TempRouter r;
    r.write_file(nvram::kDefaultsPath, "marker=factory\n");
    zeloNvramConfig_set("marker", "committed");
    ASSERT_EQ(zeloNvramConfig_save(), 0) << c.what;
    put_obstacle(r, c.path, c.how);
    power_cycle(r);
    EXPECT_EQ(get("marker"), c.expected_marker) << c.what;
    EXPECT_EQ(zeloNvramConfig_set("after", "1"), 0) << c.what;
  }
}

TEST(UnreadableFiles, BothMissingGiveAnEmptyStoreThatStillTakesChanges) {
  TempRouter r;
  put_obstacle(r, nvram::kCommittedPath, Obstacle::Folder);
  put_obstacle(r, nvram::kDefaultsPath, Obstacle::Folder);
  power_cycle(r);
  EXPECT_EQ(get("marker"), "");
  EXPECT_EQ(zeloNvramConfig_set("marker", "1"), 0);
  EXPECT_EQ(get("marker"), "1");
}

TEST(UnreadableFiles, RunningStoreThatCannotBeOpenedRefusesChangesWithoutACrash) {
  TempRouter r;
  zeloNvramConfig_set("marker", "committed");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  const std::string committed = r.read_file(nvram::kCommittedPath);
  power_cycle(r);
  put_obstacle(r, nvram::kRunningPath, Obstacle::Folder);
  EXPECT_EQ(get("marker"), "");
  EXPECT_EQ(zeloNvramConfig_set("marker", "new"), -1);
  EXPECT_EQ(zeloNvramConfig_save(), -1) << "nothing to save is not a success";
  EXPECT_EQ(r.read_file(nvram::kCommittedPath), committed) << "the committed area is left alone";
}

}  // namespace
