#pragma once
// The router's system event log (the log the web interface and GetSystemLogs
// show). Records of 152 bytes: time (32-bit, router byte order), category
// (32-bit), text (144 bytes, NUL-terminated). The log keeps the newest 1024.
#include <cstddef>
#include <cstdint>

// Adds one event; text need not be NUL-terminated within length.
// Returns 0, or -1 when the log could not be written.
int orlinWriteLog(const char* text, int length, unsigned int category);

inline constexpr const char* kEventLogDevice = "/dev/gwlog";
inline constexpr std::size_t kEventLogRecordSize = 152;
inline constexpr std::size_t kEventLogTextSize = 144;
inline constexpr std::size_t kEventLogMaxRecords = 1024;
