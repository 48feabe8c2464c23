#pragma once
// Every absolute path of the router ("/tmp/...", "/dev/mtd2", "/proc/meminfo")
// goes through resolve (or Path), so the same daemon code runs on the router
// (root "/") and inside a simulated router folder.
#include <cstddef>
#include <string_view>

namespace router {

// Root folder: "/" on real hardware, otherwise the ROUTER_ROOT environment
// variable. Empty when no usable root is configured.
std::string_view root();

// True in the simulated router. Only its backend (common/sim/) defines it: a
// firmware build has no simulated form, and shared code never asks.
bool simulated();

// Daemons call this first; it prints why and returns false when the process
// must not run (no root set, or a simulated build pointed at "/").
bool root_ready(const char* program);

// Maps an absolute router path into out. Relative paths are copied as they
// are. Returns false (out empty) when the result would not fit.
bool resolve(std::string_view router_path, char* out, std::size_t out_size);

// TCP port the daemon binds for a port the router uses. The simulated router
// and tests may move a port with ROUTER_PORT_<n>=<m> so routers run side by side.
int port(int router_port);

// Small value type for call sites that just need a resolved C string.
class Path {
 public:
  explicit Path(std::string_view router_path) { ok_ = resolve(router_path, buf_, sizeof buf_); }
  const char* c_str() const { return buf_; }
  bool ok() const { return ok_; }
  operator const char*() const { return buf_; }

 private:
  char buf_[512];
  bool ok_;
};

}  // namespace router
