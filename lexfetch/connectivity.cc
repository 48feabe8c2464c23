#include "connectivity.h"

#include <cstdio>
#include <cstring>

#include "common/hostres.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/wan_readiness.h"

namespace {

constexpr int kReadinessRounds = 30;

}  // namespace

int isWanGotIP() {
  char proto[32], ip[32];
  zeloNvramConfig_read("wan_proto", proto, sizeof proto);
  zeloNvramConfig_read("wan_ipaddr", ip, sizeof ip);
  std::printf("NVRAM_WAN_PROTO: %s\n", proto);
  std::printf("NVRAM_WAN_IP_ADDR: %s\n", ip);
  // A PPPoE link that dials on demand shows this placeholder until it is up.
  if (std::strcmp(proto, "pppoe") == 0 && std::strcmp(ip, "10.64.64.64") == 0) return 0;
  if (std::strcmp(ip, "0.0.0.0") != 0) return 1;
  if (wan_client_or_access_point()) return 1;
  return 0;
}

int isWanPingOK() {
  char host[128];
  zeloNvramConfig_read("internet_check_host", host, sizeof host);
  char ping[] = "ping", four[] = "-4", c[] = "-c", two[] = "2", f[] = "-f";
  char* const argv[] = {ping, four, c, two, f, host, nullptr};
  return wan_ping(argv) == 0 ? 1 : 0;
}

int isWanInternetConnected() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) platform_sleep(1);
    if (get_wan_link_status() != 0 || isWanPingOK() == 1) return isWanGotIP();
  }
  return 0;
}

int isDNSworks() {
  wan_wake_link();
  for (int round = 0; round < kReadinessRounds; ++round) {
    platform_sleep(1);
    if (isWanGotIP() != 1) continue;
    if (wan_client_or_access_point() && isWanPingOK() == 1) return 1;
    if (wan_nat_running() && wan_dns_configured()) {
      char server[128];
      zeloNvramConfig_read("ver_check_ftp_svr1", server, sizeof server);
      if (platform_gethostbyname(server) != nullptr) return 1;
    }
  }
  return 0;
}
