#include "wan_ctl.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#include "nvram.h"
#include "platform.h"
#include "router_root.h"
#include "strutil.h"
#include "trace.h"

namespace {

bool exists(const char* router_path) {
  router::Path p(router_path);
  struct stat st {};
  return p.ok() && ::stat(p, &st) == 0;
}

}  // namespace

// The calls that differ between the simulated router and the firmware are
// in sim/wan_ctl.cc and linux/wan_ctl.cc.

int get_eth_link_status(const char* port, char* state) {
  bool up = get_wan_link_status() != 0;
  std::snprintf(state, kLinkStateSize, "%s", up ? "Up 1000M Full" : "Down");
  (void)port;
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
  platform_trace("call dhcp_lease_release");
  return signal_dhcp_client(SIGUSR2);
}

int dhcp_lease_renew() {
  platform_trace("call dhcp_lease_renew");
  return signal_dhcp_client(SIGUSR1);
}

// pppd removes its link file when it ends; give it 10 s.
int wait_for_ppp_to_terminate() {
  platform_trace("call wait_for_ppp_to_terminate");
  for (int i = 0; i < 100; ++i) {
    if (!exists(kSimPppLink)) return 0;
    platform_usleep(100000);
  }
  return -1;
}

int isLanSubnet(const char* ip) {
  std::uint32_t addr = 0, lan = 0, mask = 0;
  if (!parse_ipv4_quad(ip, &addr) || !parse_ipv4_quad(zeloNvramConfig_get("lan_ipaddr"), &lan) ||
      !parse_ipv4_quad(zeloNvramConfig_get("lan_netmask"), &mask))
    return 0;
  return (addr & mask) == (lan & mask) ? 1 : 0;
}

