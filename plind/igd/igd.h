#pragma once
// The five IGD control services, in the order of the control paths
// "Public_UPNP_C1".."Public_UPNP_C5".
#include "frame/routing.h"

void igd_fill_receivers(PostReceivers& receivers);

// Calls fn with each action of the service at control path index 0..4, in
// match order, and whether it changes something; nothing for another index.
// Lets tests and tools list the services from the handlers' own tables.
void igd_forEachAction(int service, void (*fn)(const char* name, bool changes, void* ctx), void* ctx);
