#include "set_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "access_setters.h"
#include "admin_password_setters.h"
#include "apply_flags.h"
#include "arguments.h"
#include "access_ctl_apply.h"
#include "device_config_setters.h"
#include "device_setters.h"
#include "fdutil.h"
#include "gwapi.h"
#include "lan_time_setters.h"
#include "log.h"
#include "nvram.h"
#include "platform.h"
#include "qos_setters.h"
#include "request_args.h"
#include "response.h"
#include "router_root.h"
#include "set_arguments.h"
#include "static_route.h"
#include "strutil.h"
#include "vocabulary.h"
#include "wan_ctl.h"
#include "wan_setters.h"
#include "wireless_ctl.h"

int httpsetfunIndex = -1;
int (*sa_httpHandOff)(int actionId) = nullptr;

namespace {

constexpr int kNoHandler = 402;
constexpr int kNotPermitted = 401;
constexpr int kActionFailed = 501;
constexpr int kRefused = 702;
constexpr std::size_t kSessionIdKept = 32;

// Per-call count of the advanced radio arguments, kept by their handlers.
int advancedWirelessItems = 0;

// Setter modules that export their rows; one line per module.
constexpr const setrows::Module* kModules[] = {
    &kAccessSetterModule,  // access-control list
    &kQoSSetterModule,     // QoS switches and rules
    &kDeviceSetterModule,  // port mappings, device names, user options, factory reset
};

// The module row for an argument: the action's row wins over the service's,
// which wins over a row for any action.
setrows::Setter module_setter(int service, int action, std::int32_t kw) {
  setrows::Setter found[3] = {};
  for (const setrows::Module* module : kModules)
    for (const auto& row : module->setters) {
      if (row.keyword != kw) continue;
      if (row.scope == setrows::Scope::Action && row.which == action) found[0] = row.setter;
      if (row.scope == setrows::Scope::Service && row.which == service) found[1] = row.setter;
      if (row.scope == setrows::Scope::AnyAction) found[2] = row.setter;
    }
  for (setrows::Setter setter : found)
    if (setter) return setter;
  return nullptr;
}

const setrows::NoArgumentRow* module_action(int action) {
  for (const setrows::Module* module : kModules)
    for (const auto& row : module->without_arguments)
      if (row.action == action) return &row;
  return nullptr;
}

const setrows::CompletionRow* module_completion(int action) {
  for (const setrows::Module* module : kModules)
    for (const auto& row : module->completions)
      if (row.action == action) return &row;
  return nullptr;
}

void run_request_hooks(bool begin) {
  for (const setrows::Module* module : kModules) {
    void (*hook)() = begin ? module->request.begin : module->request.end;
    if (hook) hook();
  }
}

bool is_one_of(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool is_web_server_family(int action) {
  return is_one_of(action, {action::UpdateQoSPriority, action::AddQoSRule, action::DeleteQoSRule,
                            action::AddQoSRuleByMAC, action::AddQoSRuleByEthernetPort});
}

bool is_port_mapping_keyword(int kw) {
  return is_one_of(kw, {keyword::NewProtocol, keyword::NewExternalPort, keyword::NewInternalPort,
                        keyword::NewInternalClient, keyword::NewPortMappingDescription, keyword::NewPortMappingAdd});
}

int set_session_id(const char* value) {
  dbg_print(3, "%s()\n", "sa_setDeviceSessionID");
  char id[kSessionIdKept + 1];
  copy_text(id, sizeof id, value);
  copy_text(sa_configSessionId, sizeof sa_configSessionId, id);
  zeloNvramConfig_set("upnp_sa_uuid", id);
  return 0;
}

int configure_router(const char* value) {
  dbg_print(3, "needSignalHttpd: %d %s\n", httpApiPending, "sa_configRouter");
  int status;
  if (httpApiPending == 1) status = sa_httpHandOff ? sa_httpHandOff(httpsetfunIndex) : kActionFailed;
  else status = sa_setDeviceReboot(value);
  httpApiPending = 0;
  return status;
}

int add_route_item(int kw, const char* value) {
  sa_staticRouteAppend(sa_stringOut(kw), value);
  return 0;
}

using Setter = int (*)(const char*);

// Keywords whose handler depends on the keyword alone.
struct KeywordSetter {
  std::int32_t keyword;
  Setter setter;
};
constexpr KeywordSetter kKeywordSetters[] = {
    {keyword::NewISPLoginname, sa_setISPLoginname},
    {keyword::NewISPPassword, sa_setISPPassword},
    {keyword::Newidletimer, sa_setIdleTime},
    {keyword::NewPPTPMyIP, sa_setPPTPUserIP},
    {keyword::NewPPTPServerIP, sa_setPPTPServiceIP},
    {keyword::NewBigpondAuthServer, sa_setBpaAuthServer},
    {keyword::NewAddressingType, sa_setWANAddressingType},
    {keyword::NewExternalIPAddress, sa_setWANExternalIPAddress},
    {keyword::NewSubnetMask, sa_setWANSubnetMask},
    {keyword::NewDefaultGateway, sa_setWANDefaultGateway},
    {keyword::NewPrimaryDNS, sa_setWANPrimaryDNS},
    {keyword::NewSecondaryDNS, sa_setWANSecondaryDNS},
    {keyword::NewMACAddressOverride, sa_setWANMACAddressOverride},
    {keyword::NewMaxMTUSize, sa_setWANMaxMTUSize},
    {keyword::NewConnectionMode, sa_setWANConnectionMode},
    {keyword::NewConnectionID, sa_setWANConnectionID},
    {keyword::NewWANRelease, sa_setWANRelease},
    {keyword::NewWANRenew, sa_setWANRenew},
    {keyword::NewISP2Loginname, sa_setISP2Loginname},
    {keyword::NewISP2Password, sa_setISP2Password},
    {keyword::NewNATEnable, sa_setNATEnable},
    {keyword::NewNAT2Enable, sa_setNATEnable},
    {keyword::NewPort, sa_setRemoteManagementPort},
    {keyword::NewLANSubnet, sa_setConfigLANSubnet},
    {keyword::NewLANIP, sa_setConfigLANIP},
    {keyword::NewDHCPEnabled, sa_setConfigDHCPEnabled},
    {keyword::NewStartIP, sa_setConfigStartIP},
    {keyword::NewEndIP, sa_setConfigEndIP},
    {keyword::NewTimeZone, sa_setTimeZone},
    {keyword::NewDaylightSaving, sa_setDaylightSaving},
    {keyword::NewIndexValue, sa_setTimeZoneByIndex},
    {keyword::NewSessionID, set_session_id},
    {keyword::NewStatus, configure_router},
    {keyword::GUILanguage, sa_setGUILanguage},
    {keyword::NewTrafficMeterEnable, sa_enableTrafficMeter},
    {keyword::NewControlOption, sa_setTrafficControlOption},
    {keyword::NewMonthlyLimit, sa_setTrafficMonthlyLimit},
    {keyword::RestartHour, sa_setTrafficRestartHour},
    {keyword::RestartMinute, sa_setTrafficRestartMinute},
    {keyword::RestartDay, sa_setTrafficRestartDay},
    {keyword::NewDLNAStatus, sa_setDLNAStatus},
    {keyword::NewBlockSiteEnable, sa_setBlockSiteEnable},
    {keyword::NewLoaddefault, sa_loadDefault},
    {keyword::OldPassword, sa_setAdminOldPassword},
    {keyword::NewEnableRecovery, sa_setPasswordRecovery},
    {keyword::NewSecurityQuestion1, sa_setSecurityQuestion1},
    {keyword::NewAnswer1, sa_setSecurityAnswer1},
    {keyword::NewSecurityQuestion2, sa_setSecurityQuestion2},
    {keyword::NewAnswer2, sa_setSecurityAnswer2},
};

constexpr std::int32_t kRouteKeywords[] = {
    keyword::NewRouteName,         keyword::NewRoutePrivate,     keyword::NewRouteActive,
    keyword::NewRouteDestinationIP, keyword::NewRouteIPSubnetMask, keyword::NewRouteGatewayIP,
    keyword::NewRouteMetric,       keyword::NewStaticRouteIndex};

// The handler of one argument; kNoHandler when its handler lives in a module
// this router build does not have yet.
int dispatch(int service, int action, std::int32_t kw, const char* value) {
  if (setrows::Setter setter = module_setter(service, action, kw)) return setter(value);
  if (action == action::ResetAdminPassword) {
    switch (kw) {
      case keyword::NewPassword: return sa_resetPasswordNew(value);
      case keyword::SerialNumber: return sa_resetPasswordSerialNumber(value);
      case keyword::Answer1: return sa_resetPasswordAnswer1(value);
      case keyword::Answer2: return sa_resetPasswordAnswer2(value);
      case keyword::SecurityQuestion1:
      case keyword::SecurityQuestion2: return sa_resetPasswordQuestion(value);
      default: break;
    }
  }
  switch (kw) {
    case keyword::NewEnable:
      if (service == kServiceDeviceConfig) return sa_setBlankStateEnableOrDisable(value);
      if (service == kServiceWANIPConnection) return sa_setRemoteManagementEnableOrDisable(value);
      return kNoHandler;  // radio, WMM and schedule switches
    case keyword::NewConnectionType:
      return sa_setWANConnectionType(value);
    case keyword::NewMACAddress:
      return sa_setWANMACAddress(value);
    case keyword::NewPassword:
      if (action == action::UpdateAdminPassword) return sa_setAdminNewPassword(value);
      if (action == action::SetConfigPassword) return sa_setConfigPassword(value);
      return kNoHandler;
    case keyword::NewStaticRouteAdd:
      return sa_addStaticRoute(staticRouteCount, std::atoi(value));
    default:
      break;
  }
  for (std::int32_t route_kw : kRouteKeywords)
    if (kw == route_kw) return add_route_item(kw, value);
  for (const auto& entry : kKeywordSetters)
    if (entry.keyword == kw) return entry.setter(value);
  return kNoHandler;
}

int actions_without_arguments(int action, bool* handled) {
  *handled = true;
  if (const setrows::NoArgumentRow* row = module_action(action)) return row->run();
  switch (action) {
    // The wireless-off period tables belong to the schedule module.
    case action::DeleteTurnWirelessOffPeriodAll:
    case action::Delete5GTurnWirelessOffPeriodAll:
      return kNoHandler;
    default:
      *handled = false;
      return 0;
  }
}

void run_wan_restart_if_pending(int status) {
  if (status != 0 || !applyFlags.wanRestartPending) return;
  sa_restartWanWithTrafficMeter();
  applyFlags.wanRestartPending = 0;
}

// The action's own completion first: a result of 2 or more is the reply.
int completion(int action, int status) {
  if (const setrows::CompletionRow* row = module_completion(action)) {
    status = row->complete(status);
    if (status > 1) return status;
  }
  // Completions of the schedule and wireless modules.
  if (is_one_of(action, {action::SetTurnWirelessOffPeriod, action::Set5GTurnWirelessOffPeriod,
                         action::SetAdvancedWirelessSettings}))
    return kNoHandler;
  run_wan_restart_if_pending(status);
  staticWanRequested = 0;
  return status;
}

// Runs the handlers in argument order; *refused is set when an argument is
// not permitted for the action (nothing after it runs, no completion).
int apply_arguments(int service, int action, bool* refused) {
  int status = 0;
  *refused = false;
  const char* action_name = sa_stringOut(action);
  bool upnp_on = zeloNvramConfig_match("upnp_turn_on", "1");
  for (int i = 0; i < kCmdEntries && status <= 1; ++i) {
    const CmdEntry& entry = cmd_data[i];
    if (entry.data[0] == '\0') continue;
    if (!upnp_on && is_port_mapping_keyword(entry.index)) break;
    const char* kw_name = sa_stringOut(entry.index);
    if (action_name == nullptr || kw_name == nullptr || !sa_argumentPermitted(service, action_name, kw_name)) {
      *refused = true;
      return kNotPermitted;
    }
    status = dispatch(service, action, entry.index, entry.data);
  }
  return status;
}

}  // namespace

int actionBand(int actionId) {
  switch (actionId) {
    case action::Set5GSSID:
    case action::Set5GChannel:
    case action::Set5GWLANNoSecurity:
    case action::Set5GWLANWEPByKeys:
    case action::Set5GWLANWEPByPassphrase:
    case action::Set5GWLANWPAPSKByPassphrase:
    case action::Set5GEnable:
    case action::Set5GGuestAccessEnabled:
    case action::Set5GGuestAccessEnabled2:
    case action::Set5GGuestAccessNetwork:
      return 1;
    case action::Set5G1SSID:
    case action::Set5G1Channel:
    case action::Set5G1WLANNoSecurity:
    case action::Set5G1WLANWEPByPassphrase:
    case action::Set5G1WLANWPAPSKByPassphrase:
    case action::Set5G1Enable:
    case action::Set5G1GuestAccessEnabled:
    case action::Set5G1GuestAccessEnabled2:
    case action::Set5G1GuestAccessNetwork:
      return 2;
    default:
      return 0;
  }
}

int needSignalHttpd(int serviceIndex, int actionId) {
  if (is_web_server_family(actionId)) {
    dbg_print(3, "is_httpHandleAPI\n");
    httpsetfunIndex = actionId;
    std::memset(http_cmd_data, 0, sizeof http_cmd_data);
    std::memcpy(http_cmd_data, cmd_data, sizeof http_cmd_data);
  }
  bool handled = false;
  int early = actions_without_arguments(actionId, &handled);
  if (handled) return early;

  advancedWirelessItems = 0;
  run_request_hooks(true);
  staticRouteCount = 0;  // route arguments belong to one request
  sa_setCurrentArguments(cmd_data);
  sa_adminPasswordBeginRequest();
  bool refused = false;
  int status = apply_arguments(serviceIndex, actionId, &refused);
  run_request_hooks(false);
  sa_adminPasswordEndRequest();
  sa_setCurrentArguments(nullptr);
  if (refused) return status;
  return completion(actionId, status);
}

namespace {

// WPS can't be used with shared-key WEP.
void wps_mode_disable() {
  for (const char* key : {"wps_mode", "wl_wps_mode", "wl0_wps_mode", "wl1_wps_mode"})
    zeloNvramConfig_set(key, "disabled");
  zeloNvramConfig_set("wla_wps_enable", "0");
}

void apply_wps_state() {
  for (const char* key : {"wl_wps_config_state", "wl0_wps_config_state", "wl1_wps_config_state"})
    zeloNvramConfig_set(key, "1");
  zeloNvramConfig_set("lan_wps_oob", "disabled");
  for (const char* key : {"wps_mode", "wl_wps_mode", "wl0_wps_mode", "wl1_wps_mode"})
    zeloNvramConfig_set(key, "enabled");
  zeloNvramConfig_set("wla_wps_enable", "1");
  struct Radio {
    const char* secu;
    const char* auth;
    const char* mode;
  };
  for (auto r : {Radio{"wla_secu_type", "wla_auth_type", "wla_mode"}, Radio{"wlg_secu_type", "wlg_auth_type", "wlg_mode"}}) {
    if (!zeloNvramConfig_match(r.secu, "WEP")) continue;
    if (zeloNvramConfig_match(r.auth, "sharedkey")) wps_mode_disable();
    zeloNvramConfig_set(r.mode, "g and b");
  }
}

void reload_access_control() {
  if (std::atoi(zeloNvramConfig_get("access_control_mode")) == 1) {
    platform_system("/sbin/insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/AccessCntl.ko");
    load_ac_mac_list(0);
    device_set_access_control_mode(std::atoi(zeloNvramConfig_get("access_all_new_devices")) == 1 ? 1 : 0);
    device_access_control();
  } else {
    platform_system("/sbin/rmmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/AccessCntl.ko");
  }
  {
    router::Path nat_device("/dev/zelo_nat_cli");
    UniqueFd fd(nat_device.ok() ? ::open(nat_device, O_RDWR | O_CLOEXEC) : -1);
    dnsRedirect_configAccessCtrl(fd.get());
  }
  gwApi_feature_set(zeloNvramConfig_match("access_control_mode", "1") ? 0 : 1);
}

bool masked_equal(const char* a, const char* b, const char* mask) {
  unsigned a1, a2, a3, a4, b1, b2, b3, b4, m1, m2, m3, m4;
  if (std::sscanf(a, "%u.%u.%u.%u", &a1, &a2, &a3, &a4) != 4 || std::sscanf(b, "%u.%u.%u.%u", &b1, &b2, &b3, &b4) != 4 ||
      std::sscanf(mask, "%u.%u.%u.%u", &m1, &m2, &m3, &m4) != 4)
    return false;
  return (a1 & m1) == (b1 & m1) && (a2 & m2) == (b2 & m2) && (a3 & m3) == (b3 & m3) && (a4 & m4) == (b4 & m4);
}

void stop_ppp() {
  platform_system("killall pppd");
  wait_for_ppp_to_terminate();
  platform_sleep(1);
}

// The tunnel's local address inside the LAN would cut the LAN off while the
// router restarts.
void prepare_tunnel_for_reboot(const char* user_ip_key) {
  char mask[32], lan[32], tunnel[32];
  zeloNvramConfig_read("lan_netmask", mask, sizeof mask);
  zeloNvramConfig_read("lan_ipaddr", lan, sizeof lan);
  zeloNvramConfig_read(user_ip_key, tunnel, sizeof tunnel);
  if (mask[0] && lan[0] && tunnel[0] && masked_equal(lan, tunnel, mask)) {
    qxLanIpWorkaround(lan);
    zeloNvramConfig_set("lanip_changed", "1");
    zeloNvramConfig_save();
  }
  stop_ppp();
}

}  // namespace

int sa_setDeviceReboot(const char* statusText) {
  dbg_print(3, "%s()\n", "sa_setDeviceReboot");
  if (sa_findKeyword(statusText, keyword::RebootRequired)) {
    // The router comes back from the committed store: without a save the
    // reboot would throw the session's changes away.
    zeloNvramConfig_save();
    rebootRequiredByClient = 1;
    return 0;
  }
  if (!sa_findKeyword(statusText, keyword::ChangesApplied)) return kRefused;
  zeloNvramConfig_set("http_timeout", "5");
  zeloNvramConfig_set("run_wiz", "0");
  if (applyFlags.restartAllPending) {
    zeloNvramConfig_set("wireless_restart", "0");
    zeloNvramConfig_save();
    platform_system("restart_all_processes");
    applyFlags.restartAllPending = 0;
  }
  if (applyFlags.wirelessChanged) apply_wps_state();
  zeloNvramConfig_save();
  if (applyFlags.wirelessChanged) {
    applyFlags.wirelessApplied = 1;
    applyFlags.wirelessChanged = 0;
  }
  if (applyFlags.wanRestartPending) {
    sa_restartWanWithTrafficMeter();
    applyFlags.wanRestartPending = 0;
  }
  if (applyFlags.remoteMgmtChanged) {
    gwApi_setDeviceListenPort(2, std::atoi(zeloNvramConfig_get("http_rmport")),
                              std::atoi(zeloNvramConfig_get("http_rmenable")));
    applyFlags.remoteMgmtChanged = 0;
  }
  if (applyFlags.adminPasswordChanged) {
    platform_system("echo 1 > /tmp/upnp_trigger");
    platform_system("killall -SIGWINCH httpd");
    applyFlags.adminPasswordChanged = 0;
  }
  return 0;
}

void sa_postReplyActions(int clientSocket) {
  if (applyFlags.accessControlChanged) {
    reload_access_control();
    applyFlags.accessControlChanged = 0;
  }
  if (applyFlags.wirelessApplied) {
    reconfig_wlan(1);
    if (zeloNvramConfig_match("wla_channel", "0")) platform_sleep(10);  // automatic channel scan
    applyFlags.wirelessApplied = 0;
  }
  if (rebootRequiredByClient || applyFlags.factoryResetPending) {
    if (zeloNvramConfig_match("wan_proto", "pppoe")) stop_ppp();
    else if (zeloNvramConfig_match("wan_proto", "pptp")) prepare_tunnel_for_reboot("pptp_user_ip");
    else if (zeloNvramConfig_match("wan_proto", "l2tp")) prepare_tunnel_for_reboot("l2tp_user_ip");
    if (clientSocket >= 0) ::close(clientSocket);
    platform_sleep(3);
    qxDisableLanEthernetPort();
    rebootRequiredByClient = 0;
    platform_reboot();
  }
}
