#pragma once
// The traffic meter's counters: a System V shared-memory segment that the
// meter daemon "tfmeter" creates and fills, and that others only attach.
//
// Layout (offsets into the segment, words in the router's byte order): the
// statistics of five periods (today, yesterday, this week, this month, last
// month) start 8 bytes into the statistics part, 20 bytes per period: the
// connection time in seconds, upload whole GiB, upload bytes below 1 GiB,
// download whole GiB, download bytes below 1 GiB.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

inline constexpr key_t kTrafficMeterRouterKey = 0x54464D54;
inline constexpr std::size_t kTrafficMeterShmSize = 528;
inline constexpr std::size_t kTrafficStatisticsOffset = 308;
inline constexpr std::size_t kTrafficPeriodsOffset = kTrafficStatisticsOffset + 8;
inline constexpr std::size_t kTrafficPeriodSize = 20;
inline constexpr int kTrafficPeriods = 5;

struct TrafficPeriod {
  std::uint32_t connection_seconds;
  std::uint32_t up_gib;
  std::uint32_t up_bytes;  // below 1 GiB
  std::uint32_t down_gib;
  std::uint32_t down_bytes;
};
static_assert(sizeof(TrafficPeriod) == kTrafficPeriodSize);

// The segment's IPC key: 0x54464D54 on the router. A simulated router has a
// key of its own, made from its folder, so that routers and tests running
// side by side on one host never meet in one segment. -1 when none can be
// made.
key_t traffic_meter_shm_key();
