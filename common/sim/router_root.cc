#include "common/router_root.h"

#include <cstdio>
#include <cstdlib>

// The simulated router lives in the folder ROUTER_ROOT names.

namespace router {

std::string_view root() {
  const char* env = std::getenv("ROUTER_ROOT");
  if (env == nullptr || env[0] != '/') return {};
  std::string_view r(env);
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  return r;
}

bool simulated() { return true; }

bool root_ready(const char* program) {
  std::string_view r = root();
  if (r.empty()) {
    std::fprintf(stderr, "%s: ROUTER_ROOT is not set to an absolute router folder\n", program);
    return false;
  }
  if (r == "/") {
    std::fprintf(stderr, "%s: refusing ROUTER_ROOT=/ in a simulated build\n", program);
    return false;
  }
  return true;
}

int port(int router_port) {
  char name[32];
  std::snprintf(name, sizeof name, "ROUTER_PORT_%d", router_port);
  if (const char* env = std::getenv(name)) {
    int p = std::atoi(env);
    if (p > 0 && p < 65536) return p;
  }
  return router_port;
}

}  // namespace router
