/*
 * Route changes have no backend here: both calls ignore their arguments and fail through
 * platform_unavailable.
 */
#include "common/route_ctl.h"

#include "common/linux/unavailable.h"

int route_add(const char*, int, const char*, const char*, const char*) { return platform_unavailable("route_add"); }

int route_del(const char*, int, const char*, const char*, const char*) { return platform_unavailable("route_del"); }
