/*
 * Converts MAC addresses between text and six bytes.
 */
#include "mac_text.h"

#include <cstdio>
#include <cstring>

#include "common/netaddr.h"

bool sa_parseMacText(const char* text, unsigned char (&mac)[6]) {
  std::size_t len = std::strlen(text);
  if (len != 17 && len != 12) return false;
  // Colons belong at offsets 2, 5, 8, 11 and 14.
  if (len == 17)
    for (std::size_t colon = 2; colon < len; colon += 3)
      if (text[colon] != ':') return false;
  // Parsing goes to a local copy first, so a failure leaves the caller's mac untouched.
  unsigned char bytes[6];
  if (!ether_atoe(text, bytes)) return false;
  std::memcpy(mac, bytes, sizeof bytes);
  return true;
}

void sa_macDigits(const unsigned char (&mac)[6], char (&out)[13]) {
  std::snprintf(out, sizeof out, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}
