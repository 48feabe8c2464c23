#include "wiring.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "api/core_handlers.h"
#include "api/http_handoff.h"
#include "features/parental_control.h"
#include "features/speed_test.h"
#include "features/static_route.h"
#include "features/system_info.h"
#include "features/traffic_meter.h"
#include "firmware/firmware_entry.h"
#include "igd/portmap.h"
#include "values/value_handlers.h"

namespace wiring {
namespace {

// The registry's keywords in their fixed order: a tag is served by the first
// row whose keyword occurs in it. The comment names the module whose row
// serves the keyword; a row no module serves yet stays in place with a null
// handler and is passed over. Adding a handler: export its row from its
// module (the module's kValueHandlers-style array) and list that array in
// kHandlerModules below when the module is new.
// clang-format off
constexpr std::array kOrder = std::to_array<std::string_view>({
    "getUserSettings",  // api
    "sa_response_code",  // api
    "ap_modelName",  // values
    "ap_description",  // values
    "ap_firmwareVersion",  // values
    "ap_smartAgentVersion",  // values
    "ap_firewallVersoin",  // values
    "ap_VPNVersion",  // values
    "ap_otherSWVersion",  // values
    "ap_hardwareVersion",  // values
    "ap_otherHWVersion",  // values
    "ap_firstUseDate",  // values
    "ap_systemUpTime",  // values
    "ap_getAttachDeviceTable",  // values
    "ap_deviceName",  // values
    "ap_firmwareDLmethod",  // values
    "ap_firmwareLastUpdate",  // values
    "ap_firmwareLastChecked",  // values
    "wancon_enabed",  // values
    "wancon_connectiontype",  // values
    "wancon_dns_status",  // values
    "wancon_ppp_status",  // values
    "wancon_negotiation_status",  // values
    "wancon_auth_status",  // values
    "wancon_externalipaddress",  // values
    "wancon_subnetmask",  // values
    "wancon_addressingtype",  // values
    "wancon_defaultgateway",  // values
    "wancon_MACaddress",  // values
    "wancon_MACOverride",  // values
    "wancon_maxMTUsize",  // values
    "wancon_DNSenabled",  // values
    "wancon_DNSserver",  // values
    "sa_service_type",  // api
    "wan_linkstatus",  // values
    "blank_state_status",  // values
    "lan_subnetmask",  // values
    "wanlan_subnet_match",  // values
    "lan_macaddr",  // values
    "wlan_enabed",  // values
    "wlan_wps_enable",  // values
    "wlan_wps_new_mac",  // values
    "wlan_wps_status",  // values
    "wlan_broardcast",  // values
    "wlan_ssid",  // values
    "wlan_region",  // values
    "wlan_channel",  // values
    "wlan_5G_ssid",  // values
    "wlan_5G_channel",  // values
    "wlan_5Gband_channel",  // values
    "wlan_5G_channel",  // values
    "wlan_wireless_mode",  // values
    "wlan_llinkstatus",  // values
    "wlan_basencryp",  // values
    "wlan_wep_authtype",  // values
    "wlan_WPAencry",  // values
    "wlan_wepkey",  // values
    "wlan_wep_passphrase",  // values
    "wlan_wpa_passphrase",  // values
    "wlan_macaddr",  // values
    "block_site_status",  // features
    "block_site_name",  // features
    "time_zone",  // values
    "daylightsaving",  // values
    "wlan_enable_wps_pin",  // values
    "wlan_router_wps_pin",  // values
    "port_mapping_num",  // igd
    "port_mapping_info",  // igd
    "get_nvram_config",  // firmware
    "get_static_route_tbl",  // features
    "ap_serialNumber",  // values
    "getallMACaddresses",  // features
    "enableParentalControl",  // features
    "setDNSMasqDeviceID",  // features
    "getDNSMasqDeviceID",  // features
    "deleteMACAddress",  // features
    "getEnableStatus",  // features
    "Authenticate",  // features
    "getGuestAccessEnabled",  // values
    "wlanProfileSsid",  // values
    "wlanSecurityMode",  // values
    "wlanProfileKey",  // values
    "wlanGuestUserSetSchedule",  // values
    "wlanGuestSchedule",  // values
    "tmStatistics",  // features
    "getTrafficMeterEnabled",  // features
    "getTrafficMeterOptions",  // features
    "getMonthlyLimit",  // features
    "getRestartHour",  // features
    "getRestartMinute",  // features
    "getRestartDay",  // features
    "apCurrentVersion",  // values
    "apNewVersion",  // firmware
    "apAppNewVersion",  // firmware
    "apReleaseNote",  // firmware
    "getIsDLNASupported",  // values
    "getIsDLNAEnabled",  // features
    "getIs5GSupported",  // values
    "getIs60GSupported",  // values
    "get5GWirelessMode",  // values
    "get5G1WirelessMode",  // values
    "get5GWPAPassphrase",  // values
    "get5G1WPAPassphrase",  // values
    "get5GWEPKey",  // values
    "get5GWEPPassphrase",  // values
    "getIs5GEnabled",  // values
    "getIs5G1Enabled",  // values
    "get5GSSIDBroadcast",  // values
    "get5G1SSIDBroadcast",  // values
    "get5GStatus",  // values
    "get5G1Status",  // values
    "get5GSSID",  // values
    "get5G1SSID",  // values
    "get5GRegion",  // values
    "get5GChannel",  // values
    "get5G1Channel",  // values
    "get5GWirelessMode",  // values
    "get5G1WirelessMode",  // values
    "get5GBasicEncryptionModes",  // values
    "get5G1BasicEncryptionModes",  // values
    "get5GWEPAuthType",  // values
    "get5G1WEPAuthType",  // values
    "get5GWPAEncryptionModes",  // values
    "get5G1WPAEncryptionModes",  // values
    "get5GWLANMACAddress",  // values
    "get5G1WLANMACAddress",  // values
    "getInternetPortInfo",  // values
    "getBlockStateByDefault",  // values
    "getBlockDeviceEnable",  // values
    "getDeviceList",  // values
    "getMode",  // values
    "get5GGUESTACCESSEnabled",  // values
    "get5G1GUESTACCESSEnabled",  // values
    "wlan5GProfileSsid",  // values
    "wlan5G1ProfileSsid",  // values
    "wlan5GSecurityMode",  // values
    "wlan5G1SecurityMode",  // values
    "wlan5GProfileKey",  // values
    "wlan5G1ProfileKey",  // values
    "getRemoteManagementEnable",  // values
    "getWANIPAddress",  // values
    "getLANIPAddress",  // values
    "sa_isDHCPEnabled",  // values
    "getWANPort",  // values
    "sa_getSystemLogs",  // features
    "getAllowDeviceList",  // values
    "getBlockDeviceList",  // values
    "getAvailableChannel",  // values
    "get5G1AvailableChannel",  // values
    "getSupportMode",  // values
    "get5G1SupportMode",  // values
    "sa_getCPUUtilization",  // features
    "sa_getPhysicalMemory",  // features
    "sa_getMemoryUtilization",  // features
    "sa_getPhysicalFlash",  // values
    "sa_getAvailableFlash",  // features
    "getQoSEnableStatus",  // values
    "getQoSRules",  // api (web-server hand-off)
    "security_question1",  // api
    "security_question2",  // api
    "getBWCtrlEnableStatus",  // values
    "getBWCtrlOption",  // values
    "getUplinkBandwidth",  // values
    "getSupportFeatureListXML",  // features
    "getSupportFeatureList",  // values
    "aQoS_GetOOKLASpeedTestResult_Uplink",  // features
    "aQoS_GetOOKLASpeedTestResult_Downlink",  // features
    "aQoS_SetOOKLASpeedTestStart_ErrorCode",  // features
    "getOOKLASpeedTestResult_ErrorCode",  // features
    "aQoS_GetOOKLASpeedTestResult_AveragePing",  // features
    "getGUILanguage",  // values
    "getSupportLanguages",  // values
    "wlan_passphrase",  // values
    "wlan_5G_enabed",  // values
    "wlan_5G_basencryp",  // values
    "wlan_5G_passphrase",  // values
    "internet_connection_check",  // firmware
    "getNewVersionWithNoCheck",  // firmware
    "aQoS_SetOOKLASpeedTestStart_Status",  // features
    "aQoS_GetOOKLASpeedTestResult_LastUplink",  // features
    "aQoS_GetOOKLASpeedTestResult_LastDownlink",  // features
    "setGUILanguageFailReason",  // values
    "setGUILanguageStatus_ErrorCode",  // values
    "getIsSmartConnectSupported",  // values
    "getIsSmartConnectEnabled",  // values
});
// clang-format on

// Keywords the list names twice; the second row never serves a tag.
constexpr std::array kListedTwice = std::to_array<std::string_view>({"wlan_5G_channel", "get5GWirelessMode", "get5G1WirelessMode"});
// Exported rows that no registry row names: no template uses the keyword.
constexpr std::array kNotListed = std::to_array<std::string_view>({"ap_getAttachDevice2Table"});

constexpr std::array kHandlerModules = std::to_array<std::span<const ValueHandlerRow>>({
    kCoreValueHandlers,
    kHandOffValueHandlers,
    values::kValueHandlers,
    kPortmapValueHandlers,
    kStaticRouteValueHandlers,
    kParentalControlValueHandlers,
    kTrafficMeterValueHandlers,
    kSpeedTestValueHandlers,
    kSystemInfoValueHandlers,
    kFirmwareValueHandlers,
    kConfigBackupValueHandlers,
});

template <typename Range>
constexpr bool contains(const Range& range, std::string_view keyword) {
  return std::find(range.begin(), range.end(), keyword) != range.end();
}

constexpr bool each_keyword_listed_once() {
  for (std::string_view keyword : kOrder) {
    auto times = std::count(kOrder.begin(), kOrder.end(), keyword);
    if (times != (contains(kListedTwice, keyword) ? 2 : 1)) return false;
  }
  return true;
}

// Every exported row is listed, after the module's rows before it.
constexpr bool module_rows_follow_the_order() {
  for (auto rows : kHandlerModules) {
    auto at = kOrder.begin();
    for (const auto& row : rows) {
      if (contains(kNotListed, row.keyword)) continue;
      at = std::find(at, kOrder.end(), row.keyword);
      if (at == kOrder.end()) return false;
    }
  }
  return true;
}

constexpr int modules_serving(std::string_view keyword) {
  int serving = 0;
  for (auto rows : kHandlerModules)
    for (const auto& row : rows)
      if (row.keyword == keyword) ++serving;
  return serving;
}

constexpr bool no_keyword_served_twice() {
  return std::all_of(kOrder.begin(), kOrder.end(), [](std::string_view k) { return modules_serving(k) <= 1; });
}

static_assert(each_keyword_listed_once(), "a registry keyword is listed twice");
static_assert(module_rows_follow_the_order(), "a module's handler row is missing from the registry or out of order");
static_assert(no_keyword_served_twice(), "two modules serve one registry keyword");

constexpr ValueHandler handler_of(std::string_view keyword) {
  for (auto rows : kHandlerModules)
    for (const auto& row : rows)
      if (row.keyword == keyword) return row.handler;
  return nullptr;
}

constexpr auto assemble() {
  std::array<HandlerEntry, kOrder.size()> registry{};
  for (std::size_t i = 0; i < kOrder.size(); ++i) registry[i] = {kOrder[i].data(), handler_of(kOrder[i])};
  return registry;
}

constexpr auto kRegistry = assemble();

}  // namespace

std::span<const HandlerEntry> handler_registry() { return kRegistry; }

}  // namespace wiring
