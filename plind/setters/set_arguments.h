#pragma once
// The arguments each changing action accepts, by service index and names.
#include <array>
#include <cstddef>

inline constexpr std::size_t kSetArgNameSize = 128;

struct SetArgumentRow {
  int service;                  // service index; 1000 and 1001 never match
  char action[kSetArgNameSize];
  char argument[kSetArgNameSize];
};

inline constexpr std::size_t kSetArgumentRows = 361;
inline constexpr int kSetArgumentEndService = 10;
// The rows and the end row (service 10, action "END_OF_LINE").
extern const std::array<SetArgumentRow, kSetArgumentRows + 1> s_setArgument;

// True when a row has this service, action name and argument name (exact).
bool sa_argumentPermitted(int service, const char* action, const char* argument);
