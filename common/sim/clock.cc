#include "common/clock.h"

#include "common/sim_events.h"

// The sim setting "clock" stops the clock at a fixed time.
std::time_t router_time() {
  long fixed = sim_setting_long("clock", -1);
  if (fixed >= 0) return static_cast<std::time_t>(fixed);
  return std::time(nullptr);
}
