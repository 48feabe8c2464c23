/*
 * Ties tag keywords to the functions that answer them and merges those pairs into a larger
 * registry. with_value_handlers receives the registry's rows by value, looks up each row's keyword
 * in kValueHandlers and returns the copy with the found handlers filled in. Rows with keywords
 * unknown here pass through unchanged, so the rows of other modules survive the merge. The result
 * keeps the order of the rows passed in, and that order decides which row a tag takes. Everything
 * is constexpr, so the merge can run at compile time and needs no set-up call.
 */
#pragma once
// The value handlers of this module as {keyword, handler} rows, in the order
// of the template registry (a tag takes the first row whose keyword occurs
// in it). Other modules' rows sit between these in the registry.
#include <array>
#include <string_view>

#include "attached_devices.h"
#include "device_values.h"
#include "value_handler.h"
#include "wireless_values.h"

namespace values {

// One keyword and the function that answers it. It is an aggregate of two members, which lets the
// table below be written as plain brace pairs and stay a compile-time constant.
struct HandlerRow {
  // A view, not a copy: the characters must outlive the table. The rows below use string literals,
  // which last for the whole program.
  std::string_view keyword;
  // Called with the tag's arguments and the value buffer, as declared by PLIND_VALUE_HANDLER.
  ValueHandler handler;
};

// The size is written out, so adding or removing a row means changing 137 too. With too many rows
// the array does not compile; with too few, the remaining elements are filled with an empty
// keyword and no handler, without an error. A handler declared in one of the included headers is
// put into the registry by this table only if it has a row here. Keep the order in step with the
// registry, and watch for a keyword contained in a longer one: under first-match lookup the longer
// one has to come first.
inline constexpr std::array<HandlerRow, 137> kValueHandlers{{
    {"ap_modelName", ap_modelName},
    {"ap_description", ap_description},
    {"ap_firmwareVersion", ap_firmwareVersion},
    {"ap_smartAgentVersion", ap_smartAgentVersion},
    {"ap_firewallVersoin", ap_firewallVersoin},
    {"ap_VPNVersion", ap_VPNVersion},
    {"ap_otherSWVersion", ap_otherSWVersion},
    {"ap_hardwareVersion", ap_hardwareVersion},
    {"ap_otherHWVersion", ap_otherHWVersion},
    {"ap_firstUseDate", ap_firstUseDate},
    {"ap_systemUpTime", ap_systemUpTime},
    {"ap_getAttachDeviceTable", ap_getAttachDeviceTable},
    {"ap_getAttachDevice2Table", ap_getAttachDevice2Table},
    {"ap_deviceName", ap_deviceName},
    {"ap_firmwareDLmethod", ap_firmwareDLmethod},
    {"ap_firmwareLastUpdate", ap_firmwareLastUpdate},
    {"ap_firmwareLastChecked", ap_firmwareLastChecked},
    {"wancon_enabed", wancon_enabed},
    {"wancon_connectiontype", wancon_connectiontype},
    {"wancon_dns_status", wancon_dns_status},
    {"wancon_ppp_status", wancon_ppp_status},
    {"wancon_negotiation_status", wancon_negotiation_status},
    {"wancon_auth_status", wancon_auth_status},
    {"wancon_externalipaddress", wancon_externalipaddress},
    {"wancon_subnetmask", wancon_subnetmask},
    {"wancon_addressingtype", wancon_addressingtype},
    {"wancon_defaultgateway", wancon_defaultgateway},
    {"wancon_MACaddress", wancon_MACaddress},
    {"wancon_MACOverride", wancon_MACOverride},
    {"wancon_maxMTUsize", wancon_maxMTUsize},
    {"wancon_DNSenabled", wancon_DNSenabled},
    {"wancon_DNSserver", wancon_DNSserver},
    {"wan_linkstatus", wan_linkstatus},
    {"blank_state_status", blank_state_status},
    {"lan_subnetmask", lan_subnetmask},
    {"wanlan_subnet_match", wanlan_subnet_match},
    {"lan_macaddr", lan_macaddr},
    {"wlan_enabed", wlan_enabed},
    {"wlan_wps_enable", wlan_wps_enable},
    {"wlan_wps_new_mac", wlan_wps_new_mac},
    {"wlan_wps_status", wlan_wps_status},
    {"wlan_broardcast", wlan_broardcast},
    {"wlan_ssid", wlan_ssid},
    {"wlan_region", wlan_region},
    {"wlan_channel", wlan_channel},
    {"wlan_5G_ssid", wlan_5G_ssid},
    {"wlan_5G_channel", wlan_5G_channel},
    {"wlan_5Gband_channel", wlan_5Gband_channel},
    {"wlan_wireless_mode", wlan_wireless_mode},
    {"wlan_llinkstatus", wlan_llinkstatus},
    {"wlan_basencryp", wlan_basencryp},
    {"wlan_wep_authtype", wlan_wep_authtype},
    {"wlan_WPAencry", wlan_WPAencry},
    {"wlan_wepkey", wlan_wepkey},
    {"wlan_wep_passphrase", wlan_wep_passphrase},
    {"wlan_wpa_passphrase", wlan_wpa_passphrase},
    {"wlan_macaddr", wlan_macaddr},
    {"time_zone", time_zone},
    {"daylightsaving", daylightsaving},
    {"wlan_enable_wps_pin", wlan_enable_wps_pin},
    {"wlan_router_wps_pin", wlan_router_wps_pin},
    {"ap_serialNumber", ap_serialNumber},
    {"getGuestAccessEnabled", getGuestAccessEnabled},
    {"wlanProfileSsid", wlanProfileSsid},
    {"wlanSecurityMode", wlanSecurityMode},
    {"wlanProfileKey", wlanProfileKey},
    {"wlanGuestUserSetSchedule", wlanGuestUserSetSchedule},
    {"wlanGuestSchedule", wlanGuestSchedule},
    {"apCurrentVersion", apCurrentVersion},
    {"getIsDLNASupported", getIsDLNASupported},
    {"getIs5GSupported", getIs5GSupported},
    {"getIs60GSupported", getIs60GSupported},
    {"get5GWirelessMode", get5GWirelessMode},
    {"get5G1WirelessMode", get5G1WirelessMode},
    {"get5GWPAPassphrase", get5GWPAPassphrase},
    {"get5G1WPAPassphrase", get5G1WPAPassphrase},
    {"get5GWEPKey", get5GWEPKey},
    {"get5GWEPPassphrase", get5GWEPPassphrase},
    {"getIs5GEnabled", getIs5GEnabled},
    {"getIs5G1Enabled", getIs5G1Enabled},
    {"get5GSSIDBroadcast", get5GSSIDBroadcast},
    {"get5G1SSIDBroadcast", get5G1SSIDBroadcast},
    {"get5GStatus", get5GStatus},
    {"get5G1Status", get5G1Status},
    {"get5GSSID", get5GSSID},
    {"get5G1SSID", get5G1SSID},
    {"get5GRegion", get5GRegion},
    {"get5GChannel", get5GChannel},
    {"get5G1Channel", get5G1Channel},
    {"get5GBasicEncryptionModes", get5GBasicEncryptionModes},
    {"get5G1BasicEncryptionModes", get5G1BasicEncryptionModes},
    {"get5GWEPAuthType", get5GWEPAuthType},
    {"get5G1WEPAuthType", get5G1WEPAuthType},
    {"get5GWPAEncryptionModes", get5GWPAEncryptionModes},
    {"get5G1WPAEncryptionModes", get5G1WPAEncryptionModes},
    {"get5GWLANMACAddress", get5GWLANMACAddress},
    {"get5G1WLANMACAddress", get5G1WLANMACAddress},
    {"getInternetPortInfo", getInternetPortInfo},
    {"getBlockStateByDefault", getBlockStateByDefault},
    {"getBlockDeviceEnable", getBlockDeviceEnable},
    {"getDeviceList", getDeviceList},
    {"getMode", getMode},
    {"get5GGUESTACCESSEnabled", get5GGUESTACCESSEnabled},
    {"get5G1GUESTACCESSEnabled", get5G1GUESTACCESSEnabled},
    {"wlan5GProfileSsid", wlan5GProfileSsid},
    {"wlan5G1ProfileSsid", wlan5G1ProfileSsid},
    {"wlan5GSecurityMode", wlan5GSecurityMode},
    {"wlan5G1SecurityMode", wlan5G1SecurityMode},
    {"wlan5GProfileKey", wlan5GProfileKey},
    {"wlan5G1ProfileKey", wlan5G1ProfileKey},
    {"getRemoteManagementEnable", getRemoteManagementEnable},
    {"getWANIPAddress", getWANIPAddress},
    {"getLANIPAddress", getLANIPAddress},
    {"sa_isDHCPEnabled", sa_isDHCPEnabled},
    {"getWANPort", getWANPort},
    {"getAllowDeviceList", getAllowDeviceList},
    {"getBlockDeviceList", getBlockDeviceList},
    {"getAvailableChannel", getAvailableChannel},
    {"get5G1AvailableChannel", get5G1AvailableChannel},
    {"getSupportMode", getSupportMode},
    {"get5G1SupportMode", get5G1SupportMode},
    {"sa_getPhysicalFlash", sa_getPhysicalFlash},
    {"getQoSEnableStatus", getQoSEnableStatus},
    {"getBWCtrlEnableStatus", getBWCtrlEnableStatus},
    {"getBWCtrlOption", getBWCtrlOption},
    {"getUplinkBandwidth", getUplinkBandwidth},
    {"getSupportFeatureList", getSupportFeatureList},
    {"getGUILanguage", getGUILanguage},
    {"getSupportLanguages", getSupportLanguages},
    {"wlan_passphrase", wlan_passphrase},
    {"wlan_5G_enabed", wlan_5G_enabed},
    {"wlan_5G_basencryp", wlan_5G_basencryp},
    {"wlan_5G_passphrase", wlan_5G_passphrase},
    {"setGUILanguageFailReason", setGUILanguageFailReason},
    {"setGUILanguageStatus_ErrorCode", setGUILanguageStatus_ErrorCode},
    {"getIsSmartConnectSupported", getIsSmartConnectSupported},
    {"getIsSmartConnectEnabled", getIsSmartConnectEnabled},
}};

// The registry's rows with the handlers of this module put into the rows
// that name their keywords.
template <typename Row, std::size_t N>
constexpr std::array<Row, N> with_value_handlers(std::array<Row, N> rows) {
  // By reference, because the handler is written into the row itself; rows is this function's own
  // copy, so the caller's array stays as it was.
  for (auto& row : rows) {
    // Compares whole keywords, unlike the tag lookup, which searches for a keyword inside the tag.
    // A registry row "wlan_ssid" therefore takes only the handler of "wlan_ssid", not that of
    // "wlan_5G_ssid". Row can be any type that has a handler member and a keyword from which a
    // string_view can be made.
    for (const auto& mine : kValueHandlers)
      if (mine.keyword == std::string_view(row.keyword)) {
        // Replaces whatever handler the row held before; the keyword and any other members of Row
        // stay untouched.
        row.handler = mine.handler;
        // The first match wins, so a second row with the same keyword in kValueHandlers would have
        // no effect.
        break;
      }
  }
  // Same length and order as the input, since rows are neither added nor dropped.
  return rows;
}

}  // namespace values
