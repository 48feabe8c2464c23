#include "gwapi.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "router_fixture.h"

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

}  // namespace
