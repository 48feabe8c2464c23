#pragma once
// Small writers shared by the value handlers: every handler writes one text
// into the value buffer of kValueBufferSize bytes.
#include <cstddef>
#include <string_view>

#include "api/value_handler.h"

// Declares a handler with the registry's signature.
#define PLIND_VALUE_HANDLER(name) \
  int name([[maybe_unused]] int argc, [[maybe_unused]] HandlerArgs& args, char* value)

namespace values {

// The current text of a store key, "" when unset.
const char* key(const char* name);
// The key read as a decimal number the way the router reads numbers:
// leading digits count, anything else gives 0.
long key_number(const char* name);

// Writes text, cut to the value buffer.
void put(char* value, std::string_view text);
void put_key(char* value, const char* name);
void put_flag(char* value, bool on);
// At most max_chars characters of text, each double quote as "&quot;".
void put_quoted(char* value, std::string_view text, std::size_t max_chars);
// Six MAC bytes of a text as 12 upper-case hex digits (zeros when unreadable).
void put_mac_plain(char* value, const char* mac_text);

// printf into the value buffer.
void putf(char* value, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace values
