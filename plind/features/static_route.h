#pragma once
// Static IPv4 routes: kept in "static_route" as blank-separated records
// "network:mask:gateway:metric:active:private:name" and installed in the
// kernel's routing table.
#include <array>
#include <cstddef>
#include <cstdint>

#include "api/set_rows.h"
#include "api/value_handler.h"
#include "api/vocabulary.h"

inline constexpr int kStaticRouteMax = 32;
inline constexpr std::size_t kStaticRouteFieldSize = 1024;

// One argument of a static-route request.
struct StaticRouteItem {
  char name[kStaticRouteFieldSize];
  char value[kStaticRouteFieldSize];
  int in_use;
};
extern StaticRouteItem staticRouteTbl[kStaticRouteMax];
extern int staticRouteCount;

// Appends an argument to staticRouteTbl; the count goes on past the end so
// the add-or-delete step can refuse the request.
void sa_staticRouteAppend(const char* name, const char* value);
// The add-or-delete step: op 1 adds, anything else deletes. 0, or 402, 501,
// 714. Empties the argument list.
int sa_addStaticRoute(int count, int op);

// 0, or -1 when refused (nothing changed).
int static_route_add(const char* destination, const char* netmask, const char* gateway, int metric, int active,
                     int is_private, const char* name);
// k is the one-based route number. 0, or -1.
int static_route_delete(int k);

// Value handler: the stored routes.
int get_static_route_tbl(int argc, HandlerArgs& args, char* value);

// The static-route value handler, for the registry the composition root
// assembles.
inline constexpr std::array<ValueHandlerRow, 1> kStaticRouteValueHandlers{{
    {"get_static_route_tbl", get_static_route_tbl},
}};

// Setters of the route arguments: each argument is kept under its keyword's
// name; NewStaticRouteAdd then adds or deletes the route they describe.
template <std::int32_t Keyword>
int sa_setStaticRouteItem(const char* value) {
  sa_staticRouteAppend(sa_stringOut(Keyword), value);
  return 0;
}
int sa_setStaticRouteAdd(const char* value);
// Route arguments belong to one request.
void sa_staticRouteBeginRequest();

namespace static_route_rows {
using setrows::for_any_action;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewRouteName, sa_setStaticRouteItem<keyword::NewRouteName>),
    for_any_action(keyword::NewRoutePrivate, sa_setStaticRouteItem<keyword::NewRoutePrivate>),
    for_any_action(keyword::NewRouteActive, sa_setStaticRouteItem<keyword::NewRouteActive>),
    for_any_action(keyword::NewRouteDestinationIP, sa_setStaticRouteItem<keyword::NewRouteDestinationIP>),
    for_any_action(keyword::NewRouteIPSubnetMask, sa_setStaticRouteItem<keyword::NewRouteIPSubnetMask>),
    for_any_action(keyword::NewRouteGatewayIP, sa_setStaticRouteItem<keyword::NewRouteGatewayIP>),
    for_any_action(keyword::NewRouteMetric, sa_setStaticRouteItem<keyword::NewRouteMetric>),
    for_any_action(keyword::NewStaticRouteIndex, sa_setStaticRouteItem<keyword::NewStaticRouteIndex>),
    for_any_action(keyword::NewStaticRouteAdd, sa_setStaticRouteAdd),
};
}  // namespace static_route_rows

inline constexpr setrows::Module kStaticRouteSetterModule{
    .setters = static_route_rows::kSetters,
    .request = {sa_staticRouteBeginRequest, nullptr},
};
