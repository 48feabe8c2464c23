/*
 * Judges whether the Internet can be reached from stored settings, the WAN link status, pings and
 * a name lookup. isWanInternetConnected is the short test with at most two tries; isDNSworks first
 * wakes the link and then polls for up to 30 rounds. Both sleep and wait for ping, so they hold up
 * the update's event loop while they run.
 */
#include "connectivity.h"

#include <cstdio>
#include <cstring>

#include "common/gwapi.h"
#include "common/hostres.h"
#include "common/nvram.h"
#include "common/platform.h"

namespace {

constexpr int kReadinessRounds = 30;
constexpr int kPingTimeoutSeconds = 30;
constexpr const char* kLimitedBroadcast = "255.255.255.255";

bool nvram_is(const char* key, const char* value) { return zeloNvramConfig_match(key, value) != 0; }

bool nat_running() {
  int enabled = 0;
  // A return value below 1 counts as NAT off, whatever enabled holds.
  return gwApi_NatIsEnabled(&enabled) >= 1 && enabled != 0;
}

bool client_or_access_point() { return nvram_is("enable_sta_mode", "1") || nvram_is("enable_ap_mode", "1"); }

bool dns_configured() { return !(nvram_is("wan_dns", "0.0.0.0") && nvram_is("wan_dns1", "")); }

// ping with fixed options and a target from the installation settings; 0
// when it was answered.
int run_ping(char* const argv[]) { return _eval(argv, nullptr, kPingTimeoutSeconds, nullptr); }

// Wakes a dial-on-demand link before waiting for it.
void wake_wan_link() {
  // argv takes pointers to non-const characters, hence the local arrays.
  char ping[] = "ping", c[] = "-c", one[] = "1";
  if (!nat_running() || nvram_is("wan_ipaddr", "0.0.0.0")) {
    char g[] = "-g", zero[] = "0";
    char target[16];
    std::snprintf(target, sizeof target, "%s", kLimitedBroadcast);
    char* const argv[] = {ping, c, one, g, zero, target, nullptr};
    // The result is ignored: the ping is sent for its traffic, not for an answer.
    run_ping(argv);
  } else if (nvram_is("wan_proto", "bpa")) {
    char target[64];
    zeloNvramConfig_read("bpa_wake_addr", target, sizeof target);
    char* const argv[] = {ping, c, one, target, nullptr};
    run_ping(argv);
  }
}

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
  if (client_or_access_point()) return 1;
  return 0;
}

int isWanPingOK() {
  char host[128];
  zeloNvramConfig_read("internet_check_host", host, sizeof host);
  char ping[] = "ping", four[] = "-4", c[] = "-c", two[] = "2", f[] = "-f";
  char* const argv[] = {ping, four, c, two, f, host, nullptr};
  return run_ping(argv) == 0 ? 1 : 0;
}

int isWanInternetConnected() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0) platform_sleep(1);
    // A nonzero link status skips the ping. Either way isWanGotIP decides, so an answered ping
    // without a WAN address still gives 0.
    if (get_wan_link_status() != 0 || isWanPingOK() == 1) return isWanGotIP();
  }
  return 0;
}

int isDNSworks() {
  wake_wan_link();
  for (int round = 0; round < kReadinessRounds; ++round) {
    // Sleeping comes first, so even an immediate success takes a second.
    platform_sleep(1);
    if (isWanGotIP() != 1) continue;
    // Here an answered ping is enough; if it fails, the lookup below can still succeed when NAT is
    // running.
    if (client_or_access_point() && isWanPingOK() == 1) return 1;
    if (nat_running() && dns_configured()) {
      char server[128];
      zeloNvramConfig_read("ver_check_ftp_svr1", server, sizeof server);
      if (platform_gethostbyname(server) != nullptr) return 1;
    }
  }
  return 0;
}
