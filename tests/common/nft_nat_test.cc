// The nftables form of the NAT rules, in a network namespace of the test's
// own: what it installs, what a deletion removes, and what it leaves alone.
#include "nft_nat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "netns.h"
#include "router_fixture.h"

namespace {

// Runs each test in a network namespace of its own, so the tests start without rules from each
// other or from the host. SetUp creates the namespace and enters it, which is why the nft_nat
// calls in the test bodies act there.
class NftNat : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = netns_unavailable();
    // The skip returns from SetUp with both pointers still null. TearDown runs all the same, and
    // resetting a null pointer does nothing.
    if (!why.empty()) GTEST_SKIP() << why;
    ns_ = std::make_unique<TestNetns>("nat");
    ASSERT_TRUE(ns_->ok());
    inside_ = std::make_unique<InNetns>(*ns_);
    ASSERT_TRUE(inside_->ok());
  }
  void TearDown() override {
    // Leave the namespace before the object that owns it is destroyed.
    inside_.reset();
    ns_.reset();
  }

  // The nft tool's view of the namespace's whole ruleset.
  std::string ruleset() const {
    std::string out;
    ns_->exec({"nft", "list", "ruleset"}, &out);
    return out;
  }
  // The whole command is one argument, so nft itself splits it at the semicolons and one call can
  // make a table, a chain and a rule.
  int nft(const std::string& command) const {
    std::string out;
    return ns_->exec({"nft", command}, &out);
  }
  static int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  TempRouter router_;  // the store the default WAN interface comes from
  std::unique_ptr<TestNetns> ns_;
  std::unique_ptr<InNetns> inside_;
};

TEST_F(NftNat, MakingTheTableTwiceChangesNothing) {
  // With no mapping to delete this returns 0, but it still leaves the base table behind, which is
  // what the test is after.
  ASSERT_EQ(nft_nat::remove_all_rules(), 0);
  std::string first = ruleset();
  ASSERT_EQ(nft_nat::remove_all_rules(), 0);
  EXPECT_EQ(ruleset(), first);
  // A second setup that appended instead of recreating would show up as a second jump or drop
  // rule.
  EXPECT_EQ(occurrences(first, "jump upnp_dnat"), 1);
  EXPECT_EQ(occurrences(first, "iifname @wan_ifs drop"), 1);
  EXPECT_NE(first.find("elements = { \"eth0\" }"), std::string::npos) << first;
}

TEST_F(NftNat, EachMappingGetsTaggedDnatAndAcceptRules) {
  int tcp = nft_nat::add_rule("8080", "8080", "192.168.1.20", "80", "tcp");
  int udp = nft_nat::add_rule("9090", "9090", "192.168.1.20", "9091", "udp");
  ASSERT_GT(tcp, 0);
  ASSERT_GT(udp, tcp);
  std::string rules = ruleset();
  EXPECT_NE(rules.find("iifname @wan_ifs tcp dport 8080 dnat to 192.168.1.20:80 comment \"upnp-id " +
                       std::to_string(tcp) + "\""),
            std::string::npos)
      << rules;
  // The accept rule sees the packet after translation, so it matches the inner host and port 9091,
  // not the outer port 9090. The ct status match limits it to connections that a dnat rule
  // redirected.
  EXPECT_NE(rules.find("iifname @wan_ifs ip daddr 192.168.1.20 udp dport 9091 ct status dnat accept comment "
                       "\"upnp-id " + std::to_string(udp) + "\""),
            std::string::npos)
      << rules;
  EXPECT_EQ(nft_nat::count_rules(8080, "tcp"), 1);
  EXPECT_EQ(nft_nat::count_rules(8080, "udp"), 0);
  EXPECT_GT(nft_nat::add_rule("7000", "7010", "192.168.1.21", "7000", "tcp"), udp);
  EXPECT_NE(ruleset().find("tcp dport 7000-7010 dnat to 192.168.1.21:7000"), std::string::npos);
  // A range whose end lies below its start is refused with a negative result instead of an
  // identifier.
  EXPECT_LT(nft_nat::add_rule("7010", "7000", "192.168.1.21", "7000", "tcp"), 0);
}

TEST_F(NftNat, DeletionRemovesOnlyItsOwnRules) {
  int keep = nft_nat::add_rule("8080", "8080", "192.168.1.20", "80", "tcp");
  int gone = nft_nat::add_rule("8081", "8081", "192.168.1.20", "81", "tcp");
  // Rules someone else made: another table, and an untagged rule in ours.
  ASSERT_EQ(nft("add table ip other; add chain ip other c; add rule ip other c tcp dport 22 accept"), 0);
  ASSERT_EQ(nft("add rule ip router_nat upnp_dnat tcp dport 1 counter"), 0);

  EXPECT_EQ(nft_nat::remove_rule(gone), 1);
  // An identifier that is already gone, or was never handed out, counts as zero removals and not
  // as an error.
  EXPECT_EQ(nft_nat::remove_rule(gone), 0);
  EXPECT_EQ(nft_nat::remove_rule(9999), 0);
  std::string rules = ruleset();
  EXPECT_EQ(rules.find("\"upnp-id " + std::to_string(gone) + "\""), std::string::npos) << rules;
  // Two, because the dnat rule and the accept rule of one mapping carry the same tag.
  EXPECT_EQ(occurrences(rules, "\"upnp-id " + std::to_string(keep) + "\""), 2) << rules;

  // The result counts mappings, not rules: the one left has two rules and gives 1.
  EXPECT_EQ(nft_nat::remove_all_rules(), 1);
  rules = ruleset();
  EXPECT_EQ(rules.find("upnp-id"), std::string::npos) << rules;
  EXPECT_NE(rules.find("tcp dport 1 counter"), std::string::npos) << rules;
  EXPECT_NE(rules.find("tcp dport 22 accept"), std::string::npos) << rules;
}

TEST_F(NftNat, IdentifiersAreNeverReusedAndSkipTheNoRuleValue) {
  int first = nft_nat::add_rule("8080", "8080", "192.168.1.20", "80", "tcp");
  ASSERT_EQ(nft_nat::remove_rule(first), 1);
  int second = nft_nat::add_rule("8080", "8080", "192.168.1.20", "80", "tcp");
  EXPECT_GT(second, first);
  ASSERT_EQ(nft_nat::remove_all_rules(), 1);
  EXPECT_GT(nft_nat::add_rule("8080", "8080", "192.168.1.20", "80", "tcp"), second);

  // The last identifier lives in the ruleset as a set element, so the test can seed it. After 5353
  // the next number would be 5354, which is skipped, so the new mapping gets 5355.
  ASSERT_EQ(nft("flush set ip router_nat last_id; add element ip router_nat last_id { 5353 }"), 0);
  EXPECT_EQ(nft_nat::add_rule("8082", "8082", "192.168.1.20", "82", "tcp"), 5355);
}

TEST_F(NftNat, WanHooksAndMasqueradeFollowTheCalls) {
  ASSERT_EQ(nft_nat::masquerading(), 1);  // a new table has NAT on
  EXPECT_EQ(nft_nat::set_masquerade(false), 0);
  EXPECT_EQ(nft_nat::masquerading(), 0);
  EXPECT_EQ(nft_nat::set_masquerade(true), 0);
  EXPECT_EQ(nft_nat::masquerading(), 1);

  // A null name empties the interface set, and a later name becomes its only element.
  EXPECT_EQ(nft_nat::wan_hook(nullptr), 0);
  EXPECT_EQ(ruleset().find("\"eth0\""), std::string::npos);
  EXPECT_EQ(nft_nat::wan_hook("ppp0"), 0);
  EXPECT_NE(ruleset().find("elements = { \"ppp0\" }"), std::string::npos);
  // Refused are an empty name, a space, a quote that would end the string inside the nft command,
  // and 16 characters, one more than a Linux interface name can hold.
  for (const char* bad : {"", "a b", "eth0\"; flush ruleset", "sixteen-letters0"})
    EXPECT_EQ(nft_nat::wan_hook(bad), -1) << bad;
}

}  // namespace
