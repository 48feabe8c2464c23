// The router: the key the meter daemon uses.
#include "common/tfmeter_shm.h"

key_t traffic_meter_shm_key() { return kTrafficMeterRouterKey; }
