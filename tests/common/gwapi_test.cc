#include "gwapi.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "program_run.h"
#include "router_fixture.h"
#include "shared_mutex.h"

namespace {

int add_rule(const char* ext, const char* client, const char* internal, const char* proto) {
  char a0[] = "ruleadd";
  std::string e1 = ext, e2 = ext, c = client, i = internal, p = proto;
  char* argv[] = {a0, e1.data(), e2.data(), c.data(), i.data(), p.data()};
  return gwApi_natRuleAddForUpnp(6, argv);
}

int del_rule(int id) {
  char a0[] = "ruledel";
  std::string text = std::to_string(id);
  char* argv[] = {a0, text.data()};
  return gwApi_natRuleDel(2, argv);
}

TEST(GwApi, RulesGetUniqueIdentifiersAndAreDeletedById) {
  TempRouter r;
  int a = add_rule("8080", "192.168.1.10", "80", "tcp");
  int b = add_rule("5353", "192.168.1.11", "53", "udp");
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(del_rule(a), 1);
  EXPECT_EQ(del_rule(a), 0) << "already gone";
  int c = add_rule("8081", "192.168.1.12", "81", "tcp");
  EXPECT_NE(c, b);
  std::string state = r.read_file(kSimNatState);
  EXPECT_NE(state.find("rule " + std::to_string(b) + " 5353 5353 192.168.1.11 53 udp"), std::string::npos);
  EXPECT_EQ(state.find("rule " + std::to_string(a) + " "), std::string::npos);
}

TEST(GwApi, MalformedRulesInstallNothing) {
  TempRouter r;
  EXPECT_LT(add_rule("0", "192.168.1.10", "80", "tcp"), 0);
  EXPECT_LT(add_rule("80", "not-an-ip", "80", "tcp"), 0);
  EXPECT_LT(add_rule("80", "192.168.1.10", "80", "icmp"), 0);
  EXPECT_LT(add_rule("80 81", "192.168.1.10", "80", "tcp"), 0);
  EXPECT_EQ(r.read_file(kSimNatState).find("rule "), std::string::npos);
  char* none[] = {nullptr, nullptr};
  EXPECT_EQ(gwApi_natRuleDel(2, none), 0);
}

TEST(GwApi, NatStateFollowsEnableDisableAndTheSimSetting) {
  TempRouter r;
  int enabled = -1;
  EXPECT_EQ(gwApi_NatIsEnabled(&enabled), 1);
  EXPECT_NE(enabled, 0);
  gwApi_natDisable();
  gwApi_natUnhook(nullptr);
  EXPECT_EQ(gwApi_NatIsEnabled(&enabled), 1);
  EXPECT_EQ(enabled, 0);
  gwApi_natEnable();
  r.write_file("/sim/settings", "nat_enabled=0\n");
  EXPECT_EQ(gwApi_NatIsEnabled(&enabled), 1);
  EXPECT_EQ(enabled, 0);
  EXPECT_NE(r.events().find("call gwApi_natDisable"), std::string::npos);
}

// Without CAP_NET_ADMIN, so that even a guard that let the call through
// could not change this machine's rules.
void drop_net_admin() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  syscall(SYS_capget, &header, data);
  data[0].effective &= ~(1u << CAP_NET_ADMIN);
  data[0].permitted &= ~(1u << CAP_NET_ADMIN);
  data[0].inheritable &= ~(1u << CAP_NET_ADMIN);
  syscall(SYS_capset, &header, data);
  prctl(PR_CAPBSET_DROP, CAP_NET_ADMIN, 0, 0, 0);
}

TEST(GwApi, NftablesIsRefusedInTheMachinesOwnNetworkNamespace) {
  TempRouter r;
  r.write_file("/sim/settings", "nat=nftables\n");
  pid_t child = fork();
  if (child == 0) {
    drop_net_admin();
    bool refused = add_rule("8080", "192.168.1.10", "80", "tcp") < 0 && del_rule(1) == 0 &&
                   gwApi_natRuleFlushForUpnp() < 0;
    _exit(refused ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string events = r.events();
  for (const char* call : {"gwApi_natRuleAddForUpnp", "gwApi_natRuleDel", "gwApi_natRuleFlushForUpnp"})
    EXPECT_NE(events.find(std::string("denied ") + call + ": nat=nftables outside a router network namespace"),
              std::string::npos)
        << events;
  EXPECT_EQ(r.read_file(kSimNatState).find("rule "), std::string::npos);
}

TEST(GwApi, FlushRemovesEveryRuleAndKeepsCounting) {
  TempRouter r;
  ASSERT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 1);
  ASSERT_EQ(add_rule("9090", "192.168.1.10", "90", "udp"), 2);
  EXPECT_EQ(gwApi_natRuleFlushForUpnp(), 2);
  EXPECT_EQ(r.read_file(kSimNatState).find("rule "), std::string::npos);
  EXPECT_EQ(gwApi_natRuleFlushForUpnp(), 0);
  EXPECT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 3);
}

// A change writes only from where the new text differs from the old: after
// every kind of change the file holds exactly the new text, whether it grew,
// got shorter, lost its end or stayed the same.
TEST(GwApi, StateFileHoldsExactlyTheNewTextAfterEveryChange) {
  TempRouter r;
  const std::string r1 = "rule 1 8080 8080 192.168.1.10 80 tcp\n", r2 = "rule 2 8081 8081 192.168.1.10 81 tcp\n",
                    r3 = "rule 3 8082 8082 192.168.1.10 82 tcp\n";
  const std::vector<std::tuple<const char*, std::function<int()>, std::string>> steps = {
      {"a rule", [] { return add_rule("8080", "192.168.1.10", "80", "tcp"); }, "next 2\n" + r1},
      {"the only rule deleted", [] { return del_rule(1); }, "next 2\n"},
      {"a rule again", [] { return add_rule("8081", "192.168.1.10", "81", "tcp"); }, "next 3\n" + r2},
      {"a second rule", [] { return add_rule("8082", "192.168.1.10", "82", "tcp"); }, "next 4\n" + r2 + r3},
      {"a flag", [] { return gwApi_natLanHook("br0"); }, "next 4\n" + r2 + r3 + "flag lan_hook br0\n"},
      {"the first rule deleted", [] { return del_rule(2); }, "next 4\n" + r3 + "flag lan_hook br0\n"},
      {"a shorter flag", [] { return gwApi_natLanHook("b"); }, "next 4\n" + r3 + "flag lan_hook b\n"},
      {"the same flag", [] { return gwApi_natLanHook("b"); }, "next 4\n" + r3 + "flag lan_hook b\n"},
      {"the last rule deleted", [] { return del_rule(3); }, "next 4\nflag lan_hook b\n"},
  };
  for (const auto& [what, change, text] : steps) {
    EXPECT_GE(change(), 0) << what;
    ASSERT_EQ(r.read_file(kSimNatState), text) << what;
  }
}

// The backend keeps the state file open and what it last wrote: a state
// file changed by another process, changed in place to other text of the
// same length, replaced or removed between two calls is read again.
TEST(GwApi, StateChangedBetweenCallsIsReadAgain) {
  TempRouter r;
  ASSERT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(add_rule("8081", "192.168.1.10", "81", "tcp") == 2 ? 0 : 1);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(add_rule("8082", "192.168.1.10", "82", "tcp"), 3);
  EXPECT_EQ(r.read_file(kSimNatState),
            "next 4\nrule 1 8080 8080 192.168.1.10 80 tcp\nrule 2 8081 8081 192.168.1.10 81 tcp\n"
            "rule 3 8082 8082 192.168.1.10 82 tcp\n");

  // Same length as what the backend wrote, and most likely the same time.
  r.write_file(kSimNatState, "next 7\nrule 6 8080 8080 192.168.1.10 80 tcp\nrule 5 8081 8081 192.168.1.10 81 tcp\n"
                             "rule 4 8082 8082 192.168.1.10 82 tcp\n");
  EXPECT_EQ(del_rule(5), 1);
  EXPECT_EQ(r.read_file(kSimNatState),
            "next 7\nrule 6 8080 8080 192.168.1.10 80 tcp\nrule 4 8082 8082 192.168.1.10 82 tcp\n");

  const std::string state = r.path(kSimNatState);
  r.write_file("/sim/nat.state.new", "next 20\nflag nat_enabled 0\n");
  std::filesystem::rename(state + ".new", state);
  EXPECT_EQ(del_rule(6), 0) << "not in the new file";
  int enabled = -1;
  EXPECT_EQ(gwApi_NatIsEnabled(&enabled), 1);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 20);

  ASSERT_EQ(std::remove(state.c_str()), 0);
  EXPECT_EQ(add_rule("9090", "192.168.1.11", "90", "udp"), 1);
  EXPECT_EQ(r.read_file(kSimNatState), "next 2\nrule 1 9090 9090 192.168.1.11 90 udp\n");
}

// The lock the library's users share (SharedMutex beside the state file).

std::vector<int> rule_ids(const std::string& state) {
  std::vector<int> ids;
  std::istringstream in(state);
  std::string word;
  int id = 0;
  while (in >> word)
    if (word == "rule" && in >> id) ids.push_back(id);
  return ids;
}

// Exit code of child; -1 when it has not ended within a minute (it is then
// killed): a lock that nobody gives back.
int exit_code_within_a_minute(pid_t child) { return exit_status_within(child, 60000); }

constexpr int kAddsEach = 500;

// Both children start once the parent closes go; each writes the ids it got
// to ids. The parent has the lock file open already: the children's copy
// of its descriptor must not make the fallback's flock a shared one.
pid_t adding_child(const int (&go)[2], const int (&ids)[2]) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  close(go[1]);
  close(ids[0]);
  char start;
  if (read(go[0], &start, 1) != 0) _exit(2);
  std::vector<int> got;
  for (int i = 0; i < kAddsEach; ++i) got.push_back(add_rule(std::to_string(1000 + i).c_str(), "192.168.1.10", "80",
                                                              "tcp"));
  auto bytes = static_cast<ssize_t>(got.size() * sizeof got[0]);
  _exit(write(ids[1], got.data(), static_cast<std::size_t>(bytes)) == bytes ? 0 : 3);
}

TEST(GwApiLock, TwoProcessesAddingAtOnceLoseNoRuleWithTheMutexAndTheFallback) {
  for (bool fallback : {false, true}) {
    SCOPED_TRACE(fallback ? "flock fallback" : "mutex");
    TempRouter r;
    SharedMutex::force_file_lock(fallback);
    ASSERT_EQ(add_rule("999", "192.168.1.10", "80", "tcp"), 1);
    SharedMutex::force_file_lock(false);
    EXPECT_EQ(SharedMutex(kSimNatLock).uses_mutex(), !fallback && robust_mutex_available());
    int go[2], ids[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(ids), 0);
    pid_t children[] = {adding_child(go, ids), adding_child(go, ids)};
    close(go[0]);
    close(ids[1]);
    close(go[1]);
    std::vector<int> got(2 * kAddsEach);
    std::size_t bytes = got.size() * sizeof got[0];
    for (std::size_t at = 0; at < bytes;) {
      ssize_t n = read(ids[0], reinterpret_cast<char*>(got.data()) + at, bytes - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    close(ids[0]);
    for (pid_t child : children) EXPECT_EQ(exit_code_within_a_minute(child), 0);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "an id handed out twice";
    EXPECT_GT(got.front(), 1);
    std::vector<int> kept = rule_ids(r.read_file(kSimNatState));
    EXPECT_EQ(kept.size(), got.size() + 1) << "rules lost";
    std::sort(kept.begin(), kept.end());
    got.insert(got.begin(), 1);
    EXPECT_EQ(kept, got);
  }
}

// A holder killed while it holds the lock, after it changed the state file:
// the next caller gets the lock (within a minute, or the test fails) and
// works from what the file holds.
TEST(GwApiLock, HolderKilledWhileHoldingTheLockBlocksNobody) {
  if (!robust_mutex_available()) GTEST_SKIP() << "no robust futexes here; the fallback's flock dies with its holder";
  TempRouter r;
  ASSERT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 1);
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    SharedMutex lock(kSimNatLock);
    if (lock.lock() != SharedMutex::Taken::kYes) _exit(2);
    r.write_file(kSimNatState, "next 40\nrule 1 8080 8080 192.168.1.10 80 tcp\nrule 39 9");
    if (write(held[1], "h", 1) != 1) _exit(3);
    for (;;) pause();
  }
  char h = 0;
  ASSERT_EQ(read(held[0], &h, 1), 1);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  pid_t next = fork();
  ASSERT_GE(next, 0);
  if (next == 0) _exit(add_rule("8081", "192.168.1.10", "81", "tcp") == 40 ? 0 : 1);
  EXPECT_EQ(exit_code_within_a_minute(next), 0);
  EXPECT_EQ(add_rule("8082", "192.168.1.10", "82", "tcp"), 41);
  EXPECT_EQ(rule_ids(r.read_file(kSimNatState)), (std::vector<int>{1, 39, 40, 41}));
}

// A lock file that a tool removed or damaged between two calls is laid out
// afresh: the call works, and the file is a lock again.
TEST(GwApiLock, LockFileRemovedOrDamagedBetweenCallsIsLaidOutAfresh) {
  TempRouter r;
  ASSERT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), 1);
  const std::string lock = r.path(kSimNatLock);
  const auto laid_out_size = std::filesystem::file_size(lock);
  const std::vector<std::pair<const char*, std::function<void()>>> damages = {
      {"removed", [&] { std::filesystem::remove(lock); }},
      {"emptied", [&] { r.write_file(kSimNatLock, ""); }},
      {"cut short", [&] { std::filesystem::resize_file(lock, laid_out_size / 2); }},
      {"grown", [&] { std::filesystem::resize_file(lock, laid_out_size + 4096); }},
      {"overwritten", [&] { r.write_file(kSimNatLock, std::string(laid_out_size, 'x')); }},
  };
  int id = 1;
  for (const auto& [what, damage] : damages) {
    damage();
    EXPECT_EQ(add_rule("8080", "192.168.1.10", "80", "tcp"), ++id) << what;
    EXPECT_EQ(std::filesystem::file_size(lock), laid_out_size) << what;
    EXPECT_EQ(SharedMutex(kSimNatLock).uses_mutex(), robust_mutex_available()) << what;
  }
}

}  // namespace
