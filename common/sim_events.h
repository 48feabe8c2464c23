#pragma once
// Hooks of the simulated router (common/sim/sim_events.cc). A firmware build
// has none of them: shared platform code records through trace.h instead.
//
// Event log "/sim/events.log": one line per program run, platform call or
// store event, for tests and people to follow what the daemons did.
// Settings "/sim/settings": "name=value" lines that stand in for hardware
// state (WAN link, time scale, ...). Both live under the router root.
#include <cstddef>

void sim_event(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies the named sim setting into out; returns false when unset (out "").
bool sim_setting(const char* name, char* out, std::size_t size);
// Integer sim setting, or fallback when unset or not a number.
long sim_setting_long(const char* name, long fallback);

inline constexpr const char* kSimEventLog = "/sim/events.log";
inline constexpr const char* kSimSettings = "/sim/settings";
