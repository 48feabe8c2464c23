/*
 * Converts MAC and IPv4 addresses between text and bytes. ether_atoe picks one of two parsers by
 * the text's length and copies the result out on success. The IPv4 pair leaves the digits to
 * parse_ipv4_quad and put_decimal and deals with byte order itself.
 */
#include "netaddr.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "strutil.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parse_plain(const char* text, unsigned char* mac) {
  // Stops at the first character that is no hex digit, the NUL included, so a short text is not
  // read past its end.
  for (int i = 0; i < 12; ++i)
    if (hex_value(text[i]) < 0) return false;
  if (text[12] != '\0') return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<unsigned char>(hex_value(text[2 * i]) * 16 + hex_value(text[2 * i + 1]));
  return true;
}

bool parse_grouped(const char* text, unsigned char* mac) {
  const char* p = text;
  for (int i = 0; i < 6; ++i) {
    int hi = hex_value(p[0]);
    if (hi < 0) return false;
    int lo = hex_value(p[1]);
    if (lo >= 0) {
      mac[i] = static_cast<unsigned char>(hi * 16 + lo);
      p += 2;
    } else {
      // A lone digit is the whole byte: a group "a" gives 0x0A.
      mac[i] = static_cast<unsigned char>(hi);
      p += 1;
    }
    if (i < 5) {
      if (*p != ':' && *p != '-') return false;
      ++p;
    }
  }
  return *p == '\0';
}

}  // namespace

bool ether_atoe(const char* text, unsigned char* mac) {
  std::memset(mac, 0, 6);
  if (text == nullptr) return false;
  unsigned char tmp[6] = {};
  bool ok = std::strlen(text) == 12 ? parse_plain(text, tmp) : parse_grouped(text, tmp);
  if (ok) std::memcpy(mac, tmp, 6);
  return ok;
}

char* ether_etoa(const unsigned char* mac, char* out) {
  std::snprintf(out, 18, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return out;
}

bool mac_is_zero(const unsigned char* mac) {
  for (int i = 0; i < 6; ++i)
    if (mac[i]) return false;
  return true;
}

bool parse_ipv4(const char* text, std::uint32_t* addr_be) {
  std::uint32_t host_order = 0;
  // On failure addr_be keeps its old value.
  if (!parse_ipv4_quad(text, &host_order)) return false;
  *addr_be = htonl(host_order);
  return true;
}

std::size_t format_ipv4(std::uint32_t addr_be, char* out) {
  unsigned char part[4];
  // Network order stores the first octet at the lowest address, so the copied bytes are in print
  // order on any host.
  std::memcpy(part, &addr_be, sizeof part);
  char* end = out;
  for (unsigned char b : part) {
    if (end != out) *end++ = '.';
    end = put_decimal(end, b);
  }
  *end = '\0';
  return static_cast<std::size_t>(end - out);
}
