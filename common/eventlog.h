#pragma once
// The router's system event log (the log the web interface and GetSystemLogs
// show). Records of 152 bytes: time (32-bit, router byte order), category
// (32-bit), text (144 bytes, NUL-terminated). The log keeps the newest 1024.
#include <cstddef>
#include <cstdint>

// Adds one event; text need not be NUL-terminated within length.
// Returns 0, or -1 when the log could not be written.
int orlinWriteLog(const char* text, int length, unsigned int category);

// Adding one whole record (kEventLogRecordSize bytes) to the log device:
// 0, or -1 when it could not be written. The router's device takes one
// record per write; the simulated router's device is a ring in a file that
// its writers map shared, so that a record costs no system call.
int platform_gwlog_write(const unsigned char* record);

// Reading the log device: open it read-write (-1 when it can't be opened;
// close it with close(2)); one read of up to size bytes then delivers whole
// records and returns how many it delivered, negative on an error. The
// router's device answers a read with the record count; on the simulated
// router a read delivers the newest whole records of the ring, oldest first.
int platform_gwlog_open();
int platform_gwlog_read(int fd, unsigned char* records, std::size_t size);

inline constexpr const char* kEventLogDevice = "/dev/gwlog";
inline constexpr std::size_t kEventLogRecordSize = 152;
inline constexpr std::size_t kEventLogTextSize = 144;
inline constexpr std::size_t kEventLogMaxRecords = 1024;
