#pragma once
// Seconds of the system clock, as the session and lock-out deadlines store
// them. Tests may replace the source to step over long deadlines.
#include <cstdint>

std::uint32_t sa_now();

using ApiClockSource = std::uint32_t (*)();
// Null restores the system clock.
void sa_setClockSource(ApiClockSource source);
