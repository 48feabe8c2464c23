// A whole management request from a client with a logged-in session:
// "@SESSION@" in the input stands for the session's cookie value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "daemon_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_daemon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzz::answer(fuzz::with_session(input, fuzz::fresh_session()));
  return 0;
}
