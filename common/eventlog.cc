/*
 * Packs an event into a zero-filled, fixed-size record and hands it to the platform log, after
 * tracing the call. Time is at byte 0, category at 4, both little-endian, and text from 8.
 */
#include "eventlog.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "trace.h"

namespace {

void put_le32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// "call orlinWriteLog <text> 0x<category>", put together by hand: a printf
// of it cost more than the rest of a record.
void trace_call(const char* text, std::size_t len, unsigned int category) {
  constexpr std::string_view kCall = "call orlinWriteLog ";
  // The 16 spare bytes cover " 0x", up to 8 hex digits and the terminator, 12 in all.
  char line[kCall.size() + kEventLogTextSize + 16];
  char* at = std::copy(kCall.begin(), kCall.end(), line);
  at = std::copy(text, text + len, at);
  *at++ = ' ';
  *at++ = '0';
  *at++ = 'x';
  at = std::to_chars(at, line + sizeof line - 1, category, 16).ptr;
  *at = '\0';
  platform_trace("%s", line);
}

}  // namespace

int orlinWriteLog(const char* text, int length, unsigned int category) {
  if (text == nullptr || length < 0) return -1;
  // strnlen stops at length, so text needs no terminator within it; longer text is cut to
  // kEventLogTextSize - 1.
  std::size_t len = ::strnlen(text, static_cast<std::size_t>(length));
  if (len > kEventLogTextSize - 1) len = kEventLogTextSize - 1;
  trace_call(text, len, category);

  std::array<unsigned char, kEventLogRecordSize> record{};
  put_le32(record.data(), static_cast<std::uint32_t>(time(nullptr)));
  put_le32(record.data() + 4, category);
  std::memcpy(record.data() + 8, text, len);
  return platform_gwlog_write(record.data());
}
