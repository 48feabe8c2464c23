/*
 * Validates WAN settings and writes them to NVRAM, many under keys chosen by the protocol in
 * wan_proto. That makes order matter: a connection type must be applied before logins, idle time
 * or dial mode in the same request, or they go to the old protocol's keys. A static address needs
 * the addressing type, then address and mask, then the gateway, whose setter checks them against
 * each other and stores them together. Restarts are left to the set engine through applyFlags,
 * while DHCP release and renew and the WAN detection act at once.
 */
#include "wan_setters.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "api/engine_state.h"
#include "api/vocabulary.h"
#include "common/gwapi.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "frame/log.h"
#include "request_args.h"
#include "stored_number.h"

namespace {

constexpr std::size_t kStashSize = 20;
constexpr std::size_t kSetValueMax = 71;  // longest argument value

// Static WAN address of SetIPInterfaceInfo and the primary DNS, kept
// between arguments and between requests.
char g_staticIp[kStashSize];
char g_staticMask[kStashSize];
char g_staticGateway[kStashSize];
char dnsPrimaryStash[kStashSize];

void log_value(const char* name, const char* value) { dbg_print(3, "%s(): inStr = %s\n", name, value); }
void log_name(const char* name) { dbg_print(3, "%s()\n", name); }

void set(const char* key, const char* value) { zeloNvramConfig_set(key, value); }
bool proto_is(const char* proto) { return stricmp(zeloNvramConfig_get("wan_proto"), proto) == 0; }

// Dotted address as a 32-bit number; 0 when it is not one.
std::uint32_t address_value(const char* text) {
  std::uint32_t value = 0;
  return parse_ipv4_quad(text, &value) ? value : 0;
}

// "0.0.0.0", "000.000.000.000", ...: four dot-separated numbers, all zero.
bool all_zero_address(const char* text) {
  // Each pass reads one run of zeros: 0.0.0 ends with three parts and 0..0.0 has an empty one, so
  // both are refused.
  int parts = 0;
  const char* p = text;
  while (true) {
    const char* start = p;
    while (*p >= '0' && *p <= '9') {
      if (*p != '0') return false;
      ++p;
    }
    if (p == start) return false;
    ++parts;
    if (*p == '\0') break;
    if (*p != '.') return false;
    ++p;
  }
  return parts == 4;
}

// Runs argv without a shell, output to the console.
int run(std::initializer_list<const char*> args) {
  // The list must hold at most seven entries, so that the last slot stays null and ends argv for
  // _eval.
  char* argv[8] = {};
  int i = 0;
  for (const char* a : args) argv[i++] = const_cast<char*>(a);
  return _eval(argv, ">/dev/console", 0, nullptr);
}

struct ProtoKeys {
  const char* proto;
  const char* login;
  const char* password;
};
constexpr ProtoKeys kLoginKeys[] = {{"pppoe", "pppoe_username", "pppoe_passwd"},
                                    {"bpa", "bpa_username", "bpa_passwd"},
                                    {"pptp", "pptp_username", "pptp_passwd"},
                                    {"l2tp", "l2tp_user_name", "l2tp_user_passwd"}};
// Differs from kLoginKeys only in the pppoe row; the other protocols have one login, so both sets
// of setters write the same keys there.
constexpr ProtoKeys kLogin2Keys[] = {{"pppoe", "pppoe2_username", "pppoe2_passwd"},
                                     {"bpa", "bpa_username", "bpa_passwd"},
                                     {"pptp", "pptp_username", "pptp_passwd"},
                                     {"l2tp", "l2tp_user_name", "l2tp_user_passwd"}};

const ProtoKeys* keys_for_current_proto(const ProtoKeys* table, std::size_t n) {
  // Null under dhcp or static, which have no row here; the setters then store nothing and still
  // report success.
  for (std::size_t i = 0; i < n; ++i)
    if (proto_is(table[i].proto)) return &table[i];
  return nullptr;
}

bool wan_port_down() {
  char state[kLinkStateSize] = "";
  get_eth_link_status("eth0", state);
  return std::strstr(state, "Down") != nullptr;
}

}  // namespace

// Gives LAN clients the router's own LAN address as DNS server and sets the WAN side back to the
// ISP's DNS. It overwrites dhcp_mode and wan_dns_sel, so DNS choices made earlier in the same
// request are lost when a setter calls it.
void resetLanDnsRelay() {
  char lan_ip[32];
  zeloNvramConfig_read("lan_ipaddr", lan_ip, sizeof lan_ip);
  set("lan_proto", "dhcp");
  set("dhcp_mode", "manual");
  set("dhcp_dns", lan_ip);
  set("wan_dns_sel", "0");
}

int sa_setWANConnectionType(const char* value) {
  log_value("sa_setWANConnectionType", value);
  struct Row {
    const char* match;
    const char* proto;
    bool traffic_off;
    bool restart_all;
  };
  static constexpr Row kRows[] = {{"DHCP", "dhcp", true, true},        {"StaticIP", "static", true, true},
                                  {"Static", "static", true, false},   {"PPPoE", "pppoe", false, true},
                                  {"PPTP", "pptp", false, true},       {"L2TP", "l2tp", false, true},
                                  {"TelstaBigP", "bpa", false, true},  {"BigPond", "bpa", false, false}};
  const Row* row = nullptr;
  // The first row whose text occurs in value wins, so StaticIP has to stand before Static: both
  // store static, but only StaticIP asks for the full restart. TelstaBigP and BigPond both store
  // bpa, with the same difference.
  for (const auto& r : kRows)
    if (stristr(value, r.match) != nullptr) {
      row = &r;
      break;
    }
  if (row == nullptr) return rc::kInvalidValue;
  // A new protocol starts the traffic meter's counters afresh.
  if (!zeloNvramConfig_match("wan_proto", row->proto)) run({"tfmeter", "erase"});
  if (row->traffic_off && zeloNvramConfig_match("traffic_enable", "1") &&
      zeloNvramConfig_match("traffic_control_type", "1")) {
    set("traffic_enable", "0");
    set("traffic_control_type", "0");
  }
  // Runs while wan_proto still holds the old protocol; the comparison for the traffic meter above
  // needs that too.
  setNewProtoMTU(0, row->proto);
  set("wan_proto", row->proto);
  if (row->restart_all) applyFlags.restartAllPending = 1;
  if (std::strcmp(row->match, "DHCP") == 0) resetLanDnsRelay();
  return rc::kSuccess;
}

int sa_setISPLoginname(const char* value) {
  log_value("sa_setISPLoginname", value);
  if (const ProtoKeys* k = keys_for_current_proto(kLoginKeys, std::size(kLoginKeys))) set(k->login, value);
  return rc::kSuccess;
}

int sa_setISPPassword(const char* value) {
  // Logs the name only, so the password does not reach the log.
  log_name("sa_setISPPassword");
  // The PPP and tunnel clients authenticate with the password itself, so it
  // is kept as given.
  if (const ProtoKeys* k = keys_for_current_proto(kLoginKeys, std::size(kLoginKeys))) set(k->password, value);
  return rc::kSuccess;
}

int sa_setISP2Loginname(const char* value) {
  log_value("sa_setISP2Loginname", value);
  if (const ProtoKeys* k = keys_for_current_proto(kLogin2Keys, std::size(kLogin2Keys))) set(k->login, value);
  return rc::kSuccessReported;
}

int sa_setISP2Password(const char* value) {
  log_name("sa_setISP2Password");
  if (const ProtoKeys* k = keys_for_current_proto(kLogin2Keys, std::size(kLogin2Keys))) set(k->password, value);
  return rc::kSuccessReported;
}

int sa_setIdleTime(const char* value) {
  log_value("sa_setIdleTime", value);
  int n = std::atoi(value);
  if (proto_is("pppoe")) {
    // The 64-bit factor keeps a large minute count from overflowing int; 5 is stored as 300. The
    // other protocols store the number as given.
    store_number("pppoe_idletime", 60LL * n);  // minutes given, seconds stored
    resetLanDnsRelay();
  } else if (proto_is("bpa")) {
    // The cast turns a negative number into a huge one, so one test keeps only 0 to 99.
    if (static_cast<unsigned>(n) >= 100) {
      dbg_print(3, "%s(): Some settings are wrong, please double check it!\n", "sa_setIdleTime");
      return rc::kInvalidValue;
    }
    store_number("bpa_idletime", n);
  } else if (proto_is("pptp")) {
    store_number("pptp_idletime", n);
  } else if (proto_is("l2tp")) {
    store_number("l2tp_idle_time", n);
  }
  return rc::kSuccessReported;
}

int sa_setWANConnectionMode(const char* value) {
  log_value("sa_setWANConnectionMode", value);
  const char* mode = nullptr;
  if (stristr(value, "DialOnDemand")) mode = "1";
  else if (stristr(value, "AlwaysOn")) mode = "0";
  else if (stristr(value, "ManuallyConnect")) mode = "2";
  else if (std::strcmp(value, "N/A") == 0) return rc::kSuccess;
  else return rc::kInvalidValue;
  static constexpr std::pair<const char*, const char*> kDialKeys[] = {
      {"pppoe", "pppoe_dod"}, {"bpa", "bpa_dod"}, {"pptp", "pptp_dod"}, {"l2tp", "l2tp_dod"}};
  for (auto [proto, key] : kDialKeys)
    if (proto_is(proto)) {
      set(key, mode);
      break;
    }
  return rc::kSuccess;
}

int sa_setWANConnectionID(const char* value) {
  log_value("sa_setWANConnectionID", value);
  if (zeloNvramConfig_match("wan_proto", "pptp")) set("pptp_conn_id", value);
  return rc::kSuccessReported;
}

int sa_setPPTPUserIP(const char* value) {
  log_value("sa_setPPTPUserIP", value);
  if (!isValidIpAddr(value)) return rc::kInvalidValue;
  if (proto_is("pptp")) {
    set("static_pptp_enable", "1");
    set("pptp_user_ip", value);
    set("pptp_user_netmask", "255.0.0.0");
  }
  return rc::kSuccessReported;
}

int sa_setPPTPServiceIP(const char* value) {
  log_value("sa_setPPTPServiceIP", value);
  if (!isValidIpAddr(value)) return rc::kInvalidValue;
  if (proto_is("pptp")) {
    set("pptp_serv_ip", value);
    resetLanDnsRelay();
  }
  return rc::kSuccessReported;
}

int sa_setBpaAuthServer(const char* value) {
  log_value("sa_setBpaAuthServer", value);
  // A host name is as good as an address here.
  char server[100];
  copy_text(server, sizeof server, value);
  if (proto_is("bpa")) {
    set("bpa_server", server);
    resetLanDnsRelay();
  }
  return rc::kSuccessReported;
}

int sa_setNATEnable(const char* value) {
  log_value("sa_setNATEnable", value);
  if (std::atoi(value) == 1) set("fw_spi_enab", "1");
  return rc::kSuccess;
}

int sa_setWANAddressingType(const char* value) {
  log_value("sa_setWANAddressingType", value);
  if (stristr(value, "Static") == nullptr) {
    // A refused type also withdraws an earlier static request, so the address setters refuse until
    // Static comes again.
    staticWanRequested = 0;
    return rc::kInvalidValue;
  }
  applyFlags.restartAllPending = 1;
  staticWanRequested = 1;
  return rc::kSuccess;
}

int sa_setWANExternalIPAddress(const char* value) {
  log_value("sa_setWANExternalIPAddress", value);
  // Kept in the stash only; sa_setWANDefaultGateway writes it to the store once the whole set has
  // passed.
  if (!staticWanRequested || !isValidIpAddr(value)) return rc::kInvalidValue;
  copy_text(g_staticIp, sizeof g_staticIp, value);
  return rc::kSuccess;
}

int sa_setWANSubnetMask(const char* value) {
  log_value("sa_setWANSubnetMask", value);
  if (!staticWanRequested || !isValidNetmask(value)) return rc::kInvalidValue;
  copy_text(g_staticMask, sizeof g_staticMask, value);
  return rc::kSuccess;
}

int sa_setWANDefaultGateway(const char* value) {
  log_value("sa_setWANDefaultGateway", value);
  if (!staticWanRequested || !isValidIpAddr(value)) return rc::kInvalidValue;
  copy_text(g_staticGateway, sizeof g_staticGateway, value);
  std::uint32_t ip = address_value(g_staticIp);
  std::uint32_t mask = address_value(g_staticMask);
  std::uint32_t gw = address_value(g_staticGateway);
  std::uint32_t host = ~mask;
  if (!isValidNetmask(g_staticMask)) {
    dbg_print(3, "Error: Invalid IP Subnet Mask %s\n", g_staticMask);
    return rc::kInvalidValue;
  }
  if ((ip & host) == 0) {
    dbg_print(3, "Error: IP Address %s is a network address in subnet %s\n", g_staticIp, g_staticMask);
    return rc::kInvalidValue;
  }
  if ((ip & host) == host) {
    dbg_print(3, "Error: IP Address %s is a broadcast address in subnet %s\n", g_staticIp, g_staticMask);
    return rc::kInvalidValue;
  }
  if ((gw & host) == 0) {
    dbg_print(3, "Error: Gateway Address %s is a network address in subnet %s\n", g_staticGateway, g_staticMask);
    return rc::kInvalidValue;
  }
  if ((gw & host) == host) {
    dbg_print(3, "Error: Gateway Address %s is a broadcast address in subnet %s\n", g_staticGateway, g_staticMask);
    return rc::kInvalidValue;
  }
  if (((ip ^ gw) & mask) != 0) {
    dbg_print(3, "Error: IP Address %s is in a different subnet as the gateway address %s\n", g_staticIp,
              g_staticGateway);
    return rc::kInvalidValue;
  }
  if (ip == gw) {
    dbg_print(3, "Error: IP address must not be the same as the gateway address\n");
    return rc::kInvalidValue;
  }
  // No WAN key has been written up to here, so a refusal leaves the old settings whole.
  platform_system("killall heartbeat");
  set("wan_ipaddr", g_staticIp);
  set("wan_proto", "static");
  set("wan_gateway", g_staticGateway);
  set("wan_netmask", g_staticMask);
  // The DNS setters write the same dhcp_mode and wan_dns_sel keys, so the relay is reset only when
  // the request brings no DNS server of its own.
  if (!sa_requestHasArgument(keyword::NewPrimaryDNS) && !sa_requestHasArgument(keyword::NewSecondaryDNS))
    resetLanDnsRelay();
  return rc::kSuccess;
}

int sa_setWANPrimaryDNS(const char* value) {
  log_value("sa_setWANPrimaryDNS", value);
  // The all-zero address means "DNS from the ISP"; it is not a host address.
  bool zero = all_zero_address(value);
  if (!zero && !isValidIpAddr(value)) return rc::kInvalidValue;
  // Looks ahead: with a secondary in the same request a host address is only stashed, and
  // sa_setWANSecondaryDNS writes the pair as one text. The primary must therefore come first.
  bool secondary = sa_requestHasArgument(keyword::NewSecondaryDNS);
  if (secondary) copy_text(dnsPrimaryStash, sizeof dnsPrimaryStash, value);
  if (zero) {
    set("wan_dns1", "");
    set("dhcp_mode", "auto");
    set("wan_dns_sel", "0");
  } else if (!secondary) {
    char dns[kSetValueMax + 2];
    std::snprintf(dns, sizeof dns, "%s ", value);
    set("wan_dns1", dns);
    set("dhcp_mode", "manual");
    set("wan_dns_sel", "1");
  }
  return rc::kSuccess;
}

int sa_setWANSecondaryDNS(const char* value) {
  log_value("sa_setWANSecondaryDNS", value);
  char dns[kStashSize + kSetValueMax + 2];
  if (isValidIpAddr(value)) std::snprintf(dns, sizeof dns, "%s %s", dnsPrimaryStash, value);
  else if (all_zero_address(value)) std::snprintf(dns, sizeof dns, "%s", dnsPrimaryStash);
  else return rc::kInvalidValue;
  set("wan_dns1", dns);
  set("dhcp_mode", "manual");
  set("wan_dns_sel", "1");
  return rc::kSuccess;
}

int sa_setWANMACAddress(const char* value) {
  log_value("sa_setWANMACAddress", value);
  std::string_view v(value);
  // Exactly twelve hex digits without separators: 001122AABBCC becomes 00:11:22:AA:BB:CC, 17
  // characters that fill mac with its terminator. The length check also makes the offsets up to
  // value + 10 valid.
  if (v.size() != 12) return rc::kInvalidValue;
  for (char c : v)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return rc::kInvalidValue;
  char mac[18];
  std::snprintf(mac, sizeof mac, "%.2s:%.2s:%.2s:%.2s:%.2s:%.2s", value, value + 2, value + 4, value + 6, value + 8,
                value + 10);
  set("wan_hwaddr2", mac);
  set("wan_hwaddr_sel", "2");
  return rc::kSuccess;
}

int sa_setWANMACAddressOverride(const char* value) {
  log_value("sa_setWANMACAddressOverride", value);
  // Both 1 and 2 are stored as 2, the value sa_setWANMACAddress also uses for an address in
  // wan_hwaddr2.
  if (std::strcmp(value, "0") == 0) set("wan_hwaddr_sel", "0");
  else if (std::strcmp(value, "1") == 0 || std::strcmp(value, "2") == 0) set("wan_hwaddr_sel", "2");
  else return rc::kInvalidValue;
  return rc::kSuccess;
}

int sa_setWANMaxMTUSize(const char* value) {
  log_value("sa_setWANMaxMTUSize", value);
  int n = std::atoi(value);
  if (n < 500 || n > 1500) return rc::kInvalidValue;
  store_number("wan_mtu", n);
  // PPPoE takes 8 bytes of each 1500-byte Ethernet payload, so its MTU is capped at 1492: 1500
  // stores 1500 and 1492, 1400 stores 1400 twice.
  store_number("pppoe_mtu", n > 1492 ? 1492 : n);
  return rc::kSuccess;
}

int sa_setWANRelease(const char* value) {
  log_value("sa_setWANRelease", value);
  if (wan_port_down()) return rc::kSuccess;
  if (zeloNvramConfig_match("wan_proto", "dhcp")) {
    dhcp_lease_release();
    // The store would otherwise keep showing the address of the lease just given up.
    for (const char* key : {"wan_ipaddr", "wan_netmask", "wan_gateway", "dhcp_serv_ip", "wan_ipaddr_old"})
      set(key, "0.0.0.0");
  }
  return rc::kSuccess;
}

int sa_setWANRenew(const char* value) {
  log_value("sa_setWANRenew", value);
  if (wan_port_down()) return rc::kSuccess;
  if (zeloNvramConfig_match("wan_proto", "dhcp")) {
    dhcp_lease_renew();
    platform_sleep(3);
  }
  return rc::kSuccess;
}

int sa_setRemoteManagementEnableOrDisable(const char* value) {
  log_value("sa_setRemoteManagementEnableOrDisable", value);
  set("http_rmenable", std::strcmp(value, "1") == 0 ? "1" : "0");
  return rc::kSuccess;
}

int sa_setRemoteManagementPort(const char* value) {
  log_value("sa_setRemoteManagementPort", value);
  // Makes sa_setDeviceReboot pass http_rmport and http_rmenable to the device when the session
  // closes.
  applyFlags.remoteMgmtChanged = 1;
  int port = std::atoi(value);
  if (port >= 1025 && port <= 65534) set("http_rmport", value);
  return rc::kSuccess;
}

int sa_setBlankStateEnableOrDisable(const char* value) {
  log_value("sa_setBlankStateEnableOrDisable", value);
  if (std::strcmp(value, "1") == 0) {
    set("blank_state", "1");
    gwApi_blankstate_set(1);
  } else if (std::strcmp(value, "0") == 0) {
    set("blank_state", "0");
    gwApi_blankstate_set(0);
  } else {
    return rc::kInvalidValue;
  }
  return rc::kSuccess;
}

namespace {
// Stays true from the start of a detection until a result file has been read, so repeated requests
// poll instead of starting wandetect again.
bool g_detectionRunning = false;

constexpr const char* kWanDetectResult = "/tmp/wandetect.result";
}  // namespace

// Starts a detection on the first call and returns its result once the file exists: 1 static, 2
// dhcp, 3 pppoe, 4 pptp, 5 bpa. 0 means no link, no result yet or an unknown line.
int sa_detectWanType() {
  set("wan_proto_tmp", "");
  if (wan_port_down()) return 0;
  if (!g_detectionRunning) {
    g_detectionRunning = true;
    for (const char* key : {"wan_ipaddr", "wan_netmask", "wan_gateway", "wan_dns", "wan_dns1"}) set(key, "0.0.0.0");
    if (zeloNvramConfig_match("disable_nat", "1")) {
      gwApi_natDisable();
      gwApi_natUnhook(nullptr);
    }
    // An old result file would be taken for the new answer.
    run({"rm", kWanDetectResult});
    run({"wandetect"});
    gwApi_natUnhook(nullptr);
  }
  char line[512] = "";
  {
    router::Path path(kWanDetectResult);
    std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
    if (f == nullptr) return 0;  // still running: the next request reads the file
    if (std::fgets(line, sizeof line, f) == nullptr) line[0] = '\0';
    std::fclose(f);
  }
  line[std::strcspn(line, "\r\n")] = '\0';
  dbg_print(3, "buf = %s\n", line);
  int type = 0;
  if (stristr(line, "pppoe")) type = 3;
  else if (stristr(line, "dhcp")) type = 2;
  else if (stristr(line, "pptp")) {
    type = 4;
    set("pptp_serv_ip", "10.0.0.138");
  } else if (stristr(line, "bpa")) type = 5;
  else if (stristr(line, "static")) type = 1;
  // The text between the first bar and the next one is stored as the WAN MAC address:
  // dhcp|001122AABBCC|x gives 001122AABBCC. mac is as large as line, so it fits.
  if (const char* bar = std::strchr(line, '|')) {
    char mac[sizeof line];
    copy_text(mac, sizeof mac, bar + 1);
    mac[std::strcspn(mac, "|")] = '\0';
    set("wan_hwaddr_sel", "2");
    set("wan_hwaddr2", mac);
  } else if (type == 2) {
    set("wan_hwaddr_sel", "0");
  }
  zeloNvramConfig_save();
  g_detectionRunning = false;
  return type;
}

// Returns the status untouched, so it can serve as a completion; the next request then has to ask
// for a static address again before the address setters accept anything.
int sa_forgetStaticWanRequest(int status) {
  staticWanRequested = 0;
  return status;
}
