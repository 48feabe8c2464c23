/*
 * Tests state that is kept for the length of one request. OncePerRequest lets a check through once
 * per RequestScope and every time outside one; the other tests pin the visible result for
 * settings, ARP text and the event log. A request lasts as long as its block, so the braces set
 * the order of events. Files are changed between scopes, and the next scope must see the change.
 */
#include "request_epoch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "arp_table.h"
#include "router_fixture.h"
#include "sim_events.h"

namespace {

TEST(RequestEpoch, ACheckIsDueOnceARequestAndAlwaysOutsideOne) {
  OncePerRequest check;
  EXPECT_TRUE(check.due());
  EXPECT_TRUE(check.due()) << "no request: every time";
  {
    RequestScope request;
    EXPECT_TRUE(check.due());
    EXPECT_FALSE(check.due());
    {
      RequestScope inner;
      // Entering the inner request makes the check forget the outer one, so it comes due once more
      // after the inner block ends. Repeating a check costs a little work, while skipping it could
      // leave old data in use.
      EXPECT_TRUE(check.due()) << "a request of its own";
    }
    EXPECT_TRUE(check.due()) << "the outer request again";
    EXPECT_FALSE(check.due());
  }
  {
    RequestScope next;
    EXPECT_TRUE(check.due());
  }
  EXPECT_TRUE(check.due());
  EXPECT_TRUE(check.due());
}

std::string setting(const char* name) {
  char value[64];
  // The result can be ignored because a name that is not found leaves an empty string in value.
  sim_setting(name, value, sizeof value);
  return value;
}

std::string arp_text() {
  std::string_view text;
  // The view is copied at once, so a later read cannot change text already returned. "(none)"
  // keeps a failed read apart from an empty table.
  return platform_arp_table_text(&text) ? std::string(text) : "(none)";
}

// Each kept copy: a change between two requests is seen by the second, and
// a process without requests sees every change.
TEST(RequestEpoch, ChangesBetweenRequestsAreSeenByTheNext) {
  TempRouter r;
  auto line = [](char n) { return std::string("10.0.0.") + n + " 0x1 0x2 02:00:00:00:00:0" + n + " * eth0\n"; };
  struct Kept {
    const char* what;
    std::function<void(char)> change;
    std::function<std::string()> read;
    std::function<std::string(char)> expected;
  } kept[] = {
      {"settings", [&](char n) { r.write_file("/sim/settings", std::string("probe=") + n + "\n"); },
       [] { return setting("probe"); }, [](char n) { return std::string(1, n); }},
      {"kernel ARP table", [&](char n) { r.write_file("/proc/net/arp", "IP address\n" + line(n)); }, arp_text,
       [&](char n) { return "IP address\n" + line(n); }},
      {"sim ARP cache", [&](char n) { r.write_file("/sim/arp.tbl", std::string("10.0.0.") + n + " aa:bb:cc:dd:ee:0" + n + "\n"); },
       [] {
         std::string text = arp_text();
         return text.substr(text.find('\n') + 1);
       },
       [](char n) {
         return std::string("10.0.0.") + n + "         0x1         0x2         aa:bb:cc:dd:ee:0" + n +
                "     *        br0\n";
       }},
  };
  // The rows share one router. The ARP cache row therefore runs with /proc/net/arp still present
  // from the row before, and expects only the entry from /sim/arp.tbl.
  for (const auto& k : kept) {
    k.change('1');
    {
      RequestScope request;
      EXPECT_EQ(k.read(), k.expected('1')) << k.what;
    }
    k.change('2');
    {
      RequestScope request;
      EXPECT_EQ(k.read(), k.expected('2')) << k.what << ": the next request";
      EXPECT_EQ(k.read(), k.expected('2')) << k.what;
    }
    k.change('3');
    EXPECT_EQ(k.read(), k.expected('3')) << k.what << ": outside a request";
    // A second change outside a request shows that the read just before it left no copy behind to
    // be served again.
    k.change('4');
    EXPECT_EQ(k.read(), k.expected('4')) << k.what << ": outside a request";
  }
}

// The log's identity is checked once a request: a log replaced or removed
// between requests gets the next request's events, and one request's many
// events all arrive, in order.
TEST(RequestEpoch, EventLogFollowsItsPathBetweenRequests) {
  TempRouter r;
  {
    RequestScope request;
    sim_event("first");
  }
  r.write_file("/sim/events.new", "kept\n");
  // The rename puts a different file under the same path, so a descriptor still open on the old
  // log would write to a file no longer reachable there. "first" goes away with the old file and
  // is not in the expected text.
  std::rename(r.path("/sim/events.new").c_str(), r.path("/sim/events.log").c_str());
  std::string expected = "kept\n";
  {
    RequestScope request;
    for (int i = 0; i < 40; ++i) {
      sim_event("event %d", i);
      expected += "event " + std::to_string(i) + "\n";
    }
  }
  EXPECT_EQ(r.events(), expected);
  std::remove(r.path("/sim/events.log").c_str());
  {
    RequestScope request;
    sim_event("after removal");
  }
  EXPECT_EQ(r.events(), "after removal\n");
}

}  // namespace
