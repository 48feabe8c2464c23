#pragma once
// The update server's version file and the version it names.
//
// The file (8-bit text after conversion from UTF-16) starts with a header
// line that is never examined; then a line such as "file=ZK480-V1.0.3.80.chk"
// (the board id runs from "file=" to "-V", the file name from the product
// name on), a "md5=" line with the image digest and a "size=" line with its
// byte count, followed by release-note lines.
#include <cstddef>

#include "fw_state.h"
#include "values/device_values.h"

// The running firmware, "V" and four decimal fields.
inline constexpr const char* kRunningFirmwareVersion = values::kFirmwareVersion;

// Parses the version file text of the given length into entry: 0, or -1 when
// it names no usable image. Sets productName first and fileMD5 on the way.
int parseLatestFwVersionInfo2(const char* text, LatestFwVersionInfo* entry, int length);

// The version text of fwVersionInfo's file name ("1.0.3.80" for
// "ZK480-V1.0.3.80.chk") into out (out_size bytes): 0, or -1.
int verCgi_GetFwVersion(char* out, std::size_t out_size);

// The fields of a version text, "V%d.%d.%d.%d" (with_v) or "%d.%d.%d.%d",
// into fields (unread ones 0): how many were read.
int ver_ReadFields(const char* text, bool with_v, int (&fields)[4]);

// True when the version of fwVersionInfo is newer than the running one.
bool ver_IsNewer();
// The comparison itself: running as "V%d.%d.%d.%d", candidate as
// "%d.%d.%d.%d"; a build field of 1000 or more is a build and a sub-build.
bool ver_IsNewerThan(const char* running, const char* candidate);
