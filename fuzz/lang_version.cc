// The language updater's version file as the update server sends it:
// UTF-16 with a byte-order mark, one section per product and language.
#include <cstddef>
#include <cstdint>

#include "fuzz_router.h"
#include "langtable.h"
#include "timer_node.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr const char* kLanguages[] = {"German", "French", "TChinese", "Chinese", "English"};
  TimerNode node{};
  lexfetch_parseVersionBytes(data, size, kLanguages[size % 5], &node);
  return 0;
}
