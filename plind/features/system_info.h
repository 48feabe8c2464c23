#pragma once
// Read-only facts about the device: the system log, processor, memory and
// flash figures, the media server's switch and the app feature list.
#include <array>
#include <cstddef>
#include <ctime>

#include "api/value_handler.h"

// The log from "/dev/gwlog": one line per record, each with its time stamp
// and shortened to 128 characters; without a set clock the bare messages.
int sa_getSystemLogs(int argc, HandlerArgs& args, char* value);
// The 15-minute load average times 100 from "uptime", or "--".
int sa_getCPUUtilization(int argc, HandlerArgs& args, char* value);
int sa_getPhysicalMemory(int argc, HandlerArgs& args, char* value);
// A percentage from the first five lines of "/proc/meminfo", or "--".
int sa_getMemoryUtilization(int argc, HandlerArgs& args, char* value);
int sa_getAvailableFlash(int argc, HandlerArgs& args, char* value);
int getIsDLNAEnabled(int argc, HandlerArgs& args, char* value);
// The feature list as XML, sent without escaping.
int getSupportFeatureListXML(int argc, HandlerArgs& args, char* value);

// This module's rows of the template registry, in the registry's order.
inline constexpr std::array<ValueHandlerRow, 7> kSystemInfoValueHandlers{{
    {"getIsDLNAEnabled", getIsDLNAEnabled},
    {"sa_getSystemLogs", sa_getSystemLogs},
    {"sa_getCPUUtilization", sa_getCPUUtilization},
    {"sa_getPhysicalMemory", sa_getPhysicalMemory},
    {"sa_getMemoryUtilization", sa_getMemoryUtilization},
    {"sa_getAvailableFlash", sa_getAvailableFlash},
    {"getSupportFeatureListXML", getSupportFeatureListXML},
}};

// The clock counts as set once it is past this second.
inline constexpr std::time_t kClockSetAfter = 1194339662;
inline constexpr std::size_t kLogLineMax = 128;  // a line without its "\n"

// One log line (with its "\n") for a record's time and message; out holds
// at least kLogLineMax + 64 bytes.
void sa_formatLogLine(std::time_t when, const char* message, bool clock_set, char* out, std::size_t size);
