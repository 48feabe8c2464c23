// The committed configuration area as another writer of the partition may
// have left it. Byte 0 bit 0 set: the rest is the area as it stands; clear:
// the rest is a payload that gets a correct header, so the checks behind
// the checksum are reached. A valid area is then walked, changed and booted
// from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/nvram.h"
#include "common/nvram_area.h"
#include "common/router_root.h"
#include "fuzz_router.h"

namespace {

std::vector<std::uint8_t> g_area(nvarea::kAreaSize);
std::vector<char> g_changed(nvarea::kPayloadCapacity);

void build_area(const std::uint8_t* data, std::size_t size) {
  std::fill(g_area.begin(), g_area.end(), 0);
  bool raw = (data[0] & 1) != 0;
  ++data;
  --size;
  if (raw) {
    std::memcpy(g_area.data(), data, std::min(size, g_area.size()));
    return;
  }
  std::size_t len = std::min(size, nvarea::kPayloadCapacity);
  std::memcpy(g_area.data() + nvarea::kHeaderSize, data, len);
  nvarea::seal(g_area.data(), len);
}

void boot_from(const std::vector<std::uint8_t>& area) {
  fuzz::write_router_file(nvram::kCommittedPath,
                          std::string_view(reinterpret_cast<const char*>(area.data()), area.size()));
  ::unlink(router::Path(nvram::kRunningPath));
  fuzz::use_store_afresh();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  build_area(data, size);
  std::size_t len = nvarea::validate(g_area.data());
  if (len == 0) return 0;
  const char* payload = reinterpret_cast<const char*>(g_area.data() + nvarea::kHeaderSize);
  std::size_t entries = 0;
  nvarea::for_each(payload, len, [&](std::string_view, std::string_view) { return ++entries < nvarea::kMaxEntries; });
  nvarea::apply_set(payload, len, g_changed.data(), g_changed.size(), "m_fuzz", "value");
  nvarea::apply_set(payload, len, g_changed.data(), g_changed.size(), "lan_ipaddr", "");
  boot_from(g_area);
  return 0;
}
