#pragma once
// The shape of a template value handler: every handler module (values,
// igd, features, firmware) implements this and the registry lists it.
#include <cstddef>
#include <string_view>

inline constexpr int kHandlerArgSlots = 10;
inline constexpr std::size_t kHandlerArgSize = 30;       // 29 characters and the NUL
inline constexpr std::size_t kValueBufferSize = 131072;  // starts empty for each call

using HandlerArgs = char[kHandlerArgSlots][kHandlerArgSize];

// Writes one NUL-terminated text of at most kValueBufferSize - 1 characters
// into value; returns 0 (the result is not used). Bytes past what an
// earlier handler wrote may remain: a handler never reads them.
using ValueHandler = int (*)(int argc, HandlerArgs& args, char* value);

// One row a module exports for the registry: the keyword its handler serves.
// The composition root puts each row's handler into the registry row of the
// same keyword.
struct ValueHandlerRow {
  std::string_view keyword;
  ValueHandler handler;
};
