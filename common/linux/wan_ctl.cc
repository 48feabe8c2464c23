#include "common/wan_ctl.h"

#include <signal.h>
#include <unistd.h>

#include "common/linux/unavailable.h"

// The WAN driver calls and the BPA client's state have no backend here yet;
// each says so once and reports failure or "none".

int setNewProtoMTU(int, const char*) { return platform_unavailable("setNewProtoMTU"); }

int isSecWanSubnet(const char*) {
  platform_unavailable("isSecWanSubnet");
  return 0;
}

int qxLanIpWorkaround(const char*) { return platform_unavailable("qxLanIpWorkaround"); }

int qxDisableLanEthernetPort() { return platform_unavailable("qxDisableLanEthernetPort"); }

int bpaloginGetConnectionStatus() {
  platform_unavailable("bpaloginGetConnectionStatus");
  return 0;
}

int pppoe_add_wan_default_route() { return platform_unavailable("pppoe_add_wan_default_route"); }

int platform_kill(int pid, int sig) {
  if (pid <= 1 || pid == getpid()) return -1;
  return ::kill(pid, sig);
}
