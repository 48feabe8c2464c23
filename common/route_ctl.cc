#include "route_ctl.h"

#include <cstdint>

#include "strutil.h"

// route_add and route_del belong to the backend (sim/ or linux/).

int isValidNetworkAddr(const char* text) {
  std::uint32_t v = 0;
  return (parse_ipv4_quad(text, &v) && v != 0 && v != 0xFFFFFFFFu) ? 1 : 0;
}
