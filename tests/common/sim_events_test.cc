#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "router_fixture.h"
#include "request_epoch.h"
#include "sim_events.h"
#include "trace.h"

namespace {

// Whatever is done to the log between events (emptied in place, removed,
// replaced), every later event is in the file the path names.
TEST(SimEvents, EveryEventReachesTheLogThePathNames) {
  TempRouter r;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::string after;
  } steps[] = {
      {"emptied in place", [&] { r.write_file("/sim/events.log", ""); }, "one\n"},
      {"removed", [&] { std::remove(r.path("/sim/events.log").c_str()); }, "one\n"},
      {"replaced",
       [&] {
         r.write_file("/sim/events.new", "kept\n");
         std::rename(r.path("/sim/events.new").c_str(), r.path("/sim/events.log").c_str());
       },
       "kept\none\n"},
  };
  for (const auto& step : steps) {
    sim_event("zero");
    step.change();
    sim_event("one");
    EXPECT_EQ(r.events(), step.after) << step.what;
  }
  auto other = std::make_unique<TempRouter>();
  sim_event("elsewhere");
  EXPECT_EQ(other->events(), "elsewhere\n") << "another router root";
  other.reset();
  EXPECT_EQ(r.events(), "kept\none\n");
}

TEST(SimEvents, ParentAndChildLinesStayWhole) {
  TempRouter r;
  sim_event("before");
  pid_t child = fork();
  if (child == 0) {
    for (int i = 0; i < 200; ++i) sim_event("child %d", i);
    _exit(0);
  }
  for (int i = 0; i < 200; ++i) sim_event("parent %d", i);
  waitpid(child, nullptr, 0);
  std::string log = r.events();
  int lines = 0;
  for (std::size_t start = 0, end; (end = log.find('\n', start)) != std::string::npos; start = end + 1, ++lines) {
    std::string line = log.substr(start, end - start);
    EXPECT_TRUE(line == "before" || line.rfind("child ", 0) == 0 || line.rfind("parent ", 0) == 0) << line;
  }
  EXPECT_EQ(lines, 401);
}


// A line put together by the caller and one formatted here end up alike:
// one line each, cut to the same length.
TEST(SimEvents, ReadyLinesAndFormattedLinesAreWrittenAlike) {
  TempRouter r;
  const std::string broken = "a\nb\rc";
  const std::string longest(1022, 'x');
  sim_event("%s", broken.c_str());
  sim_event("%s%s", broken.c_str(), "");
  sim_event("%s", (longest + "cut").c_str());
  sim_event("%s%s", longest.c_str(), "cut");
  EXPECT_EQ(r.events(), "a b c\na b c\n" + longest + "\n" + longest + "\n");
}

// A setting is a "name=value" line; the last line for a name wins, and a
// name is never matched inside another name or line.
TEST(SimEvents, SettingsAreFoundByTheirWholeName) {
  TempRouter r;
  r.write_file("/sim/settings", "nat=file\nnatx=1\nxnat=2\n nat=3\nwan=up\r\nempty=\nnat=nftables\nnat");
  const struct {
    const char* name;
    bool found;
    const char* value;
  } cases[] = {{"nat", true, "nftables"}, {"natx", true, "1"},  {"xnat", true, "2"},
               {"wan", true, "up"},       {"empty", true, ""},  {"lan", false, ""}};
  for (const auto& c : cases) {
    char value[64] = "stale";
    EXPECT_EQ(sim_setting(c.name, value, sizeof value), c.found) << c.name;
    EXPECT_STREQ(value, c.value) << c.name;
  }
  char small[4];
  EXPECT_TRUE(sim_setting("nat", small, sizeof small));
  EXPECT_STREQ(small, "nft");
}

// Within a request the lines wait and go out together, in order: before a
// fork (the child's own lines go out at once), when asked, and at the
// request's end.
TEST(SimEvents, ARequestsLinesGoOutTogetherInOrder) {
  TempRouter r;
  {
    RequestScope request;
    sim_event("one");
    platform_trace("two");
    EXPECT_EQ(r.events(), "");
    pid_t child = fork();
    if (child == 0) {
      sim_event("child");
      _exit(r.events() == "one\ntwo\nchild\n" ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's line went out at once, after ours";
    sim_event("three");
    platform_trace_flush();
    EXPECT_EQ(r.events(), "one\ntwo\nchild\nthree\n");
    sim_event("four");
  }
  EXPECT_EQ(r.events(), "one\ntwo\nchild\nthree\nfour\n");
  sim_event("outside");
  EXPECT_EQ(r.events(), "one\ntwo\nchild\nthree\nfour\noutside\n") << "outside a request at once";
}

}  // namespace
