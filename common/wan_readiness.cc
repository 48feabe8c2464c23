/*
 * Answers yes-or-no questions about the WAN from the NAT library and the nvram settings, and runs
 * ping through _eval with a time limit. wan_wake_link uses the NAT check to pick a ping target,
 * and sends nothing on a non-bpa link that has both NAT and an address.
 */
#include "wan_readiness.h"

#include <cstdio>

#include "gwapi.h"
#include "nvram.h"
#include "platform.h"

namespace {

constexpr int kPingTimeoutSeconds = 30;
constexpr const char* kLimitedBroadcast = "255.255.255.255";

bool nvram_is(const char* key, const char* value) { return zeloNvramConfig_match(key, value) != 0; }

}  // namespace

bool wan_nat_running() {
  int enabled = 0;
  return gwApi_NatIsEnabled(&enabled) >= 1 && enabled != 0;
}

bool wan_dns_configured() { return !(nvram_is("wan_dns", "0.0.0.0") && nvram_is("wan_dns1", "")); }

bool wan_client_or_access_point() { return nvram_is("enable_sta_mode", "1") || nvram_is("enable_ap_mode", "1"); }

int wan_ping(char* const argv[]) { return _eval(argv, nullptr, kPingTimeoutSeconds, nullptr); }

void wan_wake_link() {
  char ping[] = "ping", c[] = "-c", one[] = "1";
  if (!wan_nat_running() || nvram_is("wan_ipaddr", "0.0.0.0")) {
    char g[] = "-g", zero[] = "0";
    // The broadcast address is 15 characters, so with its NUL it fills these 16 bytes exactly.
    char target[16];
    std::snprintf(target, sizeof target, "%s", kLimitedBroadcast);
    char* const argv[] = {ping, c, one, g, zero, target, nullptr};
    wan_ping(argv);
  } else if (nvram_is("wan_proto", "bpa")) {
    char target[64];
    zeloNvramConfig_read("bpa_wake_addr", target, sizeof target);
    char* const argv[] = {ping, c, one, target, nullptr};
    wan_ping(argv);
  }
}
