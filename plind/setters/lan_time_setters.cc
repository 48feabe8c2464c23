/*
 * Checks LAN, DHCP and time settings and writes them to the NVRAM store as text. The setters are
 * bound to argument keywords by the rows in lan_time_rows, so the set engine calls them one at a
 * time in the order of the request's arguments. A refused value returns before the store is
 * written, and nothing here restarts a service.
 */
#include "lan_time_setters.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/vocabulary.h"
#include "common/nvram.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "time_zone.h"

namespace {


void log_value(const char* name, const char* value) { dbg_print(3, "%s(): inStr = %s\n", name, value); }

// The four parts of a dotted address; all zero when it is not one.
std::array<std::uint32_t, 4> octets(const char* text) {
  std::uint32_t v = 0;
  if (!parse_ipv4_quad(text, &v)) v = 0;
  return {v >> 24, (v >> 16) & 255, (v >> 8) & 255, v & 255};
}

}  // namespace

int sa_setConfigLANIP(const char* value) {
  log_value("sa_setConfigLANIP", value);
  if (!isValidIpAddr(value)) return rc::kInvalidValue;
  zeloNvramConfig_set("lan_ipaddr", value);
  return rc::kSuccessReported;
}

int sa_setConfigLANSubnet(const char* value) {
  log_value("sa_setConfigLANSubnet", value);
  if (!isValidNetmask(value)) return rc::kInvalidValue;
  zeloNvramConfig_set("lan_netmask", value);
  return rc::kSuccessReported;
}

int sa_setConfigDHCPEnabled(const char* value) {
  log_value("sa_setConfigDHCPEnabled", value);
  // Only the exact words are accepted; other spellings such as TRUE or 1 leave lan_proto as it
  // was.
  if (std::strcmp(value, "true") == 0) zeloNvramConfig_set("lan_proto", "dhcp");
  else if (std::strcmp(value, "false") == 0) zeloNvramConfig_set("lan_proto", "static");
  else return rc::kInvalidValue;
  return rc::kSuccess;
}

int sa_setConfigStartIP(const char* value) {
  log_value("sa_setConfigStartIP", value);
  if (!isValidIpAddr(value)) return rc::kInvalidValue;
  zeloNvramConfig_set("dhcp_start", value);
  return rc::kSuccessReported;
}

int sa_setConfigEndIP(const char* value) {
  log_value("sa_setConfigEndIP", value);
  if (!isValidIpAddr(value)) return rc::kInvalidValue;
  auto end = octets(value);
  auto start = octets(zeloNvramConfig_get("dhcp_start"));
  for (std::size_t i = 0; i < end.size(); ++i)
    if (end[i] < start[i]) return rc::kInvalidValue;
  zeloNvramConfig_set("dhcp_end", value);
  return rc::kSuccessReported;
}

int sa_setTimeZone(const char* value) {
  log_value("sa_setTimeZone", value);
  zeloNvramConfig_set("time_zone", value);
  return rc::kSuccess;
}

int sa_setDaylightSaving(const char* value) {
  log_value("sa_setDaylightSaving", value);
  // Compared as text, so 01 or an empty value is refused rather than read as a number.
  if (std::strcmp(value, "1") != 0 && std::strcmp(value, "0") != 0) return rc::kInvalidValue;
  zeloNvramConfig_set("schedule_daylightadjust", value);
  return rc::kSuccess;
}

int sa_setTimeZoneByIndex(const char* value) {
  dbg_print(3, "%s():inStr = %s\n", "sa_setTimeZoneByIndex", value);
  int i = std::atoi(value);
  // No entry, no zone: the index is not stored either, so the two keys stay
  // in step.
  if (i < 0 || static_cast<std::size_t>(i) >= kTimeZoneByIndex.size()) return rc::kInvalidValue;
  zeloNvramConfig_set("time_zone_index", value);
  // Index 13 stores 13 in time_zone_index and -35 in time_zone; the longest zone text is three
  // characters, so the buffer has room.
  char zone[8];
  std::snprintf(zone, sizeof zone, "%d", kTimeZoneByIndex[static_cast<std::size_t>(i)]);
  zeloNvramConfig_set("time_zone", zone);
  return rc::kSuccess;
}
