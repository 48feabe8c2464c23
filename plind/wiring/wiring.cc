#include "wiring.h"

#include <array>

#include "api/admission.h"
#include "api/api_hooks.h"
#include "api/engine_state.h"
#include "api/http_handoff.h"
#include "api/large_request.h"
#include "features/speed_test.h"
#include "features/static_route.h"
#include "firmware/firmware_entry.h"
#include "frame/listener.h"
#include "firmware/fw_transfer.h"
#include "frame/routing.h"
#include "frame/startup.h"
#include "igd/igd.h"
#include "igd/portmap_items.h"
#include "setters/access_setters.h"
#include "setters/admin_password_setters.h"
#include "setters/device_config_setters.h"
#include "setters/device_setters.h"
#include "setters/lan_time_setters.h"
#include "setters/qos_setters.h"
#include "setters/set_engine.h"
#include "setters/wan_setters.h"
#include "setters/wireless_rows.h"

namespace wiring {
namespace {

// One line per module. Adding a setter module: export its Module from its
// header and list it here.
constexpr std::array kSetterModules{
    kSessionSetterModule,       // setters: configuration sessions
    kWanSetterModule,           // setters: Internet connection, remote management
    kLanTimeSetterModule,       // setters: LAN, DHCP server, time zone
    kDeviceConfigSetterModule,  // setters: language, traffic meter, media server, defaults
    kAdminPasswordSetterModule, // setters: admin password and its recovery
    kStaticRouteSetterModule,   // features: static routes
    kWirelessSetterModule,      // setters: radios, wireless-off periods, guest networks
    kAccessSetterModule,        // setters: access-control list
    kQoSSetterModule,           // setters: QoS switches and rules for the web server
    kDeviceSetterModule,        // setters: device information, user options, factory reset
    kPortmapItemSetterModule,   // igd: port mappings and device names of the management API
    kFirmwareSetterModule,      // firmware: UpdateNewFirmware
};

constexpr bool same_row(const setrows::SetterRow& a, const setrows::SetterRow& b) {
  return a.keyword == b.keyword && a.scope == b.scope && (a.scope == setrows::Scope::AnyAction || a.which == b.which);
}

constexpr int rows_like(const setrows::SetterRow& row) {
  int n = 0;
  for (const auto& module : kSetterModules)
    for (const auto& other : module.setters)
      if (same_row(row, other)) ++n;
  return n;
}

constexpr bool no_setter_row_twice() {
  for (const auto& module : kSetterModules)
    for (const auto& row : module.setters)
      if (rows_like(row) != 1) return false;
  return true;
}
static_assert(no_setter_row_twice(), "two setter rows share keyword, scope and action or service");

constexpr auto kSettersByKeyword = setrows::by_keyword<setrows::setter_count(kSetterModules)>(kSetterModules);

}  // namespace

std::span<const setrows::Module> setter_modules() { return kSetterModules; }

void install_tables() {
  sa_installHandlerRegistry(handler_registry());
  sa_installSetModules(setter_modules(), kSettersByKeyword);
}

void assemble() {
  install_tables();
  PostReceivers receivers;
  igd_fill_receivers(receivers);
  receivers.management = sa_method_check;
  upnp_set_receivers(receivers);
  upnp_setLargeRequestCheck(sa_largeRequestLimit);
  ApiHooks hooks;
  hooks.need_signal_httpd = needSignalHttpd;
  hooks.post_reply_actions = sa_postReplyActions;
  hooks.detect_wan_type = sa_detectWanType;
  hooks.apply_open_security = sa_applyOpenSecurity;
  hooks.speedtest_start = sa_speedTestStart;
  hooks.speedtest_clear_error = sa_speedTestClearError;
  sa_setApiHooks(hooks);
  sa_httpHandOff = sa_handleHTTPReqRsp;
  sa_setFirmwareCalls(kFirmwareCalls);
  plind_set_download_complete_hook(ftpc_GotFile);
}

}  // namespace wiring
