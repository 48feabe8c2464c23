#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/sim/gwlog_ring.h"
#include "eventlog.h"
#include "request_epoch.h"
#include "router_fixture.h"

namespace {

// The texts a read of the log device delivers, oldest first.
std::vector<std::string> read_log() {
  int fd = platform_gwlog_open();
  if (fd < 0) return {};
  std::size_t size = kEventLogMaxRecords * kEventLogRecordSize;
  std::unique_ptr<unsigned char[]> records(new unsigned char[size]);
  int n = platform_gwlog_read(fd, records.get(), size);
  close(fd);
  std::vector<std::string> texts;
  for (int i = 0; i < n; ++i)
    texts.emplace_back(reinterpret_cast<const char*>(records.get() + i * kEventLogRecordSize + 8));
  return texts;
}

// However many events were written, a read delivers the newest 1024 in
// order: before the log is full, once it is, and across the points where
// the device file drops its oldest records.
TEST(EventLog, ReadDeliversTheNewestRecordsInOrder) {
  TempRouter r;
  int written = 0;
  for (int until : {3, 1024, 1025, 2047, 2048, 2049, 3100}) {
    for (; written < until; ++written) {
      std::string text = "event " + std::to_string(written);
      ASSERT_EQ(orlinWriteLog(text.c_str(), static_cast<int>(text.size()), 0x80008), 0);
    }
    std::vector<std::string> log = read_log();
    int expected = std::min(written, static_cast<int>(kEventLogMaxRecords));
    ASSERT_EQ(log.size(), static_cast<std::size_t>(expected)) << "after " << written;
    for (int i = 0; i < expected; ++i)
      ASSERT_EQ(log[i], "event " + std::to_string(written - expected + i)) << "after " << written;
  }
}

// Records "who from" up to "who to - 1".
bool write_events(const std::string& who, int from, int to) {
  for (int i = from; i < to; ++i) {
    std::string text = who + " " + std::to_string(i);
    if (orlinWriteLog(text.c_str(), static_cast<int>(text.size()), 0x80008) != 0) return false;
  }
  return true;
}

bool write_events(const std::string& who, int count) { return write_events(who, 0, count); }

// Writers that meet halfway: each writes the first half of its records,
// waits until every other one has, then writes the rest. However the
// processes are scheduled, no writer then finishes more than half a run
// of the others' records before another's last one, so each writer's last
// record is among the newest kEventLogMaxRecords in the cases below.
class Halfway {
 public:
  explicit Halfway(int writers) : others_(writers - 1) {
    if (pipe(reached_) != 0 || pipe(go_) != 0) reached_[0] = -1;
  }
  ~Halfway() {
    for (int fd : {reached_[0], reached_[1], go_[0], go_[1]})
      if (fd >= 0) close(fd);
  }
  bool ok() const { return reached_[0] >= 0; }

  bool child_writes(const std::string& who, int each) {
    char c = 'h';
    bool reached = write_events(who, 0, each / 2) && write(reached_[1], &c, 1) == 1;
    close(std::exchange(reached_[1], -1));
    return reached && read(go_[0], &c, 1) == 1 && write_events(who, each / 2, each);
  }
  // The parent lets the others go on once all of them and it are halfway.
  // Called after every child is forked. Each side closes its write end when
  // it is done with it, so that a writer that failed ends the others' wait
  // instead of holding every process at the meeting point.
  bool parent_writes(const std::string& who, int each) {
    close(std::exchange(reached_[1], -1));
    close(std::exchange(go_[0], -1));
    char c = 'h';
    bool met = write_events(who, 0, each / 2);
    for (int i = 0; met && i < others_; ++i) met = read(reached_[0], &c, 1) == 1;
    for (int i = 0; met && i < others_; ++i) met = write(go_[1], &c, 1) == 1;
    close(std::exchange(go_[1], -1));
    return met && write_events(who, each / 2, each);
  }

 private:
  int others_;
  int reached_[2] = {-1, -1};
  int go_[2] = {-1, -1};
};

// The numbers of who's records among texts, in their order.
std::vector<int> numbers_of(const std::vector<std::string>& texts, const std::string& who) {
  std::vector<int> numbers;
  for (const std::string& t : texts)
    if (t.rfind(who + " ", 0) == 0) numbers.push_back(std::stoi(t.substr(who.size() + 1)));
  return numbers;
}

// Several processes write at once: every record delivered is whole, and
// each writer's records run without a gap up to its last one, in its
// order. All of them while the log holds them all; past the point where
// the ring goes round, the newest 1024.
TEST(EventLog, TwoWritersAtOnceLoseNoRecord) {
  TempRouter r;
  struct Case {
    int writers;
    int each;
  };
  for (Case c : {Case{4, 250}, Case{2, 1500}}) {
    std::remove(r.path(kEventLogDevice).c_str());
    Halfway halfway(c.writers);
    ASSERT_TRUE(halfway.ok());
    std::vector<pid_t> children;
    for (int w = 1; w < c.writers; ++w) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) _exit(halfway.child_writes("writer" + std::to_string(w), c.each) ? 0 : 1);
      children.push_back(child);
    }
    EXPECT_TRUE(halfway.parent_writes("writer0", c.each));
    for (pid_t child : children) {
      int status = -1;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::vector<std::string> log = read_log();
    std::size_t total = static_cast<std::size_t>(c.writers * c.each);
    ASSERT_EQ(log.size(), std::min(total, kEventLogMaxRecords)) << c.writers << " writers";
    std::size_t delivered = 0;
    for (int w = 0; w < c.writers; ++w) {
      std::string who = "writer" + std::to_string(w);
      std::vector<int> kept = numbers_of(log, who);
      ASSERT_FALSE(kept.empty()) << who;
      EXPECT_EQ(kept.back(), c.each - 1) << who;
      if (total <= kEventLogMaxRecords) {
        EXPECT_EQ(kept.front(), 0) << who;
      }
      for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i], kept[i - 1] + 1) << who << " at " << i;
      delivered += kept.size();
    }
    EXPECT_EQ(delivered, log.size()) << "records not whole";
  }
}

// The writer keeps the device open: a device file removed, or replaced by
// another, gets the next record, not the file the writer still holds.
TEST(EventLog, RecordsGoToTheFileThePathNamesNow) {
  TempRouter r;
  const std::string device = r.path(kEventLogDevice);
  ASSERT_TRUE(write_events("before", 2));
  ASSERT_EQ(std::remove(device.c_str()), 0);
  ASSERT_TRUE(write_events("after removal", 1));
  EXPECT_EQ(read_log(), std::vector<std::string>{"after removal 0"});

  r.write_file("/dev/gwlog.new", "");
  std::filesystem::rename(device + ".new", device);
  ASSERT_TRUE(write_events("after replacement", 1));
  EXPECT_EQ(read_log(), std::vector<std::string>{"after replacement 0"});

  // Emptied in place: the same file, written from its start again.
  r.write_file(kEventLogDevice, "");
  ASSERT_TRUE(write_events("after emptying", 1));
  EXPECT_EQ(read_log(), std::vector<std::string>{"after emptying 0"});

  // A torn record at the end (a writer killed mid-record) is written over.
  r.write_file(kEventLogDevice, std::string(kEventLogRecordSize / 2, 'x'));
  ASSERT_TRUE(write_events("after a torn record", 2));
  EXPECT_EQ(read_log(), (std::vector<std::string>{"after a torn record 0", "after a torn record 1"}));
}

// A writer that took a number and was killed before its record was
// complete leaves its slot half written: a read skips it, and the slots
// around it are delivered.
TEST(EventLog, SlotLeftMidWriteIsSkipped) {
  TempRouter r;
  ASSERT_TRUE(write_events("event", 5));
  const std::string device = r.path(kEventLogDevice);
  ASSERT_EQ(std::filesystem::file_size(device), gwlog_ring::kFileSize);
  {
    // Number 5 claimed, its slot marked as being written, half its text there.
    int fd = open(device.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    std::uint64_t next = 6, word = 2 * 5 + 1;
    std::string half(kEventLogRecordSize / 2, 'x');
    off_t slot = static_cast<off_t>(offsetof(gwlog_ring::Ring, slots) + 5 * sizeof(gwlog_ring::Slot));
    EXPECT_EQ(pwrite(fd, &next, sizeof next, offsetof(gwlog_ring::Header, next)), 8);
    EXPECT_EQ(pwrite(fd, &word, sizeof word, slot), 8);
    EXPECT_EQ(pwrite(fd, half.data(), half.size(), slot + 8 + 8), static_cast<ssize_t>(half.size()));
    close(fd);
  }
  ASSERT_TRUE(write_events("after", 1));
  EXPECT_EQ(read_log(), (std::vector<std::string>{"event 0", "event 1", "event 2", "event 3", "event 4", "after 0"}));

  // Once the ring has gone round, the slot takes records again.
  ASSERT_TRUE(write_events("round", static_cast<int>(gwlog_ring::kSlots)));
  std::vector<std::string> log = read_log();
  ASSERT_EQ(log.size(), kEventLogMaxRecords);
  EXPECT_EQ(log.back(), "round " + std::to_string(gwlog_ring::kSlots - 1));
  EXPECT_EQ(numbers_of(log, "round").size(), kEventLogMaxRecords);
}

// Between requests (where the writer looks at the file only when its watch
// saw it change), the device file is emptied or written over in place with
// something else than the ring: the next record lays it out afresh, and a
// read delivers that record alone. A read of such a file delivers nothing.
TEST(EventLog, FileRewrittenBetweenRequestsIsLaidOutAfresh) {
  TempRouter r;
  std::string plain_records(3 * kEventLogRecordSize, '\0');
  plain_records.replace(8, 3, "old");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"emptied", ""},
      {"plain records", plain_records},
      {"the ring's size, no header", std::string(gwlog_ring::kFileSize, '\0')},
      {"half a ring", std::string(gwlog_ring::kFileSize / 2, 'x')},
  };
  for (const auto& c : cases) {
    {
      RequestScope request;
      ASSERT_TRUE(write_events("before", 2)) << c.what;
    }
    r.write_file(kEventLogDevice, c.bytes);
    EXPECT_EQ(read_log(), std::vector<std::string>{}) << c.what;
    {
      RequestScope request;
      ASSERT_TRUE(write_events(c.what, 1));
    }
    EXPECT_EQ(read_log(), std::vector<std::string>{std::string(c.what) + " 0"});
  }
}

// Resident memory of this process's mappings of path, in KiB.
long resident_kib_of(const std::string& path) {
  std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
  if (smaps == nullptr) return -1;
  char line[1024];
  bool in_mapping = false;
  long kib = 0;
  while (std::fgets(line, sizeof line, smaps) != nullptr) {
    std::string text(line);
    if (text.find('-') < text.find(' ')) {  // "start-end perms ..." opens a mapping
      in_mapping = text.size() > path.size() && text.compare(text.size() - path.size() - 1, path.size(), path) == 0;
    } else if (long n = 0; in_mapping && std::sscanf(line, "Rss: %ld kB", &n) == 1) {
      kib += n;
    }
  }
  std::fclose(smaps);
  return kib;
}

// A writer keeps mapped only the ring's pages it is writing to (and the
// header's), not every page it ever wrote: the ring is the device's
// memory, not the writer's.
TEST(EventLog, AWriterHoldsOnlyThePagesItIsWritingTo) {
  TempRouter r;
  ASSERT_TRUE(write_events("held", static_cast<int>(gwlog_ring::kSlots) + 100));
  long kib = resident_kib_of(r.path(kEventLogDevice));
  EXPECT_GE(kib, 4);
  EXPECT_LE(kib, 12) << "pages of the ring held by the writer";
  std::vector<std::string> log = read_log();
  ASSERT_EQ(log.size(), kEventLogMaxRecords);
  EXPECT_EQ(log.front(), "held " + std::to_string(gwlog_ring::kSlots + 100 - kEventLogMaxRecords));
  EXPECT_EQ(log.back(), "held " + std::to_string(gwlog_ring::kSlots + 99));
}

}  // namespace
