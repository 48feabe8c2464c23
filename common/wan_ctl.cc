#include "wan_ctl.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fdutil.h"
#include "nvram.h"
#include "platform.h"
#include "router_root.h"
#include "sim_events.h"
#include "simproc.h"
#include "strutil.h"

namespace {

bool exists(const char* router_path) {
  router::Path p(router_path);
  struct stat st {};
  return p.ok() && ::stat(p, &st) == 0;
}

}  // namespace

int get_eth_link_status(const char* port, char* state) {
  bool up = get_wan_link_status() != 0;
  std::snprintf(state, kLinkStateSize, "%s", up ? "Up 1000M Full" : "Down");
  (void)port;
  return 0;
}

int setNewProtoMTU(int which, const char* proto) {
  sim_event("call setNewProtoMTU %d %s", which, proto ? proto : "");
  return 0;
}

namespace {
// The DHCP client releases on SIGUSR2 and renews on SIGUSR1.
int signal_dhcp_client(int sig) {
  router::Path pid_file("/var/run/udhcpc0.pid");
  std::FILE* f = pid_file.ok() ? std::fopen(pid_file, "re") : nullptr;
  if (f == nullptr) return -1;
  int pid = 0;
  if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
  std::fclose(f);
  return pid > 1 ? platform_kill(pid, sig) : -1;
}
}  // namespace

int dhcp_lease_release() {
  sim_event("call dhcp_lease_release");
  return signal_dhcp_client(SIGUSR2);
}

int dhcp_lease_renew() {
  sim_event("call dhcp_lease_renew");
  return signal_dhcp_client(SIGUSR1);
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

// pppd removes its link file when it ends; give it 10 s.
int wait_for_ppp_to_terminate() {
  sim_event("call wait_for_ppp_to_terminate");
  for (int i = 0; i < 100; ++i) {
    if (!exists(kSimPppLink)) return 0;
    platform_usleep(100000);
  }
  return -1;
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

int isLanSubnet(const char* ip) {
  std::uint32_t addr = 0, lan = 0, mask = 0;
  if (!parse_ipv4_quad(ip, &addr) || !parse_ipv4_quad(zeloNvramConfig_get("lan_ipaddr"), &lan) ||
      !parse_ipv4_quad(zeloNvramConfig_get("lan_netmask"), &mask))
    return 0;
  return (addr & mask) == (lan & mask) ? 1 : 0;
}

int platform_kill(int pid, int sig) {
  if (pid <= 1 || pid == getpid()) return -1;
  if (router::simulated()) {
    if (!sim_owns_process(pid, nullptr)) {
      sim_event("denied kill -%d %d", sig, pid);
      return -1;
    }
    sim_event("kill -%d %d", sig, pid);
  }
  return ::kill(pid, sig);
}
