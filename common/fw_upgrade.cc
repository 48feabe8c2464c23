#include "fw_upgrade.h"

#include <cstdio>

#include "router_root.h"
#include "trace.h"

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr auto make_table() {
  struct {
    std::uint32_t v[256];
  } table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    table.v[i] = c;
  }
  return table;
}
constexpr auto kTable = make_table();

std::uint32_t g_crc = 0xFFFFFFFFu;

}  // namespace

std::uint32_t calculate_checksum(int mode, const unsigned char* data, std::size_t length) {
  switch (mode) {
    case kChecksumReset:
      g_crc = 0xFFFFFFFFu;
      return 0;
    case kChecksumAdd:
      for (std::size_t i = 0; i < length; ++i) g_crc = kTable.v[(g_crc ^ data[i]) & 0xFF] ^ (g_crc >> 8);
      return 0;
    default:
      return g_crc ^ 0xFFFFFFFFu;
  }
}

void create_upgrade_file() {
  router::Path path("/tmp/fw_upgrading");
  if (std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr) std::fclose(f);
  platform_trace("call create_upgrade_file");
}
