// Argument extraction from a whole request (headers and SOAP body), the
// entity decoding of one value and the blocked-site keyword list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "api/arguments.h"
#include "daemon_setup.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_daemon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The listener hands on NUL-terminated text.
  std::string text(reinterpret_cast<const char*>(data), size);
  sa_parseRcvCmd(text.c_str(), static_cast<int>(size));
  char value[kCmdValueSize];
  sa_unescapeValue(text, kCmdValueSize - 1, value);
  sa_setBlockName(text.c_str(), size);
  return 0;
}
