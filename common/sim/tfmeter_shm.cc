// Simulated router: one segment per router folder.
#include <sys/ipc.h>

#include "common/router_root.h"
#include "common/tfmeter_shm.h"

key_t traffic_meter_shm_key() {
  router::Path sim("/sim");
  return sim.ok() ? ftok(sim, 'T') : static_cast<key_t>(-1);
}
