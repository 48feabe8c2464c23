/*
 * Gives the host's time unless a simulated router sets a non-negative fixed clock.
 */
#include "clock.h"

#include "router_root.h"
#include "sim_events.h"

std::time_t router_time() {
  if (router::simulated()) {
    long fixed = sim_setting_long("clock", -1);
    if (fixed >= 0) return static_cast<std::time_t>(fixed);
  }
  return std::time(nullptr);
}
