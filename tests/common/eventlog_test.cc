#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
