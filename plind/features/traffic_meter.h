#pragma once
// The traffic meter's statistics and settings for the DeviceConfig reads.
// The counters come from the meter daemon's shared-memory segment, attached
// read-only the first time a statistic is asked for and kept for the life
// of the process; while the daemon has not created it, every statistic is
// the empty text and the next request tries again.
#include <array>
#include "api/value_handler.h"

// tmStatistics(period, item): period "today", "yest", "week", "month" or
// "lastmon"; item "ctime", "upvol", "dnvol", "total", "avgupvol",
// "avgdnvol" or "avgtotal". Volumes in MB, averages per day.
int tmStatistics(int argc, HandlerArgs& args, char* value);
int getTrafficMeterEnabled(int argc, HandlerArgs& args, char* value);
int getTrafficMeterOptions(int argc, HandlerArgs& args, char* value);
int getMonthlyLimit(int argc, HandlerArgs& args, char* value);
int getRestartHour(int argc, HandlerArgs& args, char* value);
int getRestartMinute(int argc, HandlerArgs& args, char* value);
int getRestartDay(int argc, HandlerArgs& args, char* value);

// This module's rows of the template registry, in the registry's order.
inline constexpr std::array<ValueHandlerRow, 7> kTrafficMeterValueHandlers{{
    {"tmStatistics", tmStatistics},
    {"getTrafficMeterEnabled", getTrafficMeterEnabled},
    {"getTrafficMeterOptions", getTrafficMeterOptions},
    {"getMonthlyLimit", getMonthlyLimit},
    {"getRestartHour", getRestartHour},
    {"getRestartMinute", getRestartMinute},
    {"getRestartDay", getRestartDay},
}};

// Lets go of the segment (a test's router, and its segment, are gone).
void tm_detachSegment();
