#include "wan_ctl.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform.h"
#include "router_root.h"
#include "sim_events.h"
#include "strutil.h"
#include "wanctl.h"

namespace {

bool parse_address(const char* text, unsigned* out) {
  unsigned a, b, c, d;
  char extra;
  if (text == nullptr || std::sscanf(text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &extra) != 4) return false;
  if (a > 255 || b > 255 || c > 255 || d > 255) return false;
  *out = a << 24 | b << 16 | c << 8 | d;
  return true;
}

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
  unsigned net, mask, addr;
  if (!parse_address(setting, &net) || !parse_address(slash + 1, &mask) || !parse_address(address, &addr)) return 0;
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
