#pragma once
// The arguments of the request the set engine is applying, for the few
// setters whose outcome depends on another argument of the same request.
#include <cstddef>
#include <cstdint>

inline constexpr int kSetArgEntries = 20;
inline constexpr std::size_t kSetArgValueSize = 72;

struct SetArg {
  std::int32_t index;  // keyword id; 0 = unused
  char data[kSetArgValueSize];
};

// Makes entries (kSetArgEntries of them) the current request; null ends it.
void sa_setCurrentArguments(const SetArg* entries);
// True when the current request carries a non-empty value for keyword.
bool sa_requestHasArgument(std::int32_t keyword);
