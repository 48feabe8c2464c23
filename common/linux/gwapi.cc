#include "common/gwapi.h"

#include "common/linux/unavailable.h"
#include "common/nat_backend.h"

// The firmware's NAT backend (nftables) is not written yet: no rule is
// installed, queries fail, and each call says so once.

namespace nat_backend {

int add_rule(const char*, const char*, const char*, const char*, const char*) {
  return platform_unavailable("gwApi_natRuleAddForUpnp");
}

int remove_rule(long) {
  platform_unavailable("gwApi_natRuleDel");
  return 0;
}

}  // namespace nat_backend

int gwApi_natUnhook(const char*) { return platform_unavailable("gwApi_natUnhook"); }
int gwApi_natLanHook(const char*) { return platform_unavailable("gwApi_natLanHook"); }
int gwApi_natHook(const char*) { return platform_unavailable("gwApi_natHook"); }
int gwApi_natEnable() { return platform_unavailable("gwApi_natEnable"); }
int gwApi_natDisable() { return platform_unavailable("gwApi_natDisable"); }

int gwApi_NatIsEnabled(int*) {
  platform_unavailable("gwApi_NatIsEnabled");
  return 0;
}

int gwApi_setDeviceListenPort(int, int, int) { return platform_unavailable("gwApi_setDeviceListenPort"); }
int gwApi_blankstate_set(int) { return platform_unavailable("gwApi_blankstate_set"); }
int gwApi_feature_set(int) { return platform_unavailable("gwApi_feature_set"); }
