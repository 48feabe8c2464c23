/*
 * Reads store keys as text or numbers and writes answers into the value buffer, cutting them so
 * that the NUL still fits in kValueBufferSize bytes. An unset key becomes "", so callers can
 * compare without null checks.
 */
#include "value_text.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/netaddr.h"
#include "common/nvram.h"

namespace values {

const char* key(const char* name) {
  const char* text = zeloNvramConfig_get(name);
  return text ? text : "";
}

long key_number(const char* name) {
  const char* text = key(name);
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // No digits at all, as with an unset key.
  if (end == text) return 0;
  // Keeps the result within int even where long is wider, so callers may cast it to int.
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return v > 0 ? INT_MAX : INT_MIN;
  return v;
}

void put(char* value, std::string_view text) {
  std::size_t n = text.size() < kValueBufferSize - 1 ? text.size() : kValueBufferSize - 1;
  std::memcpy(value, text.data(), n);
  value[n] = '\0';
}

void put_key(char* value, const char* name) { put(value, key(name)); }

void put_flag(char* value, bool on) { put(value, on ? "1" : "0"); }

void put_quoted(char* value, std::string_view text, std::size_t max_chars) {
  if (text.size() > max_chars) text = text.substr(0, max_chars);
  std::size_t n = 0;
  for (char c : text) {
    std::string_view piece = c == '"' ? std::string_view("&quot;") : std::string_view(&c, 1);
    // Stops before a piece that does not fit whole, so an escaped quote is not split; >= leaves
    // room for the NUL.
    if (n + piece.size() >= kValueBufferSize) break;
    std::memcpy(value + n, piece.data(), piece.size());
    n += piece.size();
  }
  value[n] = '\0';
}

void put_mac_plain(char* value, const char* mac_text) {
  unsigned char mac[6];
  ether_atoe(mac_text, mac);
  putf(value, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

void putf(char* value, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(value, kValueBufferSize, format, ap);
  va_end(ap);
}

}  // namespace values
