#include "common/access_ctl_apply.h"

#include "common/sim_events.h"

// The simulated router keeps no enforcing module: the calls are recorded so
// their order can be followed.
// Weak: the access-list module of the platform layer brings the real one,
// which reads the stored list.
__attribute__((weak)) int load_ac_mac_list(int station_count) {
  sim_event("call load_ac_mac_list %d", station_count);
  return 0;
}

int device_set_access_control_mode(int allow_new_devices) {
  sim_event("call device_set_access_control_mode %d", allow_new_devices);
  return 0;
}

int device_access_control() {
  sim_event("call device_access_control");
  return 0;
}

int dnsRedirect_configAccessCtrl(int nat_fd) {
  sim_event("call dnsRedirect_configAccessCtrl %s", nat_fd >= 0 ? "open" : "closed");
  return nat_fd >= 0 ? 0 : -1;
}
