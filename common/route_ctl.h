#pragma once
// Kernel routing table calls of the platform library.
//
// The simulated router keeps its own table in "/sim/routes" under the router
// root, one route a line: "destination gateway genmask flags metric iface".
// Its "route" program prints that table for "route -n" and changes it for
// "route add/del"; the host's table is never touched.
#include <cstdio>

// Adds or removes a network route; 0 on success, -1 when the kernel refused
// (a route that already exists, or one that does not).
int route_add(const char* ifname, int metric, const char* network, const char* gateway, const char* netmask);
int route_del(const char* ifname, int metric, const char* network, const char* gateway, const char* netmask);

// Non-zero for a dotted IPv4 network or host address.
int isValidNetworkAddr(const char* text);

inline constexpr const char* kSimRouteTable = "/sim/routes";

// Defined by the simulated backend only (common/sim/route_ctl.cc).
namespace sim_routes {
// "route -n" output of the simulated table.
void print(std::FILE* out);
// Removes the first route with this destination and mask (and gateway and
// interface when not null); 0 when one was removed.
int remove(const char* destination, const char* netmask, const char* gateway, const char* ifname);
// Adds a route; -1 when the same destination, mask and gateway exist.
int add(const char* destination, const char* netmask, const char* gateway, int metric, const char* ifname);
}  // namespace sim_routes
