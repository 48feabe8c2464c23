#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "nvram.h"
#include "nvram_area.h"
#include "router_fixture.h"

namespace {

void reboot_store(TempRouter& r) {
  // Power cycle: the running store lives in /tmp and is lost.
  nvram::reset_process_state();
  unlink(r.path(nvram::kRunningPath).c_str());
}

int wait_child(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NvramStore, GetSetMatchAndClear) {
  TempRouter r;
  const char* unset = zeloNvramConfig_get("never_set");
  ASSERT_NE(unset, nullptr);
  EXPECT_STREQ(unset, "");
  EXPECT_TRUE(zeloNvramConfig_match("never_set", ""));
  EXPECT_EQ(zeloNvramConfig_set("wla_ssid", "Home Net"), 0);
  EXPECT_STREQ(zeloNvramConfig_get("wla_ssid"), "Home Net");
  EXPECT_TRUE(zeloNvramConfig_match("wla_ssid", "Home Net"));
  EXPECT_FALSE(zeloNvramConfig_match("wla_ssid", "home net"));
  EXPECT_TRUE(zeloNvramConfig_invmatch("wla_ssid", "x"));
  char buf[5];
  EXPECT_EQ(zeloNvramConfig_read("wla_ssid", buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "Home");
  EXPECT_EQ(zeloNvramConfig_set("wla_ssid", ""), 0);
  EXPECT_STREQ(zeloNvramConfig_get("wla_ssid"), "");
  EXPECT_EQ(zeloNvramConfig_set("bad=key", "1"), -1);
  EXPECT_EQ(zeloNvramConfig_set("", "1"), -1);
}

TEST(NvramStore, UnchangedStoreIsServedFromTheCache) {
  TempRouter r;
  zeloNvramConfig_set("a", "1");
  const char* first = zeloNvramConfig_get("a");
  EXPECT_EQ(zeloNvramConfig_get("a"), first) << "no re-read while nothing changed";
  zeloNvramConfig_set("b", "2");
  const char* after_change = zeloNvramConfig_get("a");
  EXPECT_STREQ(after_change, "1");
  EXPECT_STREQ(first, "1") << "a returned value survives one change";
}

TEST(NvramStore, ValueSetByOneProcessIsSeenAtOnceByAnother) {
  TempRouter r;
  zeloNvramConfig_set("shared", "before");
  ASSERT_STREQ(zeloNvramConfig_get("shared"), "before");
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char c;
    // The child already has the store open and cached.
    bool ok = std::strcmp(zeloNvramConfig_get("shared"), "before") == 0;
    if (write(to_parent[1], "r", 1) != 1) _exit(3);
    if (read(to_child[0], &c, 1) != 1) _exit(3);
    ok = ok && std::strcmp(zeloNvramConfig_get("shared"), "from parent") == 0;
    zeloNvramConfig_set("reply", "from child");
    _exit(ok ? 0 : 1);
  }
  char c;
  ASSERT_EQ(read(to_parent[0], &c, 1), 1);
  zeloNvramConfig_set("shared", "from parent");
  ASSERT_EQ(write(to_child[1], "g", 1), 1);
  EXPECT_EQ(wait_child(pid), 0);
  EXPECT_STREQ(zeloNvramConfig_get("reply"), "from child");
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);
}

TEST(NvramStore, OnlyCommittedSettingsSurviveAReboot) {
  TempRouter r;
  zeloNvramConfig_set("kept", "yes");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  zeloNvramConfig_set("lost", "yes");
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("kept"), "yes");
  EXPECT_STREQ(zeloNvramConfig_get("lost"), "");
  std::string area = r.read_file(nvram::kCommittedPath);
  ASSERT_EQ(area.size(), nvarea::kAreaSize);
  EXPECT_NE(nvarea::validate(reinterpret_cast<const std::uint8_t*>(area.data())), 0u);
}

TEST(NvramStore, FactoryDefaultsWhenTheAreaIsMissingOrCorrupt) {
  TempRouter r;
  r.write_file(nvram::kDefaultsPath, "# factory\nlan_ipaddr=192.168.1.1\r\nhttp_username=admin\nbroken line\n");
  EXPECT_STREQ(zeloNvramConfig_get("lan_ipaddr"), "192.168.1.1");
  EXPECT_STREQ(zeloNvramConfig_get("http_username"), "admin");
  zeloNvramConfig_set("lan_ipaddr", "10.0.0.1");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string area = r.read_file(nvram::kCommittedPath);
  area[40] ^= 0x01;  // inside the payload
  r.write_file(nvram::kCommittedPath, area);
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("lan_ipaddr"), "192.168.1.1");

  zeloNvramConfig_set("lan_ipaddr", "10.0.0.2");
  zeloNvramConfig_set("extra", "1");
  ASSERT_EQ(nvram::load_defaults(), 0);
  EXPECT_STREQ(zeloNvramConfig_get("lan_ipaddr"), "192.168.1.1");
  EXPECT_STREQ(zeloNvramConfig_get("extra"), "");
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("lan_ipaddr"), "192.168.1.1") << "loaddefault commits";
}

// An area another writer left with a correct checksum but entries a reader
// can't use: every readable setting survives the boot and the next commit.
TEST(NvramStore, MalformedCommittedAreaIsRepairedNotHalfRead) {
  using namespace std::string_literals;
  TempRouter r;
  const std::string payloads[] = {"a=1\0broken\0c=3\0\0"s, "c=3\0a=1\0\0"s};
  for (const std::string& payload : payloads) {
    std::string area(nvarea::kAreaSize, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(area.data());
    std::memcpy(bytes + nvarea::kHeaderSize, payload.data(), payload.size());
    nvarea::seal(bytes, payload.size());
    r.write_file(nvram::kCommittedPath, area);
    reboot_store(r);
    EXPECT_STREQ(zeloNvramConfig_get("a"), "1");
    EXPECT_STREQ(zeloNvramConfig_get("c"), "3") << "keys behind the bad entry stay visible";
    ASSERT_EQ(zeloNvramConfig_set("d", "4"), 0);
    ASSERT_EQ(zeloNvramConfig_save(), 0);
    reboot_store(r);
    EXPECT_STREQ(zeloNvramConfig_get("c"), "3") << "and survive the next commit";
    EXPECT_STREQ(zeloNvramConfig_get("d"), "4");
    std::string committed = r.read_file(nvram::kCommittedPath);
    EXPECT_NE(nvarea::validate(reinterpret_cast<const std::uint8_t*>(committed.data())), 0u);
  }
}

// The pid of a process that has ended.
int ended_pid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// A commit killed before its rename leaves "<area>.tmp.<pid>"; the next
// commit or start removes such files of writers that are gone, and nothing
// else.
TEST(NvramStore, LeftoverTemporariesGoAtTheNextCommitAndStart) {
  TempRouter r;
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string dead = std::to_string(ended_pid());
  std::string running = std::to_string(getppid());  // may be a commit in progress
  const std::string kept[] = {"/dev/mtdblock1.tmp." + running, "/dev/mtdblock1.tmp.",
                              "/dev/mtdblock1.tmp.12x",       "/dev/mtdblock1.tmp.0" + dead,
                              "/dev/mtdblock1.bak",           "/dev/mtdblock2.tmp." + dead,
                              "/dev/notes.tmp." + dead};
  for (const std::string& name : kept) r.write_file(name, "keep");
  const std::string leftover = "/dev/mtdblock1.tmp." + dead;
  const std::string area(nvarea::kAreaSize, 'x');

  r.write_file(leftover, area);
  ASSERT_EQ(zeloNvramConfig_set("a", "1"), 0);
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  EXPECT_FALSE(std::filesystem::exists(r.path(leftover))) << "removed by the commit";

  r.write_file(leftover, area);
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("a"), "1");
  EXPECT_FALSE(std::filesystem::exists(r.path(leftover))) << "removed at the start";

  for (const std::string& name : kept) EXPECT_EQ(r.read_file(name), "keep") << name;
}

TEST(NvramStore, CommittedWholeAreaHoldsUntilTheBoot) {
  TempRouter r;
  r.write_file(nvram::kDefaultsPath, "origin=factory\n");
  zeloNvramConfig_set("origin", "restored");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string restored = r.read_file(nvram::kCommittedPath);
  zeloNvramConfig_set("origin", "running");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string running = r.read_file(nvram::kCommittedPath);

  std::string broken = restored;
  broken[40] ^= 0x01;
  EXPECT_EQ(nvram::commit_area(reinterpret_cast<const std::uint8_t*>(broken.data())), -1);
  EXPECT_EQ(r.read_file(nvram::kCommittedPath), running) << "an area that would not load is not written";

  ASSERT_EQ(nvram::commit_area(reinterpret_cast<const std::uint8_t*>(restored.data())), 0);
  EXPECT_STREQ(zeloNvramConfig_get("origin"), "running") << "the running store waits for the boot";
  EXPECT_EQ(zeloNvramConfig_save(), 0);
  pid_t pid = fork();
  if (pid == 0) {
    nvram::reset_process_state();
    _exit(zeloNvramConfig_save());
  }
  EXPECT_EQ(wait_child(pid), 0);
  EXPECT_EQ(r.read_file(nvram::kCommittedPath), restored) << "no save, from any process, undoes it";
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("origin"), "restored");
  zeloNvramConfig_set("origin", "after boot");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  EXPECT_NE(r.read_file(nvram::kCommittedPath), restored) << "saves are back after the boot";

  ASSERT_EQ(nvram::commit_area(reinterpret_cast<const std::uint8_t*>(restored.data())), 0);
  ASSERT_EQ(nvram::load_defaults(), 0);
  reboot_store(r);
  EXPECT_STREQ(zeloNvramConfig_get("origin"), "factory") << "a later factory reset wins";
}

TEST(NvramStore, SetThatNoLongerFitsIsRefusedAndNothingIsLost) {
  TempRouter r;
  const std::string big(4000, 'v');
  int stored = 0;
  for (; stored < 100; ++stored) {
    std::string key = "fill_" + std::to_string(stored);
    if (zeloNvramConfig_set(key.c_str(), big.c_str()) != 0) break;
  }
  ASSERT_LT(stored, 100) << "the area is 128 KiB";
  EXPECT_GE(stored, 30);
  EXPECT_NE(r.events().find("nvram refused (no room) fill_"), std::string::npos);
  for (int i = 0; i < stored; ++i)
    EXPECT_EQ(zeloNvramConfig_get(("fill_" + std::to_string(i)).c_str()), big) << i;
  // Growing an existing value past the room is refused too; the old value stays.
  EXPECT_EQ(zeloNvramConfig_set("fill_0", std::string(8000, 'w').c_str()), -1);
  EXPECT_EQ(zeloNvramConfig_get("fill_0"), big);
  EXPECT_EQ(zeloNvramConfig_set("small", "1"), 0);
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  reboot_store(r);
  EXPECT_EQ(zeloNvramConfig_get(("fill_" + std::to_string(stored - 1)).c_str()), big);
}

// The running store file: control block, then the two slots.
constexpr std::size_t kSlotOffset = 4096;

std::string running_slot(TempRouter& r, int n) {
  return r.read_file(nvram::kRunningPath).substr(kSlotOffset + n * nvarea::kAreaSize, nvarea::kAreaSize);
}

// Bytes of an area past its payload that are not zero.
std::size_t stray_tail_bytes(const std::string& area) {
  std::size_t len = nvarea::load_le32(reinterpret_cast<const std::uint8_t*>(area.data()) + 8);
  std::size_t stray = 0;
  for (std::size_t i = nvarea::kHeaderSize + len; i < area.size(); ++i) stray += area[i] != '\0';
  return stray;
}

// What a fresh seal of these settings gives.
std::string sealed_area(const std::map<std::string, std::string>& settings) {
  std::string area(nvarea::kAreaSize, 'x');
  auto* bytes = reinterpret_cast<std::uint8_t*>(area.data());
  char* payload = area.data() + nvarea::kHeaderSize;
  std::size_t len = 0;
  for (const auto& [k, v] : settings) len = nvarea::append_entry(payload, len, nvarea::kPayloadCapacity, k, v);
  payload[len++] = '\0';
  nvarea::seal(bytes, len);
  return area;
}

// Sets through the store and into the model; "" removes.
void set_both(std::map<std::string, std::string>& model, const std::string& key, const std::string& value) {
  ASSERT_EQ(zeloNvramConfig_set(key.c_str(), value.c_str()), 0) << key;
  if (value.empty()) model.erase(key);
  else model[key] = value;
}

TEST(NvramStore, SaveAfterManySetsIsAFreshSealOfTheSameSettings) {
  TempRouter r;
  std::map<std::string, std::string> model;
  nvram::for_each([](std::string_view k, std::string_view v, void* m) {
    (*static_cast<std::map<std::string, std::string>*>(m))[std::string(k)] = std::string(v);
  }, &model);
  // Inserts before, between and after existing keys, replacements that
  // grow and shrink, removals, and a long value that goes again, so each
  // slot is written after holding a longer area.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"m", "1"},          {"a", "first"},   {"z", "last"},       {"long", std::string(20000, 'L')},
      {"m", "grown value"}, {"a", ""},        {"long", "short"},   {"b", "2"},
      {"long", ""},         {"m", "m"},       {"zz", "after z"},   {"0", "before all"},
      {"z", ""},            {"upnp_portmap_entry", "1"},            {"upnp_portmap_entry", "0"}};
  for (const auto& [k, v] : steps) {
    set_both(model, k, v);
    for (const auto& [mk, mv] : model) ASSERT_EQ(zeloNvramConfig_get(mk.c_str()), mv) << "after " << k;
  }
  for (int n : {0, 1}) EXPECT_EQ(stray_tail_bytes(running_slot(r, n)), 0u) << "slot " << n;
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string committed = r.read_file(nvram::kCommittedPath);
  EXPECT_NE(nvarea::validate(reinterpret_cast<const std::uint8_t*>(committed.data())), 0u);
  EXPECT_TRUE(committed == sealed_area(model)) << "committed area differs from a fresh seal";
  reboot_store(r);
  for (const auto& [k, v] : model) EXPECT_EQ(zeloNvramConfig_get(k.c_str()), v) << k;
}

// Another process's sets reach a writer whose own cache is older, and the
// writer's sets reach the other one, in every order of the two.
TEST(NvramStore, SetsFromTwoProcessesInterleavedAreAllSeen) {
  TempRouter r;
  zeloNvramConfig_set("p0", "start");
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  constexpr int kRounds = 6;
  pid_t pid = fork();
  if (pid == 0) {
    int bad = 0;
    char c;
    for (int i = 0; i < kRounds; ++i) {
      if (read(to_child[0], &c, 1) != 1) _exit(90);
      // Round i: the parent has set "p<i>"; this set comes from a cache
      // that has not seen it yet.
      zeloNvramConfig_set(("c" + std::to_string(i)).c_str(), std::to_string(i).c_str());
      bad += std::string(zeloNvramConfig_get(("p" + std::to_string(i)).c_str())) != std::to_string(i);
      if (i % 2 == 1) zeloNvramConfig_set("shared", ("child " + std::to_string(i)).c_str());
      if (write(to_parent[1], "c", 1) != 1) _exit(91);
    }
    _exit(bad);
  }
  char c;
  for (int i = 0; i < kRounds; ++i) {
    zeloNvramConfig_set(("p" + std::to_string(i)).c_str(), std::to_string(i).c_str());
    ASSERT_EQ(write(to_child[1], "p", 1), 1);
    ASSERT_EQ(read(to_parent[0], &c, 1), 1);
    // Every other round the parent sets before it reads: its cache is
    // behind the child's sets when it writes.
    if (i % 2 == 0) zeloNvramConfig_set("shared", ("parent " + std::to_string(i)).c_str());
    for (int k = 0; k <= i; ++k) {
      EXPECT_STREQ(zeloNvramConfig_get(("c" + std::to_string(k)).c_str()), std::to_string(k).c_str()) << i;
      EXPECT_STREQ(zeloNvramConfig_get(("p" + std::to_string(k)).c_str()), std::to_string(k).c_str()) << i;
    }
    std::string shared = zeloNvramConfig_get("shared");
    EXPECT_EQ(shared, i % 2 == 0 ? "parent " + std::to_string(i) : "child " + std::to_string(i)) << i;
  }
  EXPECT_EQ(wait_child(pid), 0) << "the child missed sets of the parent";
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);
}

// A writer killed while it wrote the inactive slot leaves stray bytes past
// any payload and the length field at the whole slot; the next set there
// clears them.
TEST(NvramStore, SlotLeftByAKilledWriterIsClearedByTheNextSet) {
  TempRouter r;
  std::map<std::string, std::string> model;
  set_both(model, "a", "1");
  set_both(model, "b", "2");
  std::string file = r.read_file(nvram::kRunningPath);
  std::uint32_t active = 0;
  std::memcpy(&active, file.data() + 8, 4);
  std::size_t inactive = kSlotOffset + (active ^ 1u) * nvarea::kAreaSize;
  for (std::size_t i = nvarea::kHeaderSize; i < nvarea::kAreaSize; i += 997) file[inactive + i] = 'G';
  nvarea::store_le32(reinterpret_cast<std::uint8_t*>(file.data()) + inactive + 8,
                     static_cast<std::uint32_t>(nvarea::kPayloadCapacity));
  r.write_file(nvram::kRunningPath, file);
  set_both(model, "c", "3");
  for (int n : {0, 1}) EXPECT_EQ(stray_tail_bytes(running_slot(r, n)), 0u) << "slot " << n;
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  EXPECT_TRUE(r.read_file(nvram::kCommittedPath) == sealed_area(model));
}

// A writer killed in the middle of saves never leaves a torn committed area.
TEST(NvramStore, SaveIsAtomicWhenTheWriterIsKilled) {
  TempRouter r;
  zeloNvramConfig_set("marker", "initial");
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  for (int round = 0; round < 12; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0;; ++i) {
        // Each state is self-consistent: every key carries the same round tag.
        std::string tag = std::to_string(i);
        for (int k = 0; k < 8; ++k)
          zeloNvramConfig_set(("k" + std::to_string(k)).c_str(), (tag + std::string(3000, 'a' + k)).c_str());
        zeloNvramConfig_set("marker", tag.c_str());
        zeloNvramConfig_save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string area = r.read_file(nvram::kCommittedPath);
    ASSERT_EQ(area.size(), nvarea::kAreaSize);
    ASSERT_NE(nvarea::validate(reinterpret_cast<const std::uint8_t*>(area.data())), 0u) << "round " << round;
    // The running store the killed writer left behind still reads.
    nvram::reset_process_state();
    EXPECT_NE(zeloNvramConfig_get("marker")[0], '\0');
    reboot_store(r);
    std::string marker = zeloNvramConfig_get("marker");
    if (marker != "initial") {
      for (int k = 0; k < 8; ++k)
        EXPECT_EQ(zeloNvramConfig_get(("k" + std::to_string(k)).c_str()),
                  marker + std::string(3000, static_cast<char>('a' + k)));
    }
  }
}

// The settings as a walk of the whole store lists them.
std::map<std::string, std::string> store_walk() {
  std::map<std::string, std::string> seen;
  nvram::for_each(
      [](std::string_view k, std::string_view v, void* ctx) {
        (*static_cast<std::map<std::string, std::string>*>(ctx))[std::string(k)] = std::string(v);
      },
      &seen);
  return seen;
}

// Keys that sort next to each other and share prefixes, set and removed at
// random with lookups in between, so that remembered positions go stale.
std::string random_key(std::minstd_rand& rng) {
  static constexpr const char* kPrefixes[] = {"wla_", "wlg_", "wla_temp_", "a", "zz_", "wan_ip"};
  return std::string(kPrefixes[rng() % std::size(kPrefixes)]) + std::to_string(rng() % 60);
}

void churn(std::minstd_rand& rng, int steps, std::map<std::string, std::string>* model) {
  for (int i = 0; i < steps; ++i) {
    std::string key = random_key(rng);
    std::string value = rng() % 3 == 0 ? "" : std::to_string(rng());
    ASSERT_EQ(zeloNvramConfig_set(key.c_str(), value.c_str()), 0) << key;
    if (model == nullptr) continue;
    if (value.empty()) model->erase(key);
    else (*model)[key] = value;
    std::string probe = random_key(rng);
    auto it = model->find(probe);
    ASSERT_STREQ(zeloNvramConfig_get(probe.c_str()), it == model->end() ? "" : it->second.c_str()) << probe;
  }
}

// Every key of the universe, set or not, reads what the model holds.
void expect_lookups_match(const std::map<std::string, std::string>& model) {
  EXPECT_EQ(store_walk(), model);
  std::minstd_rand every(7);
  for (int i = 0; i < 2000; ++i) {
    std::string key = random_key(every);
    auto it = model.find(key);
    EXPECT_STREQ(zeloNvramConfig_get(key.c_str()), it == model.end() ? "" : it->second.c_str()) << key;
  }
  for (const auto& [k, v] : model) EXPECT_EQ(zeloNvramConfig_get(k.c_str()), v) << k;
}

TEST(NvramStore, LookupsAgreeWithTheWholeStoreAfterSetsHereAndInAnotherProcess) {
  TempRouter r;
  std::map<std::string, std::string> model = store_walk();
  std::minstd_rand rng(1);
  churn(rng, 1500, &model);
  expect_lookups_match(model);

  // Another process removes and adds keys around the ones this one has
  // looked up; the same seed replays its sets into the model.
  pid_t pid = fork();
  if (pid == 0) {
    std::minstd_rand child(2);
    churn(child, 400, nullptr);
    _exit(0);
  }
  ASSERT_EQ(wait_child(pid), 0);
  set_both(model, "eq", "v=w");
  EXPECT_STREQ(zeloNvramConfig_get("eq=v"), "") << "a key ends at the first '='";
  std::minstd_rand replay(2);
  for (int i = 0; i < 400; ++i) {
    std::string key = random_key(replay);
    std::string value = replay() % 3 == 0 ? "" : std::to_string(replay());
    if (value.empty()) model.erase(key);
    else model[key] = value;
  }
  expect_lookups_match(model);
}

}  // namespace
