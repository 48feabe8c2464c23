/*
 * Applies one changing action at a time by finding a setter for each argument in tables that
 * feature modules supply, and later carries out what those setters left pending. needSignalHttpd
 * runs the setters and the completions; they write NVRAM and raise flags in applyFlags. A later
 * ConfigurationFinished reaches sa_configRouter, which either hands the saved arguments to the web
 * server or commits the store and runs the restarts. sa_postReplyActions comes last, once the
 * reply is out, for work that may cut the client's connection. The installed spans are only views,
 * so the tables behind them must outlive the engine.
 */
#include "set_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "api/arguments.h"
#include "api/engine_state.h"
#include "api/response.h"
#include "api/vocabulary.h"
#include "common/access_ctl_apply.h"
#include "common/fdutil.h"
#include "common/gwapi.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "common/wireless_ctl.h"
#include "device_config_setters.h"
#include "frame/log.h"
#include "request_args.h"
#include "set_arguments.h"

namespace {

constexpr std::size_t kSessionIdKept = 32;

constinit std::span<const setrows::Module> g_modules;
// The modules' setter rows ordered by keyword (setrows::by_keyword).
constinit std::span<const setrows::SetterRow> g_setters;

bool is_port_mapping_keyword(int kw) {
  for (int id : {keyword::NewProtocol, keyword::NewExternalPort, keyword::NewInternalPort, keyword::NewInternalClient,
                 keyword::NewPortMappingDescription, keyword::NewPortMappingAdd})
    if (kw == id) return true;
  return false;
}

// A row for the action beats one for the service, which beats one for any
// action.
int rank(const setrows::SetterRow& row, int service, int action) {
  switch (row.scope) {
    case setrows::Scope::Action: return row.which == action ? 3 : 0;
    case setrows::Scope::Service: return row.which == service ? 2 : 0;
    case setrows::Scope::AnyAction: return 1;
  }
  return 0;
}

// The setter of one argument; null when its setter lives in a module this
// router build does not have yet.
// Orders rows against a keyword both ways, for std::equal_range (the fuzz
// build's clang can't compile libstdc++'s std::ranges::equal_range).
struct ByKeyword {
  bool operator()(const setrows::SetterRow& row, std::int32_t kw) const { return row.keyword < kw; }
  bool operator()(std::int32_t kw, const setrows::SetterRow& row) const { return kw < row.keyword; }
};

// Binary search finds the rows of the keyword, so g_setters must be sorted by it. The highest rank
// wins and the first row wins a tie; a row that ranks 0 never beats the starting best_rank, so a
// keyword bound only to other actions gives null and dispatch answers kUnknownArgument.
setrows::Setter setter_for(int service, int action, std::int32_t kw) {
  setrows::Setter best = nullptr;
  int best_rank = 0;
  auto [first, last] = std::equal_range(g_setters.begin(), g_setters.end(), kw, ByKeyword{});
  for (const auto& row : std::span<const setrows::SetterRow>(first, last)) {
    int r = rank(row, service, action);
    if (r > best_rank) {
      best = row.setter;
      best_rank = r;
    }
  }
  return best;
}

int dispatch(int service, int action, std::int32_t kw, const char* value) {
  setrows::Setter setter = setter_for(service, action, kw);
  return setter ? setter(value) : rc::kUnknownArgument;
}

const setrows::NoArgumentRow* without_arguments(int action) {
  for (const auto& module : g_modules)
    for (const auto& row : module.without_arguments)
      if (row.action == action) return &row;
  return nullptr;
}

bool hands_off_to_web_server(int action) {
  for (const auto& module : g_modules)
    for (int id : module.web_server_actions)
      if (id == action) return true;
  return false;
}

void begin_request() {
  for (const auto& module : g_modules)
    if (module.request.begin) module.request.begin();
}

void end_request() {
  for (const auto& module : g_modules)
    if (module.request.end) module.request.end();
}

// The action's own completion first: a result of 2 or more is the reply.
// Otherwise the completions for any action run in module order.
int completion(int action, int status) {
  // Completions also run after a setter failed, so each receives that failure as status and has to
  // return it if the reply is to keep it.
  for (const auto& module : g_modules)
    for (const auto& row : module.completions)
      if (row.action == action) {
        status = row.complete(status);
        if (status >= 2) return status;
      }
  for (const auto& module : g_modules)
    for (const auto& row : module.completions)
      if (row.action == setrows::kAnyAction) status = row.complete(status);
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
    // With UPnP off the rest of the request is dropped without an error: status keeps what the
    // earlier setters returned and the completions still run.
    if (!upnp_on && is_port_mapping_keyword(entry.index)) break;
    const char* kw_name = sa_stringOut(entry.index);
    if (action_name == nullptr || kw_name == nullptr || !sa_argumentPermitted(service, action_name, kw_name)) {
      *refused = true;
      return rc::kNotAuthorised;
    }
    status = dispatch(service, action, entry.index, entry.data);
  }
  return status;
}

}  // namespace

int sa_setDeviceSessionID(const char* value) {
  dbg_print(3, "%s()\n", "sa_setDeviceSessionID");
  char id[kSessionIdKept + 1];
  copy_text(id, sizeof id, value);
  copy_text(sa_configSessionId, sizeof sa_configSessionId, id);
  zeloNvramConfig_set("upnp_sa_uuid", id);
  return 0;
}

int sa_configRouter(const char* value) {
  dbg_print(3, "needSignalHttpd: %d %s\n", httpApiPending, "sa_configRouter");
  int status;
  // The hand-off replaces the session close, so flags raised in applyFlags stay set until a later
  // ConfigurationFinished reaches sa_setDeviceReboot.
  if (httpApiPending == 1) status = sa_httpHandOff ? sa_httpHandOff(httpsetfunIndex) : rc::kActionFailed;
  else status = sa_setDeviceReboot(value);
  // Cleared whatever the outcome, so a failed hand-off is not tried again next time.
  httpApiPending = 0;
  return status;
}

void sa_installSetModules(std::span<const setrows::Module> modules,
                          std::span<const setrows::SetterRow> setters_by_keyword) {
  g_modules = modules;
  g_setters = setters_by_keyword;
}

int actionBand(int actionId) {
  for (const auto& module : g_modules)
    for (const auto& row : module.bands)
      if (row.action == actionId) return row.band;
  return 0;
}

int needSignalHttpd(int serviceIndex, int actionId) {
  // The copy is made before any setter runs, because the QoS setters rewrite and extend
  // http_cmd_data. httpsetfunIndex keeps the action for sa_configRouter, which hands it over at
  // ConfigurationFinished.
  if (hands_off_to_web_server(actionId)) {
    dbg_print(3, "is_httpHandleAPI\n");
    httpsetfunIndex = actionId;
    std::memset(http_cmd_data, 0, sizeof http_cmd_data);
    std::memcpy(http_cmd_data, cmd_data, sizeof http_cmd_data);
  }
  // Such an action skips the permission check, the request hooks and the completions; its result
  // is the reply.
  if (const auto* early = without_arguments(actionId)) return early->run();

  sa_setCurrentArguments(cmd_data);
  begin_request();
  bool refused = false;
  int status = apply_arguments(serviceIndex, actionId, &refused);
  // Runs for a refused request as well, so what the begin hooks set up is closed either way.
  end_request();
  // From here sa_requestHasArgument answers false, so completions can't ask about the request's
  // arguments.
  sa_setCurrentArguments(nullptr);
  if (refused) return status;
  return completion(actionId, status);
}

void wps_mode_disable() {
  for (const char* key : {"wps_mode", "wl_wps_mode", "wl0_wps_mode", "wl1_wps_mode"})
    zeloNvramConfig_set(key, "disabled");
  zeloNvramConfig_set("wla_wps_enable", "0");
}

namespace {

// Enables WPS first and takes it back if a radio uses shared-key WEP. The order matters:
// wps_mode_disable clears the keys of all radios, and nothing after it in the loop turns them on
// again.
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
    // WEP can't be used with the 802.11n high-throughput rates, so the radio is held to g and b.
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
  std::uint32_t x = 0, y = 0, m = 0;
  if (!parse_ipv4_quad(a, &x) || !parse_ipv4_quad(b, &y) || !parse_ipv4_quad(mask, &m)) return false;
  return (x & m) == (y & m);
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
    // The router comes back with what is committed, so lanip_changed would be lost without this
    // save.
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
    // Only a request: sa_postReplyActions does the reboot, so the client still gets its answer.
    rebootRequiredByClient = 1;
    return 0;
  }
  if (!sa_findKeyword(statusText, keyword::ChangesApplied)) return rc::kInvalidValue;
  zeloNvramConfig_set("http_timeout", "5");
  zeloNvramConfig_set("run_wiz", "0");
  // Saved before the restart, so the restarted processes find the new settings committed.
  if (applyFlags.restartAllPending) {
    zeloNvramConfig_set("wireless_restart", "0");
    zeloNvramConfig_save();
    platform_system("restart_all_processes");
    applyFlags.restartAllPending = 0;
  }
  // Goes before the save below, so the WPS keys are committed with the wireless settings.
  if (applyFlags.wirelessChanged) apply_wps_state();
  zeloNvramConfig_save();
  if (applyFlags.wirelessChanged) {
    // Passes the work on: reconfig_wlan waits for sa_postReplyActions, as restarting the radios
    // could drop a wireless client before its reply.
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
    // The file is in place before the signal, so httpd can find it when it wakes.
    platform_system("echo 1 > /tmp/upnp_trigger");
    platform_system("killall -SIGWINCH httpd");
    applyFlags.adminPasswordChanged = 0;
  }
  return 0;
}

void sa_postReplyActions(int clientSocket) {
  // Each flag is cleared once its work is done, so the next reply does not repeat it.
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
    // A negative value means there is no socket to close. Closing and then waiting gives the reply
    // time to reach the client before the LAN ports go down.
    if (clientSocket >= 0) ::close(clientSocket);
    platform_sleep(3);
    qxDisableLanEthernetPort();
    rebootRequiredByClient = 0;
    platform_reboot();
  }
}
