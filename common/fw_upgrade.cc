/*
 * Keeps one running checksum per process, so an image can be summed block by block, and creates
 * the upgrade marker. Two sums can't be interleaved.
 */
#include "fw_upgrade.h"

#include <cstdio>

#include "nvram_area.h"
#include "router_root.h"
#include "trace.h"

namespace {

// The checksum of everything added since the last reset.
std::uint32_t g_crc = 0;

}  // namespace

std::uint32_t calculate_checksum(int mode, const unsigned char* data, std::size_t length) {
  switch (mode) {
    case kChecksumReset:
      g_crc = 0;
      return 0;
    case kChecksumAdd:
      g_crc = nvarea::crc32(data, length, g_crc);
      return 0;
    default:
      return g_crc;
  }
}

void create_upgrade_file() {
  router::Path path("/tmp/fw_upgrading");
  // A marker that can't be created is not reported to the caller.
  if (std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr) std::fclose(f);
  platform_trace("call create_upgrade_file");
}
