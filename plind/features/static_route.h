#pragma once
// Static IPv4 routes: kept in "static_route" as blank-separated records
// "network:mask:gateway:metric:active:private:name" and installed in the
// kernel's routing table.
#include <cstddef>

#include "value_handler.h"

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
