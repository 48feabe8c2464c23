/*
 * Returns the installed source's seconds, or the system clock's when none is set.
 */
#include "api_clock.h"

#include <ctime>

namespace {
ApiClockSource g_source = nullptr;
}

std::uint32_t sa_now() {
  if (g_source != nullptr) return g_source();
  return static_cast<std::uint32_t>(std::time(nullptr));
}

void sa_setClockSource(ApiClockSource source) { g_source = source; }
