/*
 * Checks the text behind platform_open_arp_table(): a table built from /sim/arp.tbl where a test
 * wrote one, /proc/net/arp as it stands where only that exists, and a null stream in a fresh root.
 * Each test lays out files under its own TempRouter and drains the stream through read_all. The
 * order of writes and reads matters, since a later read must show the new content and not what an
 * earlier one got.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "arp_table.h"
#include "router_fixture.h"

namespace {

// Takes over the stream and closes it. A null stream gives "", the same as an empty table, so only
// a direct nullptr check tells them apart.
std::string read_all(std::FILE* f) {
  std::string text;
  if (f == nullptr) return text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, f)) text += buf;
  std::fclose(f);
  return text;
}

TEST(ArpTable, SimCacheBecomesTheKernelTable) {
  TempRouter r;
  EXPECT_EQ(platform_open_arp_table(), nullptr) << "no table at all";
  r.write_file("/sim/arp.tbl", "# comment\n192.168.1.2 aa:bb:cc:dd:ee:02\n");
  EXPECT_EQ(read_all(platform_open_arp_table()),
            "IP address       HW type     Flags       HW address            Mask     Device\n"
            "192.168.1.2      0x1         0x2         aa:bb:cc:dd:ee:02     *        br0\n");
  // A change right after the last read is seen at once.
  r.write_file("/sim/arp.tbl", "192.168.1.3 aa:bb:cc:dd:ee:03\n");
  std::string text = read_all(platform_open_arp_table());
  EXPECT_NE(text.find("192.168.1.3      0x1         0x2         aa:bb:cc:dd:ee:03"), std::string::npos) << text;
  EXPECT_EQ(text.find("192.168.1.2"), std::string::npos);
}

TEST(ArpTable, WithoutASimCacheTheFileIsReadAsItStands) {
  TempRouter r;
  r.write_file("/proc/net/arp", "IP address HW type Flags HW address Mask Device\n10.0.0.9 0x1 0x2 02:00:00:00:00:09 * eth0\n");
  EXPECT_NE(read_all(platform_open_arp_table()).find("10.0.0.9 0x1 0x2 02:00:00:00:00:09"), std::string::npos);
}

// The table is read again when the file changed, whether its time moved or
// it was replaced by another file with the same size and time.
TEST(ArpTable, AChangedKernelTableIsReadAgain) {
  TempRouter r;
  const std::string path = r.path("/proc/net/arp");
  struct timespec old_times[2] = {{1700000000, 0}, {1700000000, 0}};
  // One digit fills both places, so line('1') and line('3') have equal length and size can't
  // reveal a change.
  auto line = [](char n) { return std::string("10.0.0.") + n + " 0x1 0x2 02:00:00:00:00:0" + n + " * eth0\n"; };
  r.write_file("/proc/net/arp", "IP address\n" + line('1'));
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(read_all(platform_open_arp_table()), "IP address\n" + line('1'));

  r.write_file("/proc/net/arp", "IP address\n" + line('2'));
  EXPECT_EQ(read_all(platform_open_arp_table()), "IP address\n" + line('2')) << "written in place, time moved";

  r.write_file("/proc/net/arp.new", "IP address\n" + line('3'));
  // Set before the rename, which keeps a file's modification time.
  ASSERT_EQ(utimensat(AT_FDCWD, (path + ".new").c_str(), old_times, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
  // This read makes the old file, with its time set back, the last one seen; after the rename only
  // the file's identity and text differ.
  EXPECT_EQ(read_all(platform_open_arp_table()), "IP address\n" + line('2'));
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
  EXPECT_EQ(read_all(platform_open_arp_table()), "IP address\n" + line('3')) << "replaced, same size and time";
}

}  // namespace
