#pragma once
// The arguments each changing action accepts, by service index and names.
#include <array>
#include <cstddef>

// Sized to the longest names of the rows (the compiler refuses a longer one):
// the table is scanned on every changing request, and 128-byte fields made it
// 94 KB of mostly zeros in the image and in each scan.
inline constexpr std::size_t kSetArgActionSize = 40;
inline constexpr std::size_t kSetArgArgumentSize = 28;

struct SetArgumentRow {
  int service;  // service index; 1000 and 1001 never match
  char action[kSetArgActionSize];
  char argument[kSetArgArgumentSize];
};

inline constexpr std::size_t kSetArgumentRows = 361;
inline constexpr int kSetArgumentEndService = 10;
// The rows and the end row (service 10, action "END_OF_LINE").
extern const std::array<SetArgumentRow, kSetArgumentRows + 1> s_setArgument;

// True when a row has this service, action name and argument name (exact).
bool sa_argumentPermitted(int service, const char* action, const char* argument);
