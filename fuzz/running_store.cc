// The running store's shared file as a crashed or foreign writer may have
// left it. Byte 0 bit 0 set: the rest is the whole file; clear: a valid
// control block (bit 1 the active slot) followed by the rest as both slots.
// Every process that opens the store then reads, lists and changes it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/nvram.h"
#include "common/nvram_area.h"
#include "fuzz_router.h"

namespace {

constexpr std::size_t kControlSize = 4096;
constexpr std::size_t kRunningSize = kControlSize + 2 * nvarea::kAreaSize;

std::string running_file(const std::uint8_t* data, std::size_t size) {
  bool raw = (data[0] & 1) != 0;
  std::uint32_t active = (data[0] >> 1) & 1;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (raw) return std::string(rest);
  std::string file(kRunningSize, '\0');
  // version, active slot, generation, restored, lock (2: the flock fallback)
  const std::uint32_t words[5] = {2, active, 1, 0, 2};
  std::memcpy(file.data(), "PLNR", 4);
  std::memcpy(file.data() + 4, words, sizeof words);
  std::string_view area = rest.substr(0, nvarea::kAreaSize);
  file.replace(kControlSize, area.size(), area);
  file.replace(kControlSize + nvarea::kAreaSize, area.size(), area);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::write_router_file(nvram::kRunningPath, running_file(data, size));
  fuzz::use_store_afresh();
  return 0;
}
