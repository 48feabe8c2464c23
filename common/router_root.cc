#include "router_root.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace router {

#ifdef ROUTER_REAL_HARDWARE
std::string_view root() { return "/"; }
bool simulated() { return false; }
#else
std::string_view root() {
  const char* env = std::getenv("ROUTER_ROOT");
  if (env == nullptr || env[0] != '/') return {};
  std::string_view r(env);
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  return r;
}
bool simulated() { return true; }
#endif

bool root_ready(const char* program) {
  std::string_view r = root();
  if (r.empty()) {
    std::fprintf(stderr, "%s: ROUTER_ROOT is not set to an absolute router folder\n", program);
    return false;
  }
  if (simulated() && r == "/") {
    std::fprintf(stderr, "%s: refusing ROUTER_ROOT=/ in a simulated build\n", program);
    return false;
  }
  return true;
}

bool resolve(std::string_view router_path, char* out, std::size_t out_size) {
  if (out_size == 0) return false;
  out[0] = '\0';
  std::string_view r = root();
  bool absolute = !router_path.empty() && router_path.front() == '/';
  std::string_view prefix = (absolute && r != "/") ? r : std::string_view{};
  if (absolute && r.empty()) return false;
  if (prefix.size() + router_path.size() + 1 > out_size) return false;
  if (!prefix.empty()) std::memcpy(out, prefix.data(), prefix.size());
  if (!router_path.empty()) std::memcpy(out + prefix.size(), router_path.data(), router_path.size());
  out[prefix.size() + router_path.size()] = '\0';
  return true;
}

int port(int router_port) {
#ifndef ROUTER_REAL_HARDWARE
  char name[32];
  std::snprintf(name, sizeof name, "ROUTER_PORT_%d", router_port);
  if (const char* env = std::getenv(name)) {
    int p = std::atoi(env);
    if (p > 0 && p < 65536) return p;
  }
#endif
  return router_port;
}

}  // namespace router
