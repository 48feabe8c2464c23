#pragma once
// Expansion of reply templates and web-server requests: every
// "<%keyword(args);%>" tag is replaced by the value of the handler that the
// registry names for it, XML-escaped.
#include <cstddef>

#include "value_handler.h"

inline constexpr long kExpandLimit = 131072;            // replies, web-server requests
inline constexpr long kConfigFileExpandLimit = 88064;   // the configuration-file reply
inline constexpr std::size_t kTagTextMax = 255;
inline constexpr std::size_t kEscapedValueSize = 2048;  // 2047 characters and the NUL

// The attached-device table, written by its handler and put into the reply
// unescaped.
inline constexpr std::size_t kValue3Size = 131072;
extern char value3[kValue3Size];

// Expands tmpl into out (out_size bytes, always NUL-terminated). At most
// limit steps (each copied character and each tag is one) and at most limit
// bytes of any one value. Returns 1.
int data2XML(const char* tmpl, char* out, std::size_t out_size, long limit);

// Escapes text in place: '"', '<', '>' and every '&' that starts no entity or
// character reference. The result is cut to 2047 characters and to size - 1
// (never inside an entity); returns 1, or 0 when it had to be cut.
int xmlValueConvert(char* text, std::size_t size);

// Splits the argument list of a tag text ("name(a, \"b\");") into slots;
// returns the count (0 without "(").
int sa_splitTagArguments(const char* tag, HandlerArgs& args);
