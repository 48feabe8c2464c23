#include "common/wan_ctl.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/fdutil.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/simproc.h"
#include "common/strutil.h"
#include "common/trace.h"

// WAN calls of the simulated router: recorded, answered from sim settings
// and state files, and signals only for processes this router started.

int setNewProtoMTU(int which, const char* proto) {
  sim_event("call setNewProtoMTU %d %s", which, proto ? proto : "");
  return 0;
}

// The sim's secondary WAN subnet is the setting "sec_wan" ("address/mask").
int isSecWanSubnet(const char* address) {
  char setting[64];
  if (!sim_setting("sec_wan", setting, sizeof setting)) return 0;
  char* slash = std::strchr(setting, '/');
  if (slash == nullptr) return 0;
  *slash = '\0';
  std::uint32_t net, mask, addr;
  if (!parse_ipv4_quad(setting, &net) || !parse_ipv4_quad(slash + 1, &mask) || !parse_ipv4_quad(address, &addr))
    return 0;
  return (net & mask) == (addr & mask) ? 1 : 0;
}

int qxLanIpWorkaround(const char* lan_address) {
  sim_event("call qxLanIpWorkaround %s", lan_address ? lan_address : "");
  return 0;
}

int qxDisableLanEthernetPort() {
  sim_event("call qxDisableLanEthernetPort");
  return 0;
}

int bpaloginGetConnectionStatus() {
  router::Path path(kSimBpaState);
  char text[32];
  UniqueFd fd(path.ok() ? ::open(path, O_RDONLY | O_CLOEXEC) : -1);
  ssize_t n = fd.valid() ? read_full(fd.get(), text, sizeof text - 1) : -1;
  if (n < 0) return 0;
  text[n] = '\0';
  return std::atoi(text);
}

int pppoe_add_wan_default_route() {
  sim_event("call pppoe_add_wan_default_route");
  return 0;
}

int platform_kill(int pid, int sig) {
  if (pid <= 1 || pid == getpid()) return -1;
  if (!sim_owns_process(pid, nullptr)) {
    sim_event("denied kill -%d %d", sig, pid);
    return -1;
  }
  sim_event("kill -%d %d", sig, pid);
  // What the signalled program logs comes after our lines.
  platform_trace_flush();
  return ::kill(pid, sig);
}
