#include "lan_time_setters.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/nvram.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "time_zone.h"

namespace {

constexpr int kApplied = 0;
constexpr int kAppliedReported = 1;
constexpr int kRefused = 702;

void log_value(const char* name, const char* value) { dbg_print(3, "%s(): inStr = %s\n", name, value); }

struct Octets {
  long v[4] = {0, 0, 0, 0};
};
Octets octets(const char* text) {
  Octets o;
  if (std::sscanf(text, "%ld.%ld.%ld.%ld", &o.v[0], &o.v[1], &o.v[2], &o.v[3]) != 4) o = {};
  return o;
}

}  // namespace

int sa_setConfigLANIP(const char* value) {
  log_value("sa_setConfigLANIP", value);
  if (!isValidIpAddr(value)) return kRefused;
  zeloNvramConfig_set("lan_ipaddr", value);
  return kAppliedReported;
}

int sa_setConfigLANSubnet(const char* value) {
  log_value("sa_setConfigLANSubnet", value);
  if (!isValidNetmask(value)) return kRefused;
  zeloNvramConfig_set("lan_netmask", value);
  return kAppliedReported;
}

int sa_setConfigDHCPEnabled(const char* value) {
  log_value("sa_setConfigDHCPEnabled", value);
  if (std::strcmp(value, "true") == 0) zeloNvramConfig_set("lan_proto", "dhcp");
  else if (std::strcmp(value, "false") == 0) zeloNvramConfig_set("lan_proto", "static");
  else return kRefused;
  return kApplied;
}

int sa_setConfigStartIP(const char* value) {
  log_value("sa_setConfigStartIP", value);
  if (!isValidIpAddr(value)) return kRefused;
  zeloNvramConfig_set("dhcp_start", value);
  return kAppliedReported;
}

int sa_setConfigEndIP(const char* value) {
  log_value("sa_setConfigEndIP", value);
  if (!isValidIpAddr(value)) return kRefused;
  Octets end = octets(value);
  Octets start = octets(zeloNvramConfig_get("dhcp_start"));
  for (int i = 0; i < 4; ++i)
    if (end.v[i] < start.v[i]) return kRefused;
  zeloNvramConfig_set("dhcp_end", value);
  return kAppliedReported;
}

int sa_setTimeZone(const char* value) {
  log_value("sa_setTimeZone", value);
  zeloNvramConfig_set("time_zone", value);
  return kApplied;
}

int sa_setDaylightSaving(const char* value) {
  log_value("sa_setDaylightSaving", value);
  if (std::strcmp(value, "1") != 0 && std::strcmp(value, "0") != 0) return kRefused;
  zeloNvramConfig_set("schedule_daylightadjust", value);
  return kApplied;
}

int sa_setTimeZoneByIndex(const char* value) {
  dbg_print(3, "%s():inStr = %s\n", "sa_setTimeZoneByIndex", value);
  int i = std::atoi(value);
  // No entry, no zone: the index is not stored either, so the two keys stay
  // in step.
  if (i < 0 || static_cast<std::size_t>(i) >= kTimeZoneByIndex.size()) return kRefused;
  zeloNvramConfig_set("time_zone_index", value);
  char zone[8];
  std::snprintf(zone, sizeof zone, "%d", kTimeZoneByIndex[static_cast<std::size_t>(i)]);
  zeloNvramConfig_set("time_zone", zone);
  return kApplied;
}
