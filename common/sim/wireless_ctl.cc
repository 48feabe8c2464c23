#include "common/wireless_ctl.h"

#include "common/sim_events.h"

int reconfig_wlan(int restart) {
  sim_event("call reconfig_wlan %d", restart);
  return 0;
}

// The sim has no virtual interfaces: the call is only recorded.
int sync_essential_values(int unit) {
  sim_event("call sync_essential_values %d", unit);
  return 0;
}
