// A whole IGD control request from a LAN host.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "daemon_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_daemon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::answer(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
