#pragma once
// The languages of the web interface: the code a client sends and the name
// the language updater and the store use, in table order.
#include <array>
#include <string_view>

struct LanguageEntry {
  std::string_view code;
  std::string_view name;
};
// Entries are string literals: code.data() and name.data() are NUL-terminated.
extern const std::array<LanguageEntry, 27> s_Language;
