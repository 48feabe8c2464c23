/*
 * Both wireless calls ignore their argument and fail through platform_unavailable with ENOSYS.
 */
#include "common/wireless_ctl.h"

#include "common/linux/unavailable.h"

int reconfig_wlan(int) { return platform_unavailable("reconfig_wlan"); }

int sync_essential_values(int) { return platform_unavailable("sync_essential_values"); }
