#include "change_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "kept_file.h"
#include "request_epoch.h"
#include "router_fixture.h"
#include "sim_events.h"

namespace {

using Kind = ChangeWatch::Kind;

// What one new request's first look says.
bool next_request_sees(ChangeWatch& watch) {
  RequestScope request;
  return watch.may_have_changed();
}

// Each change made between two requests, as the next request's look of a
// name watch and a content watch says; the news is told once.
TEST(ChangeWatch, TheNextRequestSeesWhatHappenedToThePath) {
  TempRouter r;
  const std::string file = r.path("/sim/guarded");
  auto rename_over = [&] {
    r.write_file("/sim/guarded.new", "other\n");
    std::rename((file + ".new").c_str(), file.c_str());
  };
  auto append = [&] { std::ofstream(file, std::ios::app) << "more\n"; };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool name_sees;
    bool content_sees;
  } cases[] = {
      {"nothing", [] {}, false, false},
      {"rewritten in place", [&] { r.write_file("/sim/guarded", "rewritten\n"); }, false, true},
      {"appended to", append, false, true},
      {"renamed over", rename_over, true, true},
      {"removed", [&] { std::remove(file.c_str()); }, true, true},
      {"removed and made again",
       [&] {
         std::remove(file.c_str());
         r.write_file("/sim/guarded", "new\n");
       },
       true, true},
      {"mode changed", [&] { chmod(file.c_str(), 0600); }, true, true},
      {"another file of the folder written", [&] { r.write_file("/sim/neighbour", "x\n"); }, false, false},
  };
  for (const auto& c : cases) {
    r.write_file("/sim/guarded", "first\n");
    ChangeWatch name("/sim/guarded", Kind::kName);
    ChangeWatch content("/sim/guarded", Kind::kContent);
    EXPECT_TRUE(name.may_have_changed()) << "outside a request: always";
    {
      RequestScope request;
      EXPECT_TRUE(name.may_have_changed()) << c.what << ": the first look sets the watch up";
      EXPECT_TRUE(content.may_have_changed()) << c.what;
      EXPECT_FALSE(name.may_have_changed()) << c.what << ": once a request";
    }
    EXPECT_FALSE(next_request_sees(name)) << c.what << ": nothing yet";
    EXPECT_FALSE(next_request_sees(content)) << c.what << ": nothing yet";
    c.change();
    {
      RequestScope request;
      EXPECT_EQ(name.may_have_changed(), c.name_sees) << c.what;
      EXPECT_EQ(content.may_have_changed(), c.content_sees) << c.what;
      EXPECT_FALSE(content.may_have_changed()) << c.what << ": told once";
    }
    EXPECT_FALSE(next_request_sees(name)) << c.what << ": told once";
    EXPECT_FALSE(next_request_sees(content)) << c.what << ": told once";
    std::remove(file.c_str());
  }
}

// A content watch follows the file its name names: one made after the
// watch, or moved in while the old one lives on elsewhere.
TEST(ChangeWatch, AContentWatchFollowsTheFileItsNameNames) {
  TempRouter r;
  const std::string file = r.path("/sim/guarded");
  ChangeWatch watch("/sim/guarded", Kind::kContent);
  EXPECT_TRUE(next_request_sees(watch)) << "set up while the file is missing";
  r.write_file("/sim/guarded", "made\n");
  EXPECT_TRUE(next_request_sees(watch)) << "made";
  r.write_file("/sim/guarded", "written\n");
  EXPECT_TRUE(next_request_sees(watch)) << "written after it was made";
  std::rename(file.c_str(), r.path("/sim/away").c_str());
  r.write_file("/sim/in", "moved in\n");
  std::rename(r.path("/sim/in").c_str(), file.c_str());
  EXPECT_TRUE(next_request_sees(watch)) << "moved away and another moved in";
  r.write_file("/sim/away", "old file written\n");
  EXPECT_FALSE(next_request_sees(watch)) << "the file moved away is another one";
  r.write_file("/sim/guarded", "new file written\n");
  EXPECT_TRUE(next_request_sees(watch)) << "the file moved in";
}

// Without a watch (its folder is missing) the caller looks once a request,
// as it did before watches; once the folder is there the watch takes over.
TEST(ChangeWatch, WithoutAWatchTheCallerLooksOnceARequest) {
  TempRouter r;
  ChangeWatch watch("/no/such/folder/file", Kind::kContent);
  for (int i = 0; i < 2; ++i) {
    RequestScope request;
    EXPECT_TRUE(watch.may_have_changed());
    EXPECT_FALSE(watch.may_have_changed());
  }
  r.write_file("/no/such/folder/file", "now\n");
  EXPECT_TRUE(next_request_sees(watch)) << "sets the watch up";
  EXPECT_FALSE(next_request_sees(watch));
  std::filesystem::remove_all(r.path("/no"));
  EXPECT_TRUE(next_request_sees(watch)) << "the folder went away";
  EXPECT_TRUE(next_request_sees(watch)) << "and can't be watched";
}

// Events lost to a full queue: every watch looks, though its file is as it
// was.
TEST(ChangeWatch, AFullQueueMakesEveryWatchLook) {
  TempRouter r;
  long limit = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
  if (limit <= 0 || limit > 200000) GTEST_SKIP() << "queue limit " << limit;
  r.write_file("/sim/guarded", "first\n");
  ChangeWatch watch("/sim/guarded", Kind::kContent);
  EXPECT_TRUE(next_request_sees(watch));
  EXPECT_FALSE(next_request_sees(watch));
  // Another name of the folder made and removed in turn: two events a time.
  const std::string other = r.path("/sim/other");
  for (long i = 0; i <= limit / 2; ++i) {
    int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::unlink(other.c_str()), 0);
  }
  EXPECT_TRUE(next_request_sees(watch));
  EXPECT_FALSE(next_request_sees(watch));
}

// Another router root is another file: the next request looks, though
// nothing happened to either file.
TEST(ChangeWatch, AnotherRouterRootIsSeenByTheNextRequest) {
  TempRouter r;
  r.write_file("/sim/guarded", "first\n");
  ChangeWatch watch("/sim/guarded", Kind::kName);
  EXPECT_TRUE(next_request_sees(watch));
  EXPECT_FALSE(next_request_sees(watch));
  auto other = std::make_unique<TempRouter>();
  other->write_file("/sim/guarded", "other\n");
  EXPECT_TRUE(next_request_sees(watch));
  EXPECT_FALSE(next_request_sees(watch));
  other.reset();
  EXPECT_TRUE(next_request_sees(watch)) << "back to the first root";
  EXPECT_FALSE(next_request_sees(watch));
}

// A kept file between requests: replaced or removed, the next request
// writes to the file the path names; rewritten in place (our own writes
// too), the descriptor stays.
TEST(ChangeWatch, AKeptFileFollowsItsPathBetweenRequests) {
  TempRouter r;
  const std::string file = r.path("/tmp/kept");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool reopens;
  } cases[] = {
      {"rewritten in place", [&] { r.write_file("/tmp/kept", "in place\n"); }, false},
      {"renamed over",
       [&] {
         r.write_file("/tmp/kept.new", "");
         std::rename((file + ".new").c_str(), file.c_str());
       },
       true},
      {"removed", [&] { std::remove(file.c_str()); }, true},
  };
  KeptFile kept("/tmp/kept", O_WRONLY | O_APPEND, 0644);
  for (const auto& c : cases) {
    r.write_file("/tmp/kept", "");
    for (int i = 0; i < 2; ++i) {
      RequestScope request;
      int fd = kept.open();
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "own\n", 4), 4);
    }
    EXPECT_EQ(r.read_file("/tmp/kept"), "own\nown\n") << c.what;
    c.change();
    RequestScope request;
    int fd = kept.open();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(kept.reopened(), c.reopens) << c.what;
    ASSERT_EQ(::write(fd, "next\n", 5), 5);
    EXPECT_NE(r.read_file("/tmp/kept").find("next\n"), std::string::npos) << c.what;
  }
}

std::string setting(const char* name) {
  char value[64];
  sim_setting(name, value, sizeof value);
  return value;
}

// The settings between requests: replaced, removed and rewritten, seen by
// the next request.
TEST(ChangeWatch, SettingsChangesAreSeenByTheNextRequest) {
  TempRouter r;
  const std::string file = r.path("/sim/settings");
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } cases[] = {
      {"rewritten in place", [&] { r.write_file("/sim/settings", "probe=2\n"); }, "2"},
      {"renamed over",
       [&] {
         r.write_file("/sim/settings.new", "probe=3\n");
         std::rename((file + ".new").c_str(), file.c_str());
       },
       "3"},
      {"removed", [&] { std::remove(file.c_str()); }, ""},
  };
  for (const auto& c : cases) {
    r.write_file("/sim/settings", "probe=1\n");
    for (int i = 0; i < 2; ++i) {
      RequestScope request;
      EXPECT_EQ(setting("probe"), "1") << c.what;
    }
    c.change();
    RequestScope request;
    EXPECT_EQ(setting("probe"), c.expected) << c.what;
  }
}

// Nothing the watch sees happened, so the kept copy is used without a look
// at the file: a write through a shared mapping, which raises no event, is
// not seen by requests, but it is by a look outside one; a write is seen.
TEST(ChangeWatch, AQuietWatchKeepsTheCopyWithoutLooking) {
  TempRouter r;
  int fd = ::open(r.path("/sim/settings").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "probe=1\n", 8), 8);
  void* map = mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(map, MAP_FAILED);
  {
    RequestScope request;
    EXPECT_EQ(setting("probe"), "1");
  }
  std::memcpy(map, "probe=2\n", 8);
  {
    RequestScope request;
    EXPECT_EQ(setting("probe"), "1") << "kept copy, not read again";
  }
  EXPECT_EQ(setting("probe"), "2") << "outside a request every call looks";
  munmap(map, 8);
  ASSERT_EQ(::pwrite(fd, "probe=3\n", 8, 0), 8);
  ::close(fd);
  RequestScope request;
  EXPECT_EQ(setting("probe"), "3") << "a write is an event";
}

}  // namespace
