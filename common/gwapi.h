#pragma once
// NAT rule library. Results as the daemons rely on them:
//   gwApi_natRuleAddForUpnp: >= 0 identifier of the installed rule, < 0 nothing installed
//   gwApi_natRuleDel: 1 removed, anything else failure
//   gwApi_NatIsEnabled: >= 1 query worked; *enabled != 0 when NAT is active
//   gwApi_natRuleFlushForUpnp: how many forwarding rules it removed, < 0 failure
// The others' results are ignored by the callers.
//
// common/gwapi.cc checks the rule arguments; a backend behind
// nat_backend.h does the rest. The simulated backend (common/sim/gwapi.cc)
// keeps its state in "/sim/nat.state" under the router root:
// "rule <id> <ext> <ext2> <client> <int> <proto>" lines and
// "flag <name> <value>" lines; identifiers are never reused. With the sim
// setting nat=nftables, and in a firmware build, the rules are nftables rules
// (common/nft_nat.h).

int gwApi_natRuleAddForUpnp(int count, char** argv);
int gwApi_natRuleDel(int count, char** argv);
// Removes every port-forwarding rule gwApi_natRuleAddForUpnp installed. plind
// calls it at start: its mapping table starts empty, so rules left by an
// earlier run would forward ports nobody can see or delete.
int gwApi_natRuleFlushForUpnp();
int gwApi_natUnhook(const char* interface_name);
int gwApi_natLanHook(const char* interface_name);
int gwApi_natHook(const char* interface_name);
int gwApi_natEnable();
int gwApi_natDisable();
int gwApi_NatIsEnabled(int* enabled);
int gwApi_setDeviceListenPort(int service, int port, int enabled);
int gwApi_blankstate_set(int blank);
int gwApi_feature_set(int enabled);

inline constexpr const char* kSimNatState = "/sim/nat.state";
// The lock the sim's library users share (common/shared_mutex.h), beside it.
inline constexpr const char* kSimNatLock = "/sim/nat.lock";
