#include "common/access_ctl_apply.h"

#include "common/linux/unavailable.h"

// The enforcing module has no driver here yet. load_ac_mac_list comes from
// the access-list module (common/access_control.cc).

int device_set_access_control_mode(int) { return platform_unavailable("device_set_access_control_mode"); }

int device_access_control() { return platform_unavailable("device_access_control"); }

int dnsRedirect_configAccessCtrl(int) { return platform_unavailable("dnsRedirect_configAccessCtrl"); }
