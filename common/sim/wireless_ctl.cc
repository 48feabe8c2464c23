#include "common/wireless_ctl.h"

#include "common/sim_events.h"

int reconfig_wlan(int restart) {
  sim_event("call reconfig_wlan %d", restart);
  return 0;
}
