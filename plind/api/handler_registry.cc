#include "handler_registry.h"

#include <array>
#include <cstring>

#include "config_backup.h"
#include "core_handlers.h"
#include "credentials.h"
#include "nvram.h"
#include "portmap.h"
#include "value_handlers.h"
#include "static_route.h"

namespace {

// Adding a handler: declare it in its module's header, include that header
// here and put its name in place of the nullptr of its row. The comment names
// the module whose handler the row waits for. The rows marked "values" are
// filled from that module's own table (values::kValueHandlers) below.
// clang-format off
constexpr std::array kRows{
    HandlerEntry{"getUserSettings", getUserSettings},
    HandlerEntry{"sa_response_code", sa_response_code},
    HandlerEntry{"ap_modelName", nullptr},  // values
    HandlerEntry{"ap_description", nullptr},  // values
    HandlerEntry{"ap_firmwareVersion", nullptr},  // values
    HandlerEntry{"ap_smartAgentVersion", nullptr},  // values
    HandlerEntry{"ap_firewallVersoin", nullptr},  // values
    HandlerEntry{"ap_VPNVersion", nullptr},  // values
    HandlerEntry{"ap_otherSWVersion", nullptr},  // values
    HandlerEntry{"ap_hardwareVersion", nullptr},  // values
    HandlerEntry{"ap_otherHWVersion", nullptr},  // values
    HandlerEntry{"ap_firstUseDate", nullptr},  // values
    HandlerEntry{"ap_systemUpTime", nullptr},  // values
    HandlerEntry{"ap_getAttachDeviceTable", nullptr},  // values
    HandlerEntry{"ap_deviceName", nullptr},  // values
    HandlerEntry{"ap_firmwareDLmethod", nullptr},  // values
    HandlerEntry{"ap_firmwareLastUpdate", nullptr},  // values
    HandlerEntry{"ap_firmwareLastChecked", nullptr},  // values
    HandlerEntry{"wancon_enabed", nullptr},  // values
    HandlerEntry{"wancon_connectiontype", nullptr},  // values
    HandlerEntry{"wancon_dns_status", nullptr},  // values
    HandlerEntry{"wancon_ppp_status", nullptr},  // values
    HandlerEntry{"wancon_negotiation_status", nullptr},  // values
    HandlerEntry{"wancon_auth_status", nullptr},  // values
    HandlerEntry{"wancon_externalipaddress", nullptr},  // values
    HandlerEntry{"wancon_subnetmask", nullptr},  // values
    HandlerEntry{"wancon_addressingtype", nullptr},  // values
    HandlerEntry{"wancon_defaultgateway", nullptr},  // values
    HandlerEntry{"wancon_MACaddress", nullptr},  // values
    HandlerEntry{"wancon_MACOverride", nullptr},  // values
    HandlerEntry{"wancon_maxMTUsize", nullptr},  // values
    HandlerEntry{"wancon_DNSenabled", nullptr},  // values
    HandlerEntry{"wancon_DNSserver", nullptr},  // values
    HandlerEntry{"sa_service_type", sa_service_type},
    HandlerEntry{"wan_linkstatus", nullptr},  // values
    HandlerEntry{"blank_state_status", nullptr},  // values
    HandlerEntry{"lan_subnetmask", nullptr},  // values
    HandlerEntry{"wanlan_subnet_match", nullptr},  // values
    HandlerEntry{"lan_macaddr", nullptr},  // values
    HandlerEntry{"wlan_enabed", nullptr},  // values
    HandlerEntry{"wlan_wps_enable", nullptr},  // values
    HandlerEntry{"wlan_wps_new_mac", nullptr},  // values
    HandlerEntry{"wlan_wps_status", nullptr},  // values
    HandlerEntry{"wlan_broardcast", nullptr},  // values
    HandlerEntry{"wlan_ssid", nullptr},  // values
    HandlerEntry{"wlan_region", nullptr},  // values
    HandlerEntry{"wlan_channel", nullptr},  // values
    HandlerEntry{"wlan_5G_ssid", nullptr},  // values
    HandlerEntry{"wlan_5G_channel", nullptr},  // values
    HandlerEntry{"wlan_5Gband_channel", nullptr},  // values
    HandlerEntry{"wlan_5G_channel", nullptr},  // values
    HandlerEntry{"wlan_wireless_mode", nullptr},  // values
    HandlerEntry{"wlan_llinkstatus", nullptr},  // values
    HandlerEntry{"wlan_basencryp", nullptr},  // values
    HandlerEntry{"wlan_wep_authtype", nullptr},  // values
    HandlerEntry{"wlan_WPAencry", nullptr},  // values
    HandlerEntry{"wlan_wepkey", nullptr},  // values
    HandlerEntry{"wlan_wep_passphrase", nullptr},  // values
    HandlerEntry{"wlan_wpa_passphrase", nullptr},  // values
    HandlerEntry{"wlan_macaddr", nullptr},  // values
    HandlerEntry{"block_site_status", nullptr},  // features
    HandlerEntry{"block_site_name", nullptr},  // features
    HandlerEntry{"time_zone", nullptr},  // values
    HandlerEntry{"daylightsaving", nullptr},  // values
    HandlerEntry{"wlan_enable_wps_pin", nullptr},  // values
    HandlerEntry{"wlan_router_wps_pin", nullptr},  // values
    HandlerEntry{"port_mapping_num", port_mapping_num},
    HandlerEntry{"port_mapping_info", port_mapping_info},
    HandlerEntry{"get_nvram_config", get_nvram_config},
    HandlerEntry{"get_static_route_tbl", get_static_route_tbl},
    HandlerEntry{"ap_serialNumber", nullptr},  // values
    HandlerEntry{"getallMACaddresses", nullptr},  // features
    HandlerEntry{"enableParentalControl", nullptr},  // features
    HandlerEntry{"setDNSMasqDeviceID", nullptr},  // features
    HandlerEntry{"getDNSMasqDeviceID", nullptr},  // features
    HandlerEntry{"deleteMACAddress", nullptr},  // features
    HandlerEntry{"getEnableStatus", nullptr},  // features
    HandlerEntry{"Authenticate", nullptr},  // features
    HandlerEntry{"getGuestAccessEnabled", nullptr},  // values
    HandlerEntry{"wlanProfileSsid", nullptr},  // values
    HandlerEntry{"wlanSecurityMode", nullptr},  // values
    HandlerEntry{"wlanProfileKey", nullptr},  // values
    HandlerEntry{"wlanGuestUserSetSchedule", nullptr},  // values
    HandlerEntry{"wlanGuestSchedule", nullptr},  // values
    HandlerEntry{"tmStatistics", nullptr},  // features
    HandlerEntry{"getTrafficMeterEnabled", nullptr},  // features
    HandlerEntry{"getTrafficMeterOptions", nullptr},  // features
    HandlerEntry{"getMonthlyLimit", nullptr},  // features
    HandlerEntry{"getRestartHour", nullptr},  // features
    HandlerEntry{"getRestartMinute", nullptr},  // features
    HandlerEntry{"getRestartDay", nullptr},  // features
    HandlerEntry{"apCurrentVersion", nullptr},  // values
    HandlerEntry{"apNewVersion", nullptr},  // firmware
    HandlerEntry{"apAppNewVersion", nullptr},  // firmware
    HandlerEntry{"apReleaseNote", nullptr},  // firmware
    HandlerEntry{"getIsDLNASupported", nullptr},  // values
    HandlerEntry{"getIsDLNAEnabled", nullptr},  // features
    HandlerEntry{"getIs5GSupported", nullptr},  // values
    HandlerEntry{"getIs60GSupported", nullptr},  // values
    HandlerEntry{"get5GWirelessMode", nullptr},  // values
    HandlerEntry{"get5G1WirelessMode", nullptr},  // values
    HandlerEntry{"get5GWPAPassphrase", nullptr},  // values
    HandlerEntry{"get5G1WPAPassphrase", nullptr},  // values
    HandlerEntry{"get5GWEPKey", nullptr},  // values
    HandlerEntry{"get5GWEPPassphrase", nullptr},  // values
    HandlerEntry{"getIs5GEnabled", nullptr},  // values
    HandlerEntry{"getIs5G1Enabled", nullptr},  // values
    HandlerEntry{"get5GSSIDBroadcast", nullptr},  // values
    HandlerEntry{"get5G1SSIDBroadcast", nullptr},  // values
    HandlerEntry{"get5GStatus", nullptr},  // values
    HandlerEntry{"get5G1Status", nullptr},  // values
    HandlerEntry{"get5GSSID", nullptr},  // values
    HandlerEntry{"get5G1SSID", nullptr},  // values
    HandlerEntry{"get5GRegion", nullptr},  // values
    HandlerEntry{"get5GChannel", nullptr},  // values
    HandlerEntry{"get5G1Channel", nullptr},  // values
    HandlerEntry{"get5GWirelessMode", nullptr},  // values
    HandlerEntry{"get5G1WirelessMode", nullptr},  // values
    HandlerEntry{"get5GBasicEncryptionModes", nullptr},  // values
    HandlerEntry{"get5G1BasicEncryptionModes", nullptr},  // values
    HandlerEntry{"get5GWEPAuthType", nullptr},  // values
    HandlerEntry{"get5G1WEPAuthType", nullptr},  // values
    HandlerEntry{"get5GWPAEncryptionModes", nullptr},  // values
    HandlerEntry{"get5G1WPAEncryptionModes", nullptr},  // values
    HandlerEntry{"get5GWLANMACAddress", nullptr},  // values
    HandlerEntry{"get5G1WLANMACAddress", nullptr},  // values
    HandlerEntry{"getInternetPortInfo", nullptr},  // values
    HandlerEntry{"getBlockStateByDefault", nullptr},  // values
    HandlerEntry{"getBlockDeviceEnable", nullptr},  // values
    HandlerEntry{"getDeviceList", nullptr},  // values
    HandlerEntry{"getMode", nullptr},  // values
    HandlerEntry{"get5GGUESTACCESSEnabled", nullptr},  // values
    HandlerEntry{"get5G1GUESTACCESSEnabled", nullptr},  // values
    HandlerEntry{"wlan5GProfileSsid", nullptr},  // values
    HandlerEntry{"wlan5G1ProfileSsid", nullptr},  // values
    HandlerEntry{"wlan5GSecurityMode", nullptr},  // values
    HandlerEntry{"wlan5G1SecurityMode", nullptr},  // values
    HandlerEntry{"wlan5GProfileKey", nullptr},  // values
    HandlerEntry{"wlan5G1ProfileKey", nullptr},  // values
    HandlerEntry{"getRemoteManagementEnable", nullptr},  // values
    HandlerEntry{"getWANIPAddress", nullptr},  // values
    HandlerEntry{"getLANIPAddress", nullptr},  // values
    HandlerEntry{"sa_isDHCPEnabled", nullptr},  // values
    HandlerEntry{"getWANPort", nullptr},  // values
    HandlerEntry{"sa_getSystemLogs", nullptr},  // features
    HandlerEntry{"getAllowDeviceList", nullptr},  // values
    HandlerEntry{"getBlockDeviceList", nullptr},  // values
    HandlerEntry{"getAvailableChannel", nullptr},  // values
    HandlerEntry{"get5G1AvailableChannel", nullptr},  // values
    HandlerEntry{"getSupportMode", nullptr},  // values
    HandlerEntry{"get5G1SupportMode", nullptr},  // values
    HandlerEntry{"sa_getCPUUtilization", nullptr},  // features
    HandlerEntry{"sa_getPhysicalMemory", nullptr},  // features
    HandlerEntry{"sa_getMemoryUtilization", nullptr},  // features
    HandlerEntry{"sa_getPhysicalFlash", nullptr},  // values
    HandlerEntry{"sa_getAvailableFlash", nullptr},  // features
    HandlerEntry{"getQoSEnableStatus", nullptr},  // values
    HandlerEntry{"getQoSRules", nullptr},  // api (web-server hand-off)
    HandlerEntry{"security_question1", security_question1},
    HandlerEntry{"security_question2", security_question2},
    HandlerEntry{"getBWCtrlEnableStatus", nullptr},  // values
    HandlerEntry{"getBWCtrlOption", nullptr},  // values
    HandlerEntry{"getUplinkBandwidth", nullptr},  // values
    HandlerEntry{"getSupportFeatureListXML", nullptr},  // features
    HandlerEntry{"getSupportFeatureList", nullptr},  // values
    HandlerEntry{"aQoS_GetOOKLASpeedTestResult_Uplink", nullptr},  // features
    HandlerEntry{"aQoS_GetOOKLASpeedTestResult_Downlink", nullptr},  // features
    HandlerEntry{"aQoS_SetOOKLASpeedTestStart_ErrorCode", nullptr},  // features
    HandlerEntry{"getOOKLASpeedTestResult_ErrorCode", nullptr},  // features
    HandlerEntry{"aQoS_GetOOKLASpeedTestResult_AveragePing", nullptr},  // features
    HandlerEntry{"getGUILanguage", nullptr},  // values
    HandlerEntry{"getSupportLanguages", nullptr},  // values
    HandlerEntry{"wlan_passphrase", nullptr},  // values
    HandlerEntry{"wlan_5G_enabed", nullptr},  // values
    HandlerEntry{"wlan_5G_basencryp", nullptr},  // values
    HandlerEntry{"wlan_5G_passphrase", nullptr},  // values
    HandlerEntry{"internet_connection_check", nullptr},  // firmware
    HandlerEntry{"getNewVersionWithNoCheck", nullptr},  // firmware
    HandlerEntry{"aQoS_SetOOKLASpeedTestStart_Status", nullptr},  // features
    HandlerEntry{"aQoS_GetOOKLASpeedTestResult_LastUplink", nullptr},  // features
    HandlerEntry{"aQoS_GetOOKLASpeedTestResult_LastDownlink", nullptr},  // features
    HandlerEntry{"setGUILanguageFailReason", nullptr},  // values
    HandlerEntry{"setGUILanguageStatus_ErrorCode", nullptr},  // values
    HandlerEntry{"getIsSmartConnectSupported", nullptr},  // values
    HandlerEntry{"getIsSmartConnectEnabled", nullptr},  // values
};
// clang-format on
constexpr auto kRegistry = values::with_value_handlers(kRows);

// Without UPnP the port-mapping keywords never match.
constexpr const char* kPortMappingKeywords = "port_mapping_num port_mapping_info";

std::span<const HandlerEntry> g_registry = kRegistry;

}  // namespace

std::span<const HandlerEntry> sa_handlerRegistry() { return g_registry; }

void sa_useHandlerRegistry(std::span<const HandlerEntry> registry) {
  g_registry = registry.empty() ? std::span<const HandlerEntry>(kRegistry) : registry;
}

const HandlerEntry* sa_findHandler(const char* tag_text) {
  int upnp_on = -1;  // read once, and only when a port-mapping row comes up
  for (const auto& entry : g_registry) {
    if (entry.handler == nullptr || std::strstr(tag_text, entry.keyword) == nullptr) continue;
    if (std::strstr(kPortMappingKeywords, entry.keyword) != nullptr) {
      if (upnp_on < 0) upnp_on = zeloNvramConfig_match("upnp_turn_on", "1") ? 1 : 0;
      if (upnp_on == 0) continue;
    }
    return &entry;
  }
  return nullptr;
}
