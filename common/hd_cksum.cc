#include "hd_cksum.h"

// A pure computation: the same in the simulated and the real build.
std::uint16_t hd_cksum(const std::uint8_t* data, std::size_t len) {
  std::uint64_t sum = 0;
  std::size_t i = 0;
  for (; i + 1 < len; i += 2) sum += static_cast<std::uint32_t>(data[i]) | (static_cast<std::uint32_t>(data[i + 1]) << 8);
  if (i < len) sum += data[i];
  while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum & 0xFFFFu);
}
