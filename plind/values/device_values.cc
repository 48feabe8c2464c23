/*
 * Answers single-value queries about the router: model, versions, uptime, WAN and LAN settings,
 * time and feature flags. Each handler writes its text into value and returns 0, even when a
 * source fails; a failure shows as a fallback text or as a value left untouched. Most read one
 * configuration key or give a fixed text, while others look at the clock, the WAN link, the
 * board's serial number or the NAT device. Several handlers simply forward to another, so changing
 * one answer changes its partners too. Only the first-use date writes to the configuration.
 */
#include "device_values.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "common/board_model.h"
#include "common/board_serial.h"
#include "common/clock.h"
#include "common/fdutil.h"
#include "common/natdev.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

// May fill all six bytes without a terminator, so readers must bound it themselves, as
// apCurrentVersion does.
char fw_region_code[6] = "";

namespace values {

namespace {

constexpr const char* kCurrentVersion = "1.0.3.72";
constexpr const char* kUnsetFirstUseDate = "Friday, 01 Sep 2006 00:00:00";
// A clock showing an earlier year counts as not set yet, and ap_firstUseDate then records nothing.
constexpr int kClockSetYear = 2006;
constexpr const char* kPppLinkFile = "/tmp/ppp/link.ppp0";

bool file_exists(const char* router_path) {
  router::Path path(router_path);
  struct stat st {};
  // A path that cannot be formed counts as a missing file.
  return path.ok() && ::stat(path, &st) == 0;
}

// The mere presence of the link file means the link is up; its content is not read.
bool ppp_link_up() { return file_exists(kPppLinkFile); }

bool alnum_only(const char* text) {
  if (*text == '\0') return false;
  for (const char* p = text; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) || static_cast<unsigned char>(*p) > 0x7f) return false;
  return true;
}

// The first 15 characters of a key, cut at the first blank.
void short_address(const char* name, char* out) {
  copy_text(out, 16, key(name));
  out[std::strcspn(out, " ")] = '\0';
}

}  // namespace

PLIND_VALUE_HANDLER(ap_modelName) {
  char name[64];
  copy_text(name, sizeof name, board_GetModelName());
  put(value, name);
  return 0;
}

PLIND_VALUE_HANDLER(ap_hardwareVersion) { return ap_modelName(argc, args, value); }

PLIND_VALUE_HANDLER(ap_description) {
  put(value, "Veltrix Setup Pilot 3.0, specification 0.7 version");
  return 0;
}

PLIND_VALUE_HANDLER(ap_firmwareVersion) {
  put(value, kFirmwareVersion);
  return 0;
}

PLIND_VALUE_HANDLER(apCurrentVersion) {
  char region[sizeof fw_region_code + 1];
  std::memcpy(region, fw_region_code, sizeof fw_region_code);
  region[sizeof fw_region_code] = '\0';
  putf(value, "%s%s", kCurrentVersion, region);
  return 0;
}

PLIND_VALUE_HANDLER(ap_smartAgentVersion) {
  put(value, "3.0");
  return 0;
}

PLIND_VALUE_HANDLER(ap_VPNVersion) {
  put(value, "N/A");
  return 0;
}

PLIND_VALUE_HANDLER(ap_otherHWVersion) { return ap_VPNVersion(argc, args, value); }

PLIND_VALUE_HANDLER(ap_otherSWVersion) {
  put(value, "10.3.55");
  return 0;
}

PLIND_VALUE_HANDLER(ap_firmwareDLmethod) {
  put(value, "Null");
  return 0;
}

PLIND_VALUE_HANDLER(ap_firmwareLastUpdate) { return ap_firmwareDLmethod(argc, args, value); }
PLIND_VALUE_HANDLER(ap_firmwareLastChecked) { return ap_firmwareDLmethod(argc, args, value); }

PLIND_VALUE_HANDLER(ap_deviceName) {
  put_key(value, "friendly_name");
  return 0;
}

PLIND_VALUE_HANDLER(ap_firstUseDate) {
  static constexpr std::array<const char*, 7> kDays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The date is recorded once: a stored one is never replaced here, and nothing is recorded while
  // the WAN address is still 0.0.0.0.
  if (key("firstUseDate")[0] == '\0' && !zeloNvramConfig_match("wan_ipaddr", "0.0.0.0")) {
    std::time_t now = router_time();
    struct tm tm {};
    if (localtime_r(&now, &tm) != nullptr && tm.tm_year + 1900 >= kClockSetYear) {
      char date[64];
      // Day and month names come from the tables, so the text does not depend on the locale; the
      // remainders keep both indexes inside their arrays.
      std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d", kDays[static_cast<std::size_t>(tm.tm_wday) % 7],
                    tm.tm_mday, kMonths[static_cast<std::size_t>(tm.tm_mon) % 12], tm.tm_year + 1900, tm.tm_hour,
                    tm.tm_min, tm.tm_sec);
      zeloNvramConfig_set("firstUseDate", date);
      zeloNvramConfig_save();
    }
  }
  // Read again so that a date recorded just above is already part of this answer.
  const char* stored = key("firstUseDate");
  put(value, stored[0] ? stored : kUnsetFirstUseDate);
  return 0;
}

// 93784 seconds is one day plus 7384 seconds and gives " 1 day 02:03:04"; below one day the text
// is the clock part alone, without the leading blank. size must be at least 1.
void format_uptime(unsigned long seconds, char* out, std::size_t size) {
  unsigned long days = seconds / 86400;
  std::size_t used = 0;
  out[0] = '\0';
  if (days >= 1) {
    int n = std::snprintf(out, size, " %lu day%s ", days, days == 1 ? "" : "s");
    // If the day part did not fit, used stays 0 and the clock part overwrites it, which also keeps
    // size - used from wrapping around.
    used = n > 0 && static_cast<std::size_t>(n) < size ? static_cast<std::size_t>(n) : 0;
  }
  std::snprintf(out + used, size - used, "%02lu:%02lu:%02lu", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

PLIND_VALUE_HANDLER(ap_systemUpTime) {
  long up = sys_uptime();
  char text[64];
  // A zero or negative uptime is shown as "00:00:00" instead of turning into a huge unsigned
  // number.
  format_uptime(up > 0 ? static_cast<unsigned long>(up) : 0, text, sizeof text);
  put(value, text);
  return 0;
}

PLIND_VALUE_HANDLER(ap_serialNumber) {
  char serial[kBoardSerialSize] = "";
  int result = bd_read_sn(serial);
  serial[sizeof serial - 1] = '\0';
  // Both a failed read and a serial that is empty or has other characters than ASCII letters and
  // digits give "N/A".
  put(value, result == 0 && alnum_only(serial) ? serial : "N/A");
  return 0;
}

PLIND_VALUE_HANDLER(ap_firewallVersoin) {
  router::Path device(kNatCliDevice);
  UniqueFd fd(device.ok() ? ::open(device, O_RDWR | O_CLOEXEC) : -1);
  // On this path and on a failed ioctl, value keeps what it held before the call. The descriptor
  // closes itself on every return.
  if (!fd.valid()) {
    dbg_print(3, "Can't open device file: %s\n", kNatCliDevice);
    return 0;
  }
  char version[kNatCliVersionSize] = "";
  int result = nat_cli_ioctl(fd.get(), kNatCliGetVersion, version);
  if (result < 0) {
    dbg_print(3, "[%s]:ioctl_set_msg failed:%d\n", "ap_firewallVersion", result);
    return 0;
  }
  version[sizeof version - 1] = '\0';
  put(value, version);
  return 0;
}

PLIND_VALUE_HANDLER(wancon_enabed) {
  put(value, "1");
  return 0;
}

// The pattern may stand anywhere in wan_proto, in either case, and the first hit in table order
// wins. "Down" is the answer for a link that is down and also for a protocol that no pattern
// matches.
PLIND_VALUE_HANDLER(wancon_connectiontype) {
  struct Type {
    const char* pattern;
    const char* name;
  };
  static constexpr std::array<Type, 8> kTypes{{{"DHCP", "DHCP"},
                                               {"Static", "Static"},
                                               {"pppoe", "PPPoE"},
                                               {"pptp", "PPTP"},
                                               {"l2tp", "L2TP"},
                                               {"bpa", "BigPond"},
                                               {"pppoa", "PPPoA"},
                                               {"ipoa", "IPoA"}}};
  const char* result = "Down";
  if (get_wan_link_status()) {
    const char* proto = key("wan_proto");
    for (const auto& t : kTypes)
      if (stristr(proto, t.pattern) != nullptr) {
        result = t.name;
        break;
      }
  }
  put(value, result);
  return 0;
}

PLIND_VALUE_HANDLER(wancon_addressingtype) {
  struct Type {
    const char* proto;
    const char* name;
  };
  static constexpr std::array<Type, 6> kTypes{{{"dhcp", "DHCP"},
                                               {"static", "Static"},
                                               {"pppoe", "PPPoE"},
                                               {"pptp", "PPTP"},
                                               {"l2tp", "L2TP"},
                                               {"bpa", "BigPond"}}};
  if (!get_wan_link_status()) {
    put(value, "Down");
    return 0;
  }
  const char* proto = key("wan_proto");
  // Unlike wancon_connectiontype, this compares the whole protocol name, and one that is not in
  // the table leaves value untouched.
  for (const auto& t : kTypes)
    if (stricmp(proto, t.proto) == 0) {
      put(value, t.name);
      break;
    }
  return 0;
}

PLIND_VALUE_HANDLER(wancon_dns_status) {
  char wan[16], dns[16];
  short_address("wan_ipaddr", wan);
  short_address("wan_dns", dns);
  // Valid addresses with wan_status "up" give "0", and an invalid address on either side gives
  // "-1". With valid addresses but another status, value is not written.
  if (isValidIpAddr(wan) && isValidIpAddr(dns)) {
    if (zeloNvramConfig_match("wan_status", "up")) put(value, "0");
  } else {
    put(value, "-1");
  }
  return 0;
}

// Without a link this answers "3", whereas the negotiation and authentication handlers answer "-1"
// for the same condition.
PLIND_VALUE_HANDLER(wancon_ppp_status) {
  put(value, ppp_link_up() ? "0" : "3");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_negotiation_status) {
  put(value, ppp_link_up() ? "0" : "-1");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_auth_status) { return wancon_negotiation_status(argc, args, value); }

PLIND_VALUE_HANDLER(wancon_externalipaddress) {
  // In access point mode the LAN address is reported in place of the WAN one.
  put_key(value, stricmp(key("enable_ap_mode"), "1") == 0 ? "lan_ipaddr" : "wan_ipaddr");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_subnetmask) {
  put_key(value, "wan_netmask");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_defaultgateway) {
  put_key(value, "wan_gateway");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_MACaddress) {
  // Selector 2 means the second address key is in use; wancon_MACOverride tests the same value, so
  // the two must change together.
  put_mac_plain(value, key(key_number("wan_hwaddr_sel") == 2 ? "wan_hwaddr2" : "wan_hwaddr"));
  return 0;
}

PLIND_VALUE_HANDLER(wancon_MACOverride) {
  put_flag(value, key_number("wan_hwaddr_sel") == 2);
  return 0;
}

PLIND_VALUE_HANDLER(wancon_maxMTUsize) {
  put_key(value, "wan_mtu");
  return 0;
}

PLIND_VALUE_HANDLER(wancon_DNSenabled) {
  // Set when the selector is 0 or dynamic DNS is on, so the flag can be set while wancon_DNSserver
  // reads "wan_dns1".
  put_flag(value, key_number("wan_dns_sel") == 0 || key_number("ddns_enable") == 1);
  return 0;
}

PLIND_VALUE_HANDLER(wancon_DNSserver) {
  put_key(value, key_number("wan_dns_sel") != 0 ? "wan_dns1" : "wan_dns");
  return 0;
}

PLIND_VALUE_HANDLER(wan_linkstatus) {
  put(value, get_wan_link_status() ? "Up" : "Down");
  return 0;
}

PLIND_VALUE_HANDLER(blank_state_status) {
  put_key(value, "blank_state");
  return 0;
}

PLIND_VALUE_HANDLER(lan_subnetmask) {
  put_key(value, "lan_netmask");
  return 0;
}

PLIND_VALUE_HANDLER(wanlan_subnet_match) {
  // Compares the masks as text, not the networks they belong to; two empty keys count as equal.
  put_flag(value, std::strcmp(key("wan_netmask"), key("lan_netmask")) == 0);
  return 0;
}

PLIND_VALUE_HANDLER(lan_macaddr) {
  put_mac_plain(value, key("lan_hwaddr"));
  return 0;
}

PLIND_VALUE_HANDLER(time_zone) {
  put_key(value, "time_zone");
  return 0;
}

PLIND_VALUE_HANDLER(daylightsaving) {
  put_key(value, "schedule_daylightadjust");
  return 0;
}

PLIND_VALUE_HANDLER(wlan_enable_wps_pin) {
  dbg_print(3, "%s(%d)\n", "wlan_enable_wps_pin", __LINE__);
  // Either key set to "1" is enough to report the PIN as disabled.
  put_flag(value, !(zeloNvramConfig_match("wsc_apLockDown", "1") || zeloNvramConfig_match("wsc_pin_disable", "1")));
  return 0;
}

PLIND_VALUE_HANDLER(wlan_router_wps_pin) {
  dbg_print(3, "%s(%d)\n", "wlan_router_wps_pin", __LINE__);
  put_key(value, "wps_device_pin");
  return 0;
}

// Gives the seconds left until the end time stored for the band named by the first argument. With
// an end of 1000600 and a clock at 1000000 the answer is "600"; a missing or unknown band, an
// empty key or a time already past gives "0".
PLIND_VALUE_HANDLER(wlanGuestSchedule) {
  const char* schedule_key = nullptr;
  if (argc >= 1 && std::strcmp(args[0], "2G") == 0) schedule_key = "wifi_2g_guest_onoff_sche";
  if (argc >= 1 && std::strcmp(args[0], "5G") == 0) schedule_key = "wifi_5g_guest_onoff_sche";
  unsigned long long end_time = schedule_key ? std::strtoull(key(schedule_key), nullptr, 10) : 0;
  std::time_t now = router_time();
  unsigned long long now_u = now > 0 ? static_cast<unsigned long long>(now) : 0;
  // The comparison comes before the subtraction because both numbers are unsigned and a past end
  // time would wrap to a huge value.
  if (end_time != 0 && end_time > now_u)
    putf(value, "%llu", end_time - now_u);
  else
    put(value, "0");
  return 0;
}

PLIND_VALUE_HANDLER(getIsDLNASupported) {
  put(value, "1");
  return 0;
}

// Shares the fixed "1" of the DLNA answer, so that one cannot change without this one following.
PLIND_VALUE_HANDLER(getIs5GSupported) { return getIsDLNASupported(argc, args, value); }

PLIND_VALUE_HANDLER(getIs60GSupported) {
  put(value, "0");
  return 0;
}

PLIND_VALUE_HANDLER(getInternetPortInfo) {
  put(value, "1@1;Ethernet");
  return 0;
}

PLIND_VALUE_HANDLER(getWANIPAddress) {
  put_key(value, "wan_ipaddr");
  return 0;
}

PLIND_VALUE_HANDLER(getLANIPAddress) {
  put_key(value, "lan_ipaddr");
  return 0;
}

PLIND_VALUE_HANDLER(sa_isDHCPEnabled) {
  // Tests the LAN protocol key, not the WAN one, and answers in words rather than as a "1" or "0"
  // flag.
  put(value, zeloNvramConfig_match("lan_proto", "dhcp") ? "true" : "false");
  return 0;
}

PLIND_VALUE_HANDLER(getWANPort) {
  put_key(value, "http_rmport");
  return 0;
}

PLIND_VALUE_HANDLER(sa_getPhysicalFlash) {
  put(value, "128");
  return 0;
}

PLIND_VALUE_HANDLER(setGUILanguageFailReason) {
  put_key(value, "plind_setGUILanguageFailReason");
  return 0;
}

PLIND_VALUE_HANDLER(setGUILanguageStatus_ErrorCode) {
  put_key(value, "plind_setGUILanguageState");
  return 0;
}

}  // namespace values
