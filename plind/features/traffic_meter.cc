/*
 * Answers template reads about the traffic meter by writing short texts into the caller's value
 * buffer. A statistic is copied from the shared segment into a local record, converted to MB and
 * formatted by the item's name; the settings come straight from NVRAM. The attached segment is the
 * one state kept between calls. The handlers return 0 in every case, so a failed statistic shows
 * only as empty text.
 */
#include "traffic_meter.h"

#include <sys/shm.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/nvram.h"
#include "common/strutil.h"
#include "common/tfmeter_shm.h"
#include "frame/log.h"

namespace {

const unsigned char* g_segment = nullptr;

struct Period {
  std::string_view name;
  unsigned days;  // averages are per day
};
// The row number is also the record number in the segment, so this order must match the segment's
// layout. Averages use these fixed day counts, not the days that have passed: "month" divides by
// 30 even on the 2nd.
constexpr std::array<Period, kTrafficPeriods> kPeriods{{
    {"today", 1}, {"yest", 1}, {"week", 7}, {"month", 30}, {"lastmon", 30}}};

// A volume in MB: whole (integer division of the bytes) and exact.
struct Volume {
  std::uint64_t whole;
  double exact;
};

constexpr double kBytesPerMb = 1048576.0;

// 1 GiB and 1,572,864 bytes give whole 1025 and exact 1025.5. The 64-bit factor keeps a large GiB
// count from wrapping in 32 bits.
Volume volume(std::uint32_t gib, std::uint32_t bytes) {
  return {std::uint64_t{gib} * 1024 + bytes / 1048576u, gib * 1024.0 + bytes / kBytesPerMb};
}

Volume operator+(Volume a, Volume b) { return {a.whole + b.whole, a.exact + b.exact}; }

const unsigned char* attach_segment() {
  if (g_segment != nullptr) {
    dbg_print(3, "shm already initialized!\n");
    return g_segment;
  }
  // A missing key, a failed lookup and a failed attach all end in the same -1 pointer and leave
  // g_segment null. Without IPC_CREAT, shmget finds an existing segment but never makes one.
  key_t key = traffic_meter_shm_key();
  int id = key == static_cast<key_t>(-1) ? -1 : shmget(key, kTrafficMeterShmSize, 0666);
  void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, SHM_RDONLY);
  if (at == reinterpret_cast<void*>(-1)) {
    dbg_print(3, "shmget create\n");
    return nullptr;
  }
  g_segment = static_cast<const unsigned char*>(at);
  return g_segment;
}

const Period* find_period(const char* name, int* index) {
  for (std::size_t i = 0; i < kPeriods.size(); ++i)
    if (kPeriods[i].name == name) {
      *index = static_cast<int>(i);
      return &kPeriods[i];
    }
  return nullptr;
}

void write_connection_time(char* value, std::uint32_t seconds) {
  if (zeloNvramConfig_match("wan_proto", "dhcp") || zeloNvramConfig_match("wan_proto", "static")) {
    copy_text(value, kValueBufferSize, "--:--");
    return;
  }
  // 3,725 seconds give 1 hour and 62 - 60 = 2 minutes, "01:02"; the hours don't wrap at 24.
  unsigned long hours = seconds / 3600;
  unsigned long minutes = seconds / 60 - 60 * hours;
  std::snprintf(value, kValueBufferSize, "%02lu:%02lu", hours, minutes);
}

void write_volume(char* value, Volume v) {
  if (v.whole >= 1000) std::snprintf(value, kValueBufferSize, "%" PRIu64, v.whole);
  else std::snprintf(value, kValueBufferSize, "%.2f", v.exact);
}

void write_average(char* value, Volume v, unsigned days) {
  // The whole average picks the format: 7,000 MB over 7 days prints "1000", while 6,999 MB gives
  // 999 and prints the exact "999.86".
  std::uint64_t per_day = v.whole / days;
  if (per_day >= 1000) std::snprintf(value, kValueBufferSize, "%" PRIu64, per_day);
  else std::snprintf(value, kValueBufferSize, "%.2f", v.exact / days);
}

void write_item(char* value, const char* item, const TrafficPeriod& p, unsigned days) {
  std::string_view name(item);
  Volume up = volume(p.up_gib, p.up_bytes);
  Volume down = volume(p.down_gib, p.down_bytes);
  // An unknown item matches no branch and leaves value untouched, so tmStatistics has to empty it
  // beforehand.
  if (name == "ctime") write_connection_time(value, p.connection_seconds);
  else if (name == "upvol") write_volume(value, up);
  else if (name == "dnvol") write_volume(value, down);
  else if (name == "total") write_volume(value, up + down);
  else if (name == "avgupvol") write_average(value, up, days);
  else if (name == "avgdnvol") write_average(value, down, days);
  else if (name == "avgtotal") write_average(value, up + down, days);
}

}  // namespace

int tmStatistics(int argc, HandlerArgs& args, char* value) {
  value[0] = '\0';
  const unsigned char* segment = attach_segment();
  int index = 0;
  const Period* period = argc >= 2 ? find_period(args[0], &index) : nullptr;
  if (segment == nullptr || period == nullptr) return 0;
  TrafficPeriod record{};
  std::memcpy(&record, segment + kTrafficPeriodsOffset + static_cast<std::size_t>(index) * kTrafficPeriodSize,
              sizeof record);
  write_item(value, args[1], record, period->days);
  return 0;
}

int getTrafficMeterEnabled(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("traffic_enable"));
  return 0;
}

int getTrafficMeterOptions(int, HandlerArgs&, char* value) {
  static constexpr const char* kOptions[] = {"No Limit", "Download only", "Both directions"};
  value[0] = '\0';
  std::string_view dir(zeloNvramConfig_get("traffic_volume_ctrl_dir"));
  // The length test keeps an empty text or "10" from choosing an option; the range test keeps the
  // index inside kOptions.
  if (dir.size() == 1 && dir[0] >= '0' && dir[0] <= '2') copy_text(value, kValueBufferSize, kOptions[dir[0] - '0']);
  return 0;
}

int getMonthlyLimit(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("traffic_volume_monthly_limit"));
  return 0;
}

int getRestartHour(int, HandlerArgs&, char* value) {
  char hour[32];
  zeloNvramConfig_read("traffic_restart_hour", hour, sizeof hour);
  if (!zeloNvramConfig_match("gui_region", "German") && std::atoi(zeloNvramConfig_get("traffic_restart_ampm")) == 1)
    std::snprintf(value, kValueBufferSize, "%d", std::atoi(hour) + 12);
  else
    copy_text(value, kValueBufferSize, hour);
  return 0;
}

int getRestartMinute(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("traffic_restart_min"));
  return 0;
}

int getRestartDay(int, HandlerArgs&, char* value) {
  const char* day = zeloNvramConfig_get("traffic_restart_day");
  // 28 goes out as it is, 29 to 31 become "last"; text without a leading number counts as 0 and
  // passes unchanged.
  copy_text(value, kValueBufferSize, std::atoi(day) < 29 ? day : "last");
  return 0;
}

void tm_detachSegment() {
  if (g_segment != nullptr) shmdt(g_segment);
  // With the pointer cleared, the next statistic attaches afresh instead of reading an unmapped
  // address.
  g_segment = nullptr;
}
