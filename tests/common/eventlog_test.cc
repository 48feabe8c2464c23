#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "eventlog.h"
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

bool write_events(const std::string& who, int count) {
  for (int i = 0; i < count; ++i) {
    std::string text = who + " " + std::to_string(i);
    if (orlinWriteLog(text.c_str(), static_cast<int>(text.size()), 0x80008) != 0) return false;
  }
  return true;
}

// The numbers of who's records among texts, in their order.
std::vector<int> numbers_of(const std::vector<std::string>& texts, const std::string& who) {
  std::vector<int> numbers;
  for (const std::string& t : texts)
    if (t.rfind(who + " ", 0) == 0) numbers.push_back(std::stoi(t.substr(who.size() + 1)));
  return numbers;
}

// Two processes write at once, past the point where the device file drops
// its oldest records: every record kept is whole, and each writer's kept
// records run without a gap up to its last one, so none was lost while the
// file was cut back. A read delivers the newest 1024 of them.
TEST(EventLog, TwoWritersAtOnceLoseNoRecord) {
  TempRouter r;
  constexpr int kEach = 1500;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(write_events("child", kEach) ? 0 : 1);
  EXPECT_TRUE(write_events("parent", kEach));
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::string raw = r.read_file(kEventLogDevice);
  ASSERT_EQ(raw.size() % kEventLogRecordSize, 0u);
  std::vector<std::string> stored;
  for (std::size_t at = 0; at < raw.size(); at += kEventLogRecordSize) stored.emplace_back(raw.c_str() + at + 8);
  ASSERT_GE(stored.size(), kEventLogMaxRecords);
  ASSERT_LT(stored.size(), 2 * kEventLogMaxRecords) << "the file was cut back";
  for (const char* who : {"parent", "child"}) {
    std::vector<int> kept = numbers_of(stored, who);
    ASSERT_FALSE(kept.empty()) << who;
    EXPECT_EQ(kept.back(), kEach - 1) << who;
    for (std::size_t i = 1; i < kept.size(); ++i) ASSERT_EQ(kept[i], kept[i - 1] + 1) << who << " at " << i;
  }
  EXPECT_EQ(numbers_of(stored, "parent").size() + numbers_of(stored, "child").size(), stored.size());
  std::vector<std::string> log = read_log();
  EXPECT_TRUE(std::equal(log.begin(), log.end(), stored.end() - kEventLogMaxRecords, stored.end()));
  EXPECT_EQ(log.size(), kEventLogMaxRecords);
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

}  // namespace
