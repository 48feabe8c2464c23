#pragma once
// The five IGD control services, in the order of the control paths
// "Public_UPNP_C1".."Public_UPNP_C5".
#include "frame/routing.h"

void igd_fill_receivers(PostReceivers& receivers);
