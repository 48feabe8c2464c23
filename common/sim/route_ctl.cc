/*
 * Keeps a routing table as text lines in one file. Each operation builds a Table, which loads the
 * lines into Route values; add and remove edit that vector and save writes it back whole, while
 * print only reads. The Table must live from load to save, because it holds the locked file.
 * route_add and route_del check their arguments first and record the call with its result, refused
 * calls included.
 */
#include "common/route_ctl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/locked_file.h"
#include "common/sim_events.h"

// The simulated routing table "/sim/routes"; the host's is never touched.

namespace {

struct Route {
  std::string destination, gateway, genmask, flags;
  int metric = 0;
  std::string iface;
};

// The table file, locked for one change.
class Table {
 public:
  Table() : file_(kSimRouteTable) {
    for (const std::string& line : file_.lines()) {
      char d[64], g[64], m[64], f[16], i[32];
      int metric = 0;
      // Each width is one less than its array, leaving room for the NUL. A line without all six
      // fields is skipped, so the next save drops it from the file.
      if (std::sscanf(line.c_str(), "%63s %63s %63s %15s %d %31s", d, g, m, f, &metric, i) == 6)
        routes_.push_back({d, g, m, f, metric, i});
    }
  }
  bool ok() const { return file_.ok(); }
  std::vector<Route>& routes() { return routes_; }
  void save() {
    std::string text;
    for (const auto& r : routes_)
      text += r.destination + " " + r.gateway + " " + r.genmask + " " + r.flags + " " + std::to_string(r.metric) +
              " " + r.iface + "\n";
    file_.rewrite(text);
  }

 private:
  LockedLines file_;
  std::vector<Route> routes_;
};

const char* text_or(const char* s, const char* fallback) { return (s && *s) ? s : fallback; }

}  // namespace

namespace sim_routes {

void print(std::FILE* out) {
  std::fprintf(out, "Kernel IP routing table\n");
  std::fprintf(out, "Destination     Gateway         Genmask         Flags Metric Ref    Use Iface\n");
  Table table;
  if (!table.ok()) return;
  for (const auto& r : table.routes())
    std::fprintf(out, "%-15s %-15s %-15s %-5s %-6d %-6d %3d %s\n", r.destination.c_str(), r.gateway.c_str(),
                 r.genmask.c_str(), r.flags.c_str(), r.metric, 0, 0, r.iface.c_str());
}

// Destination and netmask must be equal as text; a null gateway or ifname matches any route.
int remove(const char* destination, const char* netmask, const char* gateway, const char* ifname) {
  Table table;
  if (!table.ok()) return -1;
  auto& routes = table.routes();
  for (auto it = routes.begin(); it != routes.end(); ++it) {
    if (it->destination != destination || it->genmask != netmask) continue;
    if (gateway && it->gateway != gateway) continue;
    if (ifname && it->iface != ifname) continue;
    // Only the first match goes. erase invalidates the iterator, so the loop must not go on after
    // it.
    routes.erase(it);
    table.save();
    return 0;
  }
  return -1;
}

int add(const char* destination, const char* netmask, const char* gateway, int metric, const char* ifname) {
  Table table;
  if (!table.ok()) return -1;
  auto& routes = table.routes();
  for (const auto& r : routes)
    if (r.destination == destination && r.genmask == netmask && r.gateway == text_or(gateway, "0.0.0.0")) return -1;
  bool via_gateway = gateway && *gateway && std::strcmp(gateway, "0.0.0.0") != 0;
  routes.push_back({destination, text_or(gateway, "0.0.0.0"), netmask, via_gateway ? "UG" : "U", metric,
                    text_or(ifname, "br0")});
  table.save();
  return 0;
}

}  // namespace sim_routes

int route_add(const char* ifname, int metric, const char* network, const char* gateway, const char* netmask) {
  int r = -1;
  if (isValidNetworkAddr(network) && isValidNetworkAddr(gateway) && netmask && *netmask)
    r = sim_routes::add(network, netmask, gateway, metric, ifname);
  sim_event("call route_add %s %d %s %s %s -> %d", text_or(ifname, "-"), metric, text_or(network, "-"),
            text_or(gateway, "-"), text_or(netmask, "-"), r);
  return r;
}

int route_del(const char* ifname, int metric, const char* network, const char* gateway, const char* netmask) {
  int r = -1;
  if (network && netmask) r = sim_routes::remove(network, netmask, gateway, nullptr);
  sim_event("call route_del %s %d %s %s %s -> %d", text_or(ifname, "-"), metric, text_or(network, "-"),
            text_or(gateway, "-"), text_or(netmask, "-"), r);
  return r;
}
