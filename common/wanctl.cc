/*
 * Reads the BPA login state from a file, tests addresses against the LAN settings and guards the
 * sending of signals. In the simulated router platform_kill passes a signal on only after
 * sim_owned has accepted the pid, and logs either outcome.
 */
#include "wanctl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fdutil.h"
#include "nvram.h"
#include "router_root.h"
#include "sim_events.h"
#include "strutil.h"

namespace {

bool parse_ipv4(const char* text, std::uint32_t* host_order) {
  in_addr a{};
  // inet_pton takes only a full dotted quad; on failure the output is left untouched.
  if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) return false;
  *host_order = ntohl(a.s_addr);
  return true;
}

// Reads at most size-1 bytes of a small file; false when unreadable.
bool read_small(const char* path, char* out, std::size_t size) {
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  ssize_t n = read_full(fd.get(), out, size - 1);
  if (n < 0) return false;
  out[n] = '\0';
  return true;
}

// The registered name of a process of this router, and that it still runs
// inside this router root.
bool sim_owned(int pid) {
  char rel[64];
  std::snprintf(rel, sizeof rel, "/sim/procs/%d", pid);
  router::Path reg(rel);
  if (!reg.ok() || ::access(reg, F_OK) != 0) return false;
  // Signal 0 delivers nothing; it only tests that the process exists and may be signalled.
  if (::kill(pid, 0) != 0) return false;
  char env_path[64];
  std::snprintf(env_path, sizeof env_path, "/proc/%d/environ", pid);
  // Static keeps 64 KiB off the stack, but all calls share the buffer, so two threads must not run
  // this at once.
  static char env[65536];
  UniqueFd fd(::open(env_path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  ssize_t n = read_full(fd.get(), env, sizeof env - 1);
  if (n <= 0) return false;
  env[n] = '\0';
  std::string_view root = router::root();
  // The environment is a run of NUL-ended strings; the terminator added above also bounds a last
  // entry cut off by the buffer.
  for (ssize_t pos = 0; pos < n;) {
    std::string_view var(env + pos);
    if (var.starts_with("ROUTER_ROOT=")) {
      var.remove_prefix(12);
      // One trailing slash is forgiven: "/tmp/r/" matches the root "/tmp/r".
      if (var.size() == root.size() + 1 && var.back() == '/') var.remove_suffix(1);
      return var == root;
    }
    pos += static_cast<ssize_t>(var.size()) + 1;
  }
  return false;
}

}  // namespace

int bpaloginGetConnectionStatus() {
  router::Path path(kSimBpaState);
  char text[32];
  if (!path.ok() || !read_small(path, text, sizeof text)) return 0;
  // Text that does not start with a number gives 0, the same as a missing file.
  return std::atoi(text);
}

int pppoe_add_wan_default_route() {
  sim_event("call pppoe_add_wan_default_route");
  return 0;
}

int isLanSubnet(const char* ip) {
  std::uint32_t addr = 0, lan = 0, mask = 0;
  if (!parse_ipv4(ip, &addr) || !parse_ipv4(zeloNvramConfig_get("lan_ipaddr"), &lan) ||
      !parse_ipv4(zeloNvramConfig_get("lan_netmask"), &mask))
    return 0;
  return (addr & mask) == (lan & mask) ? 1 : 0;
}

int platform_kill(int pid, int sig) {
  // For kill(2), 0 and negative pids address process groups, and 1 is init.
  if (pid <= 1 || pid == getpid()) return -1;
  if (router::simulated()) {
    if (!sim_owned(pid)) {
      sim_event("denied kill -%d %d", sig, pid);
      return -1;
    }
    sim_event("kill -%d %d", sig, pid);
  }
  return ::kill(pid, sig);
}
