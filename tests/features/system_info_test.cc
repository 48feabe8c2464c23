// System information: the log from the log device, memory and flash
// figures, the media server's switch and the feature list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/eventlog.h"
#include "common/nvram.h"
#include "feature_test_support.h"
#include "router_fixture.h"
#include "system_info.h"

namespace {

using feature_test::run;

// Runs the system information getters against a simulated router and compares the text they
// return. A TempRouter holds the files and settings that a test writes, and run() calls a getter
// and hands back its value. line_for() gives the log formatter a fixed time directly, while the
// device test goes through orlinWriteLog and then reads the log back. The time zone is set to UTC
// before a test body runs, because the expected stamp is written in UTC.
class SystemInfo : public ::testing::Test {
 protected:
  SystemInfo() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  TempRouter r_;
};

// 2024-03-05 10:11:12 UTC, a Tuesday.
constexpr std::time_t kTuesday = 1709633472;
constexpr const char* kTuesdayStamp = " Tuesday, Mar 05,2024 10:11:12";

// The buffer is 64 bytes larger than kLogLineMax, so a line that stops at the limit was cut by the
// formatter and not by the end of the buffer.
std::string line_for(const std::string& message, bool clock_set = true) {
  char out[kLogLineMax + 64];
  sa_formatLogLine(kTuesday, message.c_str(), clock_set, out, sizeof out);
  return out;
}

TEST_F(SystemInfo, LogLines) {
  EXPECT_EQ(line_for("[Admin login] from 192.168.1.2,"), std::string("[Admin login] from 192.168.1.2,") + kTuesdayStamp + "\n");
  EXPECT_EQ(line_for("[Admin login] from 192.168.1.2,", false), "[Admin login] from 192.168.1.2.\n")
      << "without a clock: no stamp, the final comma a full stop";
  EXPECT_EQ(line_for("", false), "\n");

  // 150 characters, of which the record keeps 127.
  std::string site = "[Site blocked: " + std::string(60, 'x') + "] from source 192.168.1.20," + std::string(48, 'y');
  // 15 characters of prefix, 60 x, 27 of source text and 48 y make 150. Keeping 127 drops the last
  // 23 y and leaves the 25 that tail expects.
  ASSERT_EQ(site.size(), 150u);
  std::string line = line_for(site);
  std::string tail = "] from source 192.168.1.20," + std::string(25, 'y');
  ASSERT_EQ(line.size(), kLogLineMax + 1) << line;
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.rfind("[Site blocked: xxx", 0), 0u) << line;
  // The tail and the 30-character stamp have to survive whole. The room comes out of the run of x,
  // where three dots mark the cut.
  EXPECT_NE(line.find("x..." + tail + kTuesdayStamp + "\n"), std::string::npos) << line;

  std::string ddns = "[Dynamic DNS] host " + std::string(60, 'h') + " registration successful,";
  line = line_for(ddns);
  EXPECT_EQ(line.size(), kLogLineMax + 1) << line;
  EXPECT_NE(line.find("h... registration successful," + std::string(kTuesdayStamp)), std::string::npos) << line;

  // A plain run of m loses its end instead, with no dots: 128 - 30 leaves 98 of the 127 m in front
  // of the stamp.
  line = line_for(std::string(127, 'm'));
  EXPECT_EQ(line, std::string(128 - std::string(kTuesdayStamp).size(), 'm') + kTuesdayStamp + "\n");
}

TEST_F(SystemInfo, LogFromTheDevice) {
  EXPECT_EQ(run(sa_getSystemLogs).value, "") << "no device";
  for (const char* text : {"[Internet connected] IP address: 10.0.0.2,", "[Admin login] from 192.168.1.2,",
                           "[Time synchronized with NTP server] Tuesday,"})
    ASSERT_EQ(orlinWriteLog(text, 143, 1), 0);
  std::string log = run(sa_getSystemLogs).value;
  int lines = 0;
  for (char c : log) lines += c == '\n';
  EXPECT_EQ(lines, 3) << log;
  // The stamp depends on the time of the run, so the comparison ends at the comma and space after
  // the message.
  EXPECT_EQ(log.rfind("[Internet connected] IP address: 10.0.0.2, ", 0), 0u) << log;

  // The records are not written again, so the missing stamps show that the clock state counts when
  // the log is read.
  r_.write_file("/sim/settings", "clock=0\n");
  EXPECT_EQ(run(sa_getSystemLogs).value,
            "[Internet connected] IP address: 10.0.0.2.\n[Admin login] from 192.168.1.2.\n"
            "[Time synchronized with NTP server] Tuesday.\n");
}

TEST_F(SystemInfo, MemoryFromMeminfo) {
  EXPECT_EQ(run(sa_getMemoryUtilization).value, "--") << "no meminfo";
  r_.write_file("/proc/meminfo",
                "MemTotal:         256000 kB\nMemFree:           64000 kB\nBuffers:            9000 kB\n"
                "Cached:             51200 kB\nSwapCached:          800 kB\nActive:            80000 kB\n");
  // 45 is the share of MemFree plus Cached in the total: 64000 + 51200 = 115200, and 115200 /
  // 256000 = 0.45.
  EXPECT_EQ(run(sa_getMemoryUtilization).value, "45");
  r_.write_file("/proc/meminfo", "MemTotal:         256000 kB\nMemFree:           64000 kB\n");
  EXPECT_EQ(run(sa_getMemoryUtilization).value, "--") << "five figures are needed";
  // Here the five figures are present, so the zero total itself has to be caught before it is used
  // as a divisor.
  r_.write_file("/proc/meminfo", "MemTotal: 0 kB\nMemFree: 0 kB\nBuffers: 0 kB\nCached: 0 kB\nSwapCached: 0 kB\n");
  EXPECT_EQ(run(sa_getMemoryUtilization).value, "--") << "no total, no share of it";
}

TEST_F(SystemInfo, FixedFiguresAndSwitches) {
  EXPECT_EQ(run(sa_getPhysicalMemory).value, "256");
  EXPECT_EQ(run(sa_getAvailableFlash).value, "128.00");
  r_.write_file("/dev/mtd15", "");
  EXPECT_EQ(run(sa_getAvailableFlash).value, "128.00");
  zeloNvramConfig_set("dlna_enable", "1");
  EXPECT_EQ(run(getIsDLNAEnabled).value, "1");
  EXPECT_EQ(run(getSupportFeatureListXML).value,
            "<features>\r\n<OpenDNSParentalControl>1.0</OpenDNSParentalControl>\r\n"
            "<MaxMonthlyTrafficLimitation>4095000000</MaxMonthlyTrafficLimitation>\r\n"
            "<AccessControl>1.0</AccessControl>\r\n<SpeedTest>2.0</SpeedTest>\r\n"
            "<GuestNetworkSchedule>1.0</GuestNetworkSchedule>\r\n<TCAcceptance>1.0</TCAcceptance>\r\n"
            "<AttachedDevice>2.0</AttachedDevice>\r\n<NameVLTXDevice>1.0</NameVLTXDevice>\r\n</features>\r\n");
}

TEST_F(SystemInfo, ProcessorLoadWithoutUptimeIsUnknown) {
  EXPECT_EQ(run(sa_getCPUUtilization).value, "--");
}

}  // namespace
