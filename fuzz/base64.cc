// Base64 text of an upload: decoded into buffers of several sizes; what
// decodes must encode and decode back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "firmware/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  std::size_t text_len = size - 1;
  // The first input byte picks a size from 0 to 15, so the decoder also meets buffers too small
  // for the text; that result is ignored.
  std::vector<std::uint8_t> small(data[0] % 16);
  std::size_t small_len = 0;
  sa_base64_decode(small.data(), small.size(), &small_len, text, text_len);

  std::vector<std::uint8_t> bytes(text_len + 1);
  std::size_t len = 0;
  // Here the buffer is larger than the text, so any refusal counts as a failure.
  if (sa_base64_decode(bytes.data(), bytes.size(), &len, text, text_len) != 0) std::abort();
  // Four characters per started group of three, plus a NUL: 4 bytes give 4 * 2 + 1 = 9.
  std::vector<char> encoded(4 * (len / 3 + 1) + 1);
  std::size_t encoded_len = 0;
  if (cfg_Base64Encode(bytes.data(), len, encoded.data(), encoded.size(), &encoded_len) != 0) std::abort();
  std::vector<std::uint8_t> again(len + 1);
  std::size_t again_len = 0;
  if (sa_base64_decode(again.data(), again.size(), &again_len, encoded.data(), encoded_len) != 0 || again_len != len ||
      std::memcmp(again.data(), bytes.data(), len) != 0)
    std::abort();
  return 0;
}
