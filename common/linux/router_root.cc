#include "common/router_root.h"

// On the router itself every path is the system's own and ports are fixed.

namespace router {

std::string_view root() { return "/"; }

bool root_ready(const char*) { return true; }

int port(int router_port) { return router_port; }

}  // namespace router
