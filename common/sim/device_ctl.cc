// Simulated form of the device and accelerator calls.
#include "common/device_ctl.h"

#include <cstdio>

#include "common/access_control.h"
#include "common/router_root.h"
#include "common/sim_events.h"

namespace {

int write_ctf_state(const char* state) {
  router::Path path(kSimCtfState);
  std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr;
  if (f == nullptr) return -1;
  std::fprintf(f, "%s\n", state);
  // The text is buffered, so a failed write may show only when fclose flushes it.
  return std::fclose(f) == 0 ? 0 : -1;
}

}  // namespace

// The list is loaded before the loop and saved after it, and the save's result is returned. Each
// device's status is read and set back as it was, while its connection type comes from the bridge
// table.
int soap_saveAttachedDevStatus() {
  static bdg_dev_entry devices[kBdgDevMax];
  char scratch[kBdgScratchSize];
  int n = get_bdg_dev(devices, kBdgDevMax, scratch);
  sim_event("call soap_saveAttachedDevStatus %d", n);
  load_ac_mac_list(0);
  for (int i = 0; i < n; ++i) {
    set_mac_status(devices[i].mac, get_mac_status(devices[i].mac));
    set_mac_connType(devices[i].mac, devices[i].conn_type);
  }
  return save_ac_mac_list();
}

int enableCTF() {
  sim_event("call enableCTF");
  return write_ctf_state("1");
}

int disableCTF() {
  sim_event("call disableCTF");
  return write_ctf_state("0");
}

bool is_china_specific_support() {
  // Only the value 1 turns this on; an unset setting falls back to 0.
  bool region = sim_setting_long("china_specific", 0) == 1;
  sim_event("call is_china_specific_support -> %d", region ? 1 : 0);
  return region;
}
