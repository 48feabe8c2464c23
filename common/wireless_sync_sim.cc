// Simulated form of sync_essential_values: the sim has no virtual
// interfaces, so the call is only recorded.
#include "sim_events.h"
#include "wireless_ctl.h"

int sync_essential_values(int unit) {
  sim_event("call sync_essential_values %d", unit);
  return 0;
}
