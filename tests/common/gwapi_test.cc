#include "gwapi.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
