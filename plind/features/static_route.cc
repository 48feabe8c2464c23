/*
 * Keeps static routes in step between the stored list "static_route" and the kernel's routing
 * table. The arguments of a request collect in staticRouteTbl through sa_staticRouteAppend;
 * sa_addStaticRoute then checks them, empties the collection and calls static_route_add or
 * static_route_delete. Both of these read the whole list, change the kernel and write the list
 * back as one text. The collection is global state, so it has to be emptied at the start of each
 * request, and the add-or-delete argument has to come after the arguments it uses.
 */
#include "static_route.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "api/vocabulary.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/route_ctl.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "frame/log.h"

StaticRouteItem staticRouteTbl[kStaticRouteMax];
int staticRouteCount = 0;

namespace {

constexpr std::size_t kAddressText = 16;  // 15 characters and the NUL
// Longer names are cut to 19 characters before they are stored.
constexpr std::size_t kRouteNameMax = 19;
constexpr const char* kFormerRouteTable = "/tmp/formerRouteTbl";

// One stored route split at its colons: network, mask, gateway, metric, active, private and name,
// in that order. All fields are text.
struct Record {
  TokenRow fields[7];
  int count = 0;
};

void format_quad(std::uint32_t v, char* out) {
  std::snprintf(out, kAddressText, "%u.%u.%u.%u", v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255);
}

// The stored routes, without the empty records that repeated blanks make.
int load_routes(TokenRow* rows) {
  char list[4096];
  zeloNvramConfig_read("static_route", list, sizeof list);
  TokenRow all[kStaticRouteMax];
  int n = getTokens(list, " ", all, kStaticRouteMax);
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (all[i][0] != '\0') std::memcpy(rows[kept++], all[i], sizeof(TokenRow));
  return kept;
}

Record split_record(const char* text) {
  Record r;
  r.count = getTokens(text, ":", r.fields, 7);
  // A short record gets empty strings for its missing fields, so callers can compare or convert
  // all seven without looking at count.
  for (int i = r.count; i < 7; ++i) r.fields[i][0] = '\0';
  return r;
}

// The interface isn't part of a stored record, so adding and deleting both derive it from the
// gateway and the present settings. A gateway in the LAN uses the LAN interface; with a PPP-type
// WAN protocol, one outside the second WAN's subnet uses "ppp0"; the rest use the WAN interface.
void route_interface(const char* gateway, char* out, std::size_t size) {
  if (isLanSubnet(gateway)) {
    zeloNvramConfig_read("lan_ifname", out, size);
  } else if (!isSecWanSubnet(gateway) &&
             (zeloNvramConfig_match("wan_proto", "pppoe") || zeloNvramConfig_match("wan_proto", "pptp") ||
              zeloNvramConfig_match("wan_proto", "l2tp"))) {
    copy_text(out, size, "ppp0");
  } else {
    zeloNvramConfig_read("wan_ifname", out, size);
  }
}

// A kernel route to the same network through the same gateway would make
// the add fail; the first one found goes.
void remove_clashing_kernel_route(std::uint32_t network, std::uint32_t mask, const char* gateway) {
  // The numeric output of "-n" is needed because the rows are parsed as dotted quads below. The
  // path is written out here and must stay the same as kFormerRouteTable.
  platform_system("route -n > /tmp/formerRouteTbl");
  router::Path path(kFormerRouteTable);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return;
  char line[101];
  while (std::fgets(line, sizeof line, f)) {
    // Skips the two heading lines, which begin with "Kernel" and "Destination", and the loopback
    // network.
    if (line[0] == 'K' || line[0] == 'D' || std::strncmp(line, "127.0.0.0", 9) == 0) continue;
    char dst[32], gw[32], msk[32];
    std::uint32_t d, m;
    if (std::sscanf(line, "%31s %31s %31s", dst, gw, msk) != 3 || !parse_ipv4_quad(dst, &d) || !parse_ipv4_quad(msk, &m))
      continue;
    // Each network is formed with its own mask, so host bits in either address don't matter. The
    // gateway is compared as text.
    if ((d & m) != (network & mask) || std::strcmp(gw, gateway) != 0) continue;
    char route[] = "route", del[] = "del", net[] = "-net", nm[] = "netmask";
    char* const argv[] = {route, del, net, dst, nm, msk, nullptr};
    _eval(argv, nullptr, 0, nullptr);
    break;
  }
  std::fclose(f);
  std::remove(path);
}

int store_routes(const char* list) {
  if (zeloNvramConfig_set("static_route", list) != 0) {
    dbg_print(3, "Error: Failed to write to NVRAM.\n");
    return -1;
  }
  zeloNvramConfig_save();
  return 0;
}

}  // namespace

void sa_staticRouteAppend(const char* name, const char* value) {
  if (staticRouteCount >= 0 && staticRouteCount < kStaticRouteMax) {
    StaticRouteItem& item = staticRouteTbl[staticRouteCount];
    copy_text(item.name, sizeof item.name, name);
    copy_text(item.value, sizeof item.value, value);
    item.in_use = 1;
  }
  ++staticRouteCount;
}

// Works in two stages: all checks on the arguments and the stored list come first, and only then
// are the kernel and the list changed. Keep new checks above the point where the list is rebuilt.
int static_route_add(const char* destination, const char* netmask, const char* gateway, int metric, int active,
                     int is_private, const char* name) {
  if (!isValidNetworkAddr(destination)) {
    dbg_print(3, "Invalid network address: %s\n", destination);
    return -1;
  }
  char mask[kAddressText];
  if (std::strncmp(netmask, "0x", 2) == 0) format_quad(static_cast<std::uint32_t>(std::strtoul(netmask + 2, nullptr, 16)), mask);
  else copy_text(mask, sizeof mask, netmask);
  // The host mask is tested by itself, so a route to a single address is accepted whatever
  // isValidNetmask says about it.
  if (!isValidNetmask(mask) && std::strcmp(mask, "255.255.255.255") != 0) {
    dbg_print(3, "Invalid network mask: %s\n", mask);
    return -1;
  }
  if (!isValidIpAddr(gateway)) {
    dbg_print(3, "Invalid gateway address: %s\n", gateway);
    return -1;
  }
  // Blanks and colons separate records and fields: such a name would break
  // the stored list.
  if (std::strpbrk(name, " :") != nullptr) {
    dbg_print(3, "Invalid route name: %s\n", name);
    return -1;
  }
  TokenRow routes[kStaticRouteMax];
  int n = load_routes(routes);
  if (n > kStaticRouteMax - 1) {
    dbg_print(3, "Only %d static routes are supported!\n", kStaticRouteMax);
    return -1;
  }
  std::uint32_t dest_value = 0, mask_value = 0;
  parse_ipv4_quad(destination, &dest_value);
  parse_ipv4_quad(mask, &mask_value);
  std::uint32_t network_value = dest_value & mask_value;
  char network[kAddressText];
  format_quad(network_value, network);
  for (int i = 0; i < n; ++i) {
    Record r = split_record(routes[i]);
    // The gateway plays no part: a second route to the same network and mask is refused even
    // through another gateway.
    if (std::strcmp(r.fields[0], network) == 0 && std::strcmp(r.fields[1], mask) == 0) {
      dbg_print(3, "Routing entry already exist.\n");
      return -1;
    }
    if (std::strcmp(r.fields[6], name) == 0) {
      dbg_print(3, "Duplicated routing entry name.\n");
      return -1;
    }
  }
  if (metric < 1 || metric > 15) {
    dbg_print(3, "Invalid metric value: should be between 1 and 15\n");
    return -1;
  }
  if (active > 1) {
    dbg_print(3, "Invalid active value: should be 0 or 1\n");
    return -1;
  }
  if (is_private > 1) {
    dbg_print(3, "Invalid private value: should be 0 or 1\n");
    return -1;
  }
  // Each old record needs at most sizeof(TokenRow) bytes, as the blank takes the place of its NUL.
  // The extra 128 bytes are for the new record.
  char list[kStaticRouteMax * sizeof(TokenRow) + 128] = "";
  std::size_t used = 0;
  for (int i = 0; i < n; ++i)
    used += static_cast<std::size_t>(std::snprintf(list + used, sizeof list - used, "%s ", routes[i]));
  char name_text[kRouteNameMax + 1];
  copy_text(name_text, sizeof name_text, name);
  std::snprintf(list + used, sizeof list - used, "%s:%s:%s:%d:%d:%d:%s", network, mask, gateway, metric, active,
                is_private, name_text);
  char iface[32];
  route_interface(gateway, iface, sizeof iface);
  remove_clashing_kernel_route(network_value, mask_value, gateway);
  // An inactive route is kept in the list but not left in the kernel.
  if (route_add(iface, metric, network, gateway, mask) == 0 && active == 0)
    route_del(iface, metric, network, gateway, mask);
  // The record is stored whether or not route_add succeeded; the return value tells only how the
  // storing went.
  return store_routes(list);
}

int static_route_delete(int k) {
  TokenRow routes[kStaticRouteMax];
  int n = load_routes(routes);
  if (n == 0) {
    std::fprintf(stderr, "no static routes to delete.");
    return -1;
  }
  if (k < 1 || k > n) {
    std::fprintf(stderr, "invalid parameter, must be between 1 and %d.\n", n);
    return -1;
  }
  Record gone = split_record(routes[k - 1]);
  char list[kStaticRouteMax * sizeof(TokenRow) + 32] = "";
  std::size_t used = 0;
  // The list is rebuilt without the chosen record. The blank left at its end does no harm, because
  // load_routes drops empty records.
  for (int i = 0; i < n; ++i)
    if (i != k - 1) used += static_cast<std::size_t>(std::snprintf(list + used, sizeof list - used, "%s ", routes[i]));
  char iface[32];
  route_interface(gone.fields[2], iface, sizeof iface);
  // A failure is only reported and the record still goes: an inactive route, for instance, was
  // already taken out of the kernel when it was added.
  if (route_del(iface, std::atoi(gone.fields[3]), gone.fields[0], gone.fields[2], gone.fields[1]) != 0)
    std::fprintf(stderr, "Error removing the route.");
  return store_routes(list);
}

// Reads the arguments in the order they came and stops at the first bad one, so that one decides
// the response code. If a name occurs twice, the later value replaces the earlier.
int sa_addStaticRoute(int count, int op) {
  dbg_print(3, "%s(%d)\n", "sa_addStaticRoute", __LINE__);
  int result = 0;
  char name[64] = "", destination[kAddressText] = "", netmask[kAddressText] = "", gateway[kAddressText] = "";
  int is_private = 0, active = 0, metric = 0;
  long index = -1;  // no NewStaticRouteIndex: nothing to delete
  if (count > kStaticRouteMax) {
    result = rc::kTooManyArguments;
  } else {
    for (int i = 0; i < count && result == 0; ++i) {
      const StaticRouteItem& item = staticRouteTbl[i];
      std::string_view arg(item.name);
      const char* v = item.value;
      bool empty = v[0] == '\0';
      if (arg == "NewRouteName") {
        if (empty) result = rc::kActionFailed;
        else copy_text(name, sizeof name, v);
      } else if (arg == "NewRoutePrivate" || arg == "NewRouteActive") {
        // Negative numbers are refused here, and numbers above 1 later in static_route_add.
        int n = std::atoi(v);
        if (empty) result = rc::kActionFailed;
        else if (n < 0) result = rc::kUnknownArgument;
        else (arg == "NewRoutePrivate" ? is_private : active) = n;
      } else if (arg == "NewRouteDestinationIP" || arg == "NewRouteGatewayIP") {
        // An address that fails the check isn't an error at this point; its buffer just keeps what
        // it had, which is empty at first.
        if (empty) result = rc::kUnknownArgument;
        else if (isValidNetworkAddr(v)) copy_text(arg == "NewRouteGatewayIP" ? gateway : destination, kAddressText, v);
      } else if (arg == "NewRouteIPSubnetMask") {
        if (empty) result = rc::kUnknownArgument;
        else copy_text(netmask, sizeof netmask, v);
      } else if (arg == "NewRouteMetric") {
        int n = std::atoi(v);
        // The lower limit is 2 here, while static_route_add itself accepts 1. Without this
        // argument metric stays 0, which static_route_add refuses, so an add has to carry a
        // metric.
        if (empty) result = rc::kActionFailed;
        else if (n < 2 || n > 15) result = rc::kUnknownArgument;
        else metric = n;
      } else if (arg == "NewStaticRouteIndex") {
        long n = std::atol(v);
        if (empty) result = rc::kActionFailed;
        else if (n < 0) result = rc::kUnknownArgument;
        else index = n;
      }
    }
  }
  // Done before the first return, so a refused request doesn't leave its arguments to the next
  // one.
  staticRouteCount = 0;
  if (result != 0) return result;
  TokenRow routes[kStaticRouteMax];
  if (load_routes(routes) > kStaticRouteMax - 1) dbg_print(3, "Only %d static routes are supported!\n", kStaticRouteMax);
  int r;
  if (op == 1) {
    // Cutting the name here makes the duplicate check in static_route_add compare the same 19
    // characters that get stored.
    name[kRouteNameMax] = '\0';
    r = static_route_add(destination, netmask, gateway, metric, active, is_private, name);
  } else {
    if (index < 0) return rc::kActionFailed;
    // The request counts from zero and static_route_delete from one: index 0 deletes route 1. The
    // limit is tested before the cast, so a large long can't turn into a small int.
    r = index < kStaticRouteMax ? static_route_delete(static_cast<int>(index) + 1) : -1;
  }
  if (r == -1) return rc::kUnknownArgument;
  zeloNvramConfig_save();
  // Reached only after a successful change; the RIP daemon is restarted if it is enabled.
  if (std::atoi(zeloNvramConfig_get("rip_enable")) == 1) {
    platform_system("/sbin/zelo_service stop_ripd");
    platform_system("/sbin/zelo_service start_ripd");
  }
  return 0;
}

int get_static_route_tbl(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("static_route"));
  return 0;
}

// The value is the operation: "1" adds, and other values, including text that isn't a number,
// delete.
int sa_setStaticRouteAdd(const char* value) { return sa_addStaticRoute(staticRouteCount, std::atoi(value)); }

// Drops arguments left by a request that never reached its add-or-delete step.
void sa_staticRouteBeginRequest() { staticRouteCount = 0; }
