// Traffic meter statistics from a real System V segment laid out as the
// meter daemon lays it out, and the meter's settings.
#include <sys/shm.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/nvram.h"
#include "common/tfmeter_shm.h"
#include "feature_test_support.h"
#include "router_fixture.h"
#include "traffic_meter.h"

namespace {

using feature_test::run;

// Plays the meter daemon: it creates the shared memory segment, fills in periods and compares the
// texts that tmStatistics makes from them. MeterSegment owns the segment and removes it, stat()
// asks for one item of one period, and the fixture joins the segment to a simulated router. A test
// has to check ok() before set(), which writes through the attached pointer without a check. The
// settings test needs no segment data, as it goes through nvram values alone.
constexpr std::uint32_t kMiB = 1u << 20;

// The meter daemon's segment for this test's router, removed at the end.
class MeterSegment {
 public:
  MeterSegment() {
    // IPC_EXCL makes creation fail if the key is already in use, so a test never reads figures
    // left by another segment. A new segment starts zero-filled, which is why a period that was
    // not set reads as 0.00.
    id_ = shmget(traffic_meter_shm_key(), kTrafficMeterShmSize, IPC_CREAT | IPC_EXCL | 0666);
    if (id_ >= 0) data_ = static_cast<unsigned char*>(shmat(id_, nullptr, 0));
  }
  ~MeterSegment() {
    // The reader's side lets go first. A System V segment marked with IPC_RMID lives on until its
    // last attachment is gone.
    tm_detachSegment();
    if (data_ != nullptr) shmdt(data_);
    if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
  }
  MeterSegment(const MeterSegment&) = delete;
  MeterSegment& operator=(const MeterSegment&) = delete;
  // shmat reports failure as -1 and not as null, so both values have to be ruled out.
  bool ok() const { return data_ != nullptr && data_ != reinterpret_cast<unsigned char*>(-1); }
  void set(int period, TrafficPeriod p) {
    std::memcpy(data_ + kTrafficPeriodsOffset + static_cast<std::size_t>(period) * kTrafficPeriodSize, &p, sizeof p);
  }

 private:
  int id_ = -1;
  unsigned char* data_ = nullptr;
};

enum { kToday, kYesterday, kWeek, kMonth, kLastMonth };

std::string stat(const char* period, const char* item) { return run(tmStatistics, period, item).value; }

class TrafficMeter : public ::testing::Test {
 protected:
  // The router is declared first so that it exists when the segment's key is made, and it outlives
  // the segment on the way out.
  TempRouter r_;
  MeterSegment segment_;
};

TEST_F(TrafficMeter, VolumesInMegabytes) {
  ASSERT_TRUE(segment_.ok());
  zeloNvramConfig_set("wan_proto", "pppoe");
  // After the seconds come two pairs, upload and download, each a count of 1024 MB units and a
  // rest in bytes. Thus 524288 bytes read 0.50, and 3725 seconds read 01:02.
  segment_.set(kToday, {3725, 0, 524288, 1, 0});
  segment_.set(kYesterday, {360000, 0, 1000 * kMiB, 2, 5 * kMiB});
  // Download is 6 * 1024 + 856 = 7000, a seventh of it 1000. Values under 1000 show two decimals
  // (999 / 7 = 142.71), larger ones none (7999 / 7 = 1142). Last month is divided by 30: 3072 / 30
  // = 102.40.
  segment_.set(kWeek, {0, 0, 999 * kMiB, 6, 856 * kMiB});
  segment_.set(kLastMonth, {59, 3, 0, 0, 1});
  struct Case {
    const char* period;
    const char* item;
    const char* text;
  } cases[] = {
      {"today", "upvol", "0.50"},          {"today", "dnvol", "1024"},
      {"today", "ctime", "01:02"},         {"today", "total", "1024"},
      {"yest", "upvol", "1000"},           {"yest", "dnvol", "2053"},
      {"yest", "ctime", "100:00"},         {"week", "upvol", "999.00"},
      {"week", "avgupvol", "142.71"},      {"week", "dnvol", "7000"},
      {"week", "avgdnvol", "1000"},        {"week", "avgtotal", "1142"},
      {"month", "upvol", "0.00"},          {"month", "avgupvol", "0.00"},
      {"lastmon", "upvol", "3072"},        {"lastmon", "avgupvol", "102.40"},
      {"lastmon", "dnvol", "0.00"},        {"lastmon", "ctime", "00:00"},
      {"tomorrow", "upvol", ""},           {"today", "volume", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stat(c.period, c.item), c.text) << c.period << " " << c.item;
}

TEST_F(TrafficMeter, AlwaysOnConnectionsHaveNoConnectionTime) {
  ASSERT_TRUE(segment_.ok());
  // The same 3725 seconds read 01:02 under pppoe, so the protocol alone decides here.
  segment_.set(kToday, {3725, 0, 0, 0, 0});
  for (const char* proto : {"dhcp", "static"}) {
    zeloNvramConfig_set("wan_proto", proto);
    EXPECT_EQ(stat("today", "ctime"), "--:--") << proto;
  }
}

TEST(TrafficMeterWithoutDaemon, EveryStatisticIsEmptyUntilTheSegmentExists) {
  TempRouter r;
  EXPECT_EQ(stat("today", "upvol"), "");
  EXPECT_EQ(stat("week", "ctime"), "");
  MeterSegment segment;
  ASSERT_TRUE(segment.ok());
  // The two calls above failed in this same process, so a failed lookup must not be remembered. 2
  // * 1024 gives 2048.
  segment.set(kToday, {0, 2, 0, 0, 0});
  EXPECT_EQ(stat("today", "upvol"), "2048") << "found once the meter has started";
}

TEST_F(TrafficMeter, Settings) {
  struct Case {
    const char* region;
    const char* ampm;
    const char* hour;
    const char* day;
    const char* shown_hour;
    const char* shown_day;
  } cases[] = {
      {"English", "1", "03", "15", "15", "15"},
      {"English", "0", "03", "28", "03", "28"},
      {"German", "1", "15", "29", "15", "last"},
      {"English", "1", "00", "31", "12", "last"},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("gui_region", c.region);
    zeloNvramConfig_set("traffic_restart_ampm", c.ampm);
    zeloNvramConfig_set("traffic_restart_hour", c.hour);
    zeloNvramConfig_set("traffic_restart_day", c.day);
    // With the English region and ampm 1, 12 is added: 03 becomes 15 and 00 becomes 12. The German
    // hour 15 stays as it is although ampm is 1. Day 28 is kept, while 29 and 31 read as last.
    EXPECT_EQ(run(getRestartHour).value, c.shown_hour) << c.region << " " << c.ampm << " " << c.hour;
    EXPECT_EQ(run(getRestartDay).value, c.shown_day) << c.day;
  }
  const char* options[][2] = {{"0", "No Limit"}, {"1", "Download only"}, {"2", "Both directions"}, {"3", ""}, {"", ""}};
  for (auto& o : options) {
    zeloNvramConfig_set("traffic_volume_ctrl_dir", o[0]);
    EXPECT_EQ(run(getTrafficMeterOptions).value, o[1]) << o[0];
  }
  zeloNvramConfig_set("traffic_enable", "1");
  // This limit is above 2147483647, so it would not fit a signed 32-bit number.
  zeloNvramConfig_set("traffic_volume_monthly_limit", "4095000000");
  zeloNvramConfig_set("traffic_restart_min", "07");
  EXPECT_EQ(run(getTrafficMeterEnabled).value, "1");
  EXPECT_EQ(run(getMonthlyLimit).value, "4095000000");
  EXPECT_EQ(run(getRestartMinute).value, "07");
}

}  // namespace
