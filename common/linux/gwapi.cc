#include "common/gwapi.h"

#include "common/linux/unavailable.h"
#include "common/nat_backend.h"
#include "common/nft_nat.h"

// The firmware's NAT backend: port forwarding, the WAN hook and NAT on/off
// are nftables rules of our own table (common/nft_nat.h). The LAN hook needs
// no rule of its own: everything that does not come from a WAN interface is
// left alone. Remote management and the two settings have no real form yet.

namespace nat_backend {

int add_rule(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
             const char* proto) {
  return nft_nat::add_rule(external_port, external_port2, client, internal_port, proto);
}

int remove_rule(long id) { return nft_nat::remove_rule(id); }

int remove_all_rules() { return nft_nat::remove_all_rules(); }

}  // namespace nat_backend

int gwApi_natUnhook(const char*) { return nft_nat::wan_hook(nullptr); }
int gwApi_natLanHook(const char*) { return 0; }
int gwApi_natHook(const char* interface_name) {
  return interface_name == nullptr ? -1 : nft_nat::wan_hook(interface_name);
}
int gwApi_natEnable() { return nft_nat::set_masquerade(true); }
int gwApi_natDisable() { return nft_nat::set_masquerade(false); }

int gwApi_NatIsEnabled(int* enabled) {
  if (enabled == nullptr) return 0;
  int on = nft_nat::masquerading();
  if (on < 0) return 0;
  *enabled = on;
  return 1;
}

int gwApi_setDeviceListenPort(int, int, int) { return platform_unavailable("gwApi_setDeviceListenPort"); }
int gwApi_blankstate_set(int) { return platform_unavailable("gwApi_blankstate_set"); }
int gwApi_feature_set(int) { return platform_unavailable("gwApi_feature_set"); }
