/*
 * Checks the SOAP reply templates against a second description of them, the table kRows, which
 * names service, action, response element and the handlers behind each value in a short notation.
 * expected_body() expands a row into full text, using split_items(), element_line() and tag_of()
 * between the fixed kGetHead and kTail, and the tests compare that text byte for byte with the
 * declared template. No handler runs: the templates are compared with their <%...%> tags still in
 * them. The lookup is tested with the same rows, which must stand in the order of
 * sa_replyTemplates and cover it completely. The remaining tests spell out the set reply pieces
 * and check line ends.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reply_templates.h"
#include "vocabulary.h"

namespace {

// Joins the lines with CR LF after each one, the last included, so the results can be put one
// after another without a separator. An empty string gives a bare CR LF, which is how a blank line
// is written, and an empty list gives an empty text.
std::string crlf_lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Everything in a GET reply up to and including the opening body tag. The ">" that closes the
// envelope tag stands on a line of its own behind eight blanks; the set reply has seven there, so
// this text cannot serve for both. It is built when the program starts, and since it is defined in
// front of its users in the same source, it is ready before anything below needs it.
const std::string kGetHead = crlf_lines({
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    "<soap-env:Envelope",
    R"(        xmlns:soap-env="http://schemas.xmlsoap.org/soap/envelope/")",
    R"(        soap-env:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/")",
    "        >",
    "<soap-env:Body>",
});
// Closes what kGetHead opens. Text that belongs to the reply body, the response code line
// included, has to be added before it.
const std::string kTail = crlf_lines({"</soap-env:Body>", "</soap-env:Envelope>"});
// The tag is still unexpanded here: the number is filled in when the reply is sent. The line is
// indented by four blanks because it stands beside the action element and not inside it.
const std::string kResponseCodeLine = "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n";

TEST(ReplyEnvelope, SysUpTimeTemplateByteForByte) {
  // Spelled out in full and without crlf_lines(), kGetHead or expected_body(). Those helpers build
  // the expected text for the other templates, so a mistake in them, such as a wrong indent, would
  // otherwise have nothing to be measured against.
  const std::string expected =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") +
      "<soap-env:Envelope\r\n" +
      "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n" +
      "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n" +
      "        >\r\n" +
      "<soap-env:Body>\r\n" +
      "    <m:GetSysUpTimeResponse\r\n" +
      "        xmlns:m=\"<%sa_service_type();%>\">\r\n" +
      "        <SysUpTime><%ap_systemUpTime();%></SysUpTime>\r\n" +
      "    </m:GetSysUpTimeResponse>\r\n" +
      "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n" +
      "</soap-env:Body>\r\n" +
      "</soap-env:Envelope>\r\n";
  // The conversion to std::string makes this a comparison of the characters. Two plain char
  // pointers would be compared by address.
  EXPECT_EQ(std::string(DeviceInfo_GetSysUpTime_httpBody), expected);
  // Here the address is what counts: the lookup has to return the declared template itself, not
  // some other text of equal content.
  EXPECT_EQ(sa_replyTemplate(kServiceDeviceInfo, action::GetSysUpTime), DeviceInfo_GetSysUpTime_httpBody);
}

// Head, code line and tail with no action element between them. An error can thus be answered
// before it is known which action was asked for, and the reply names none.
TEST(ReplyEnvelope, ErrorOnlyReply) {
  EXPECT_EQ(std::string(soap_errorCodeOnly_httpBody), kGetHead + kResponseCodeLine + kTail);
}

TEST(ReplyEnvelope, SetReplyPieces) {
  // Seven blanks before ">", one before "<soap-env:Body>", and "\r\n\n" after
  // the envelope, unlike the GET form.
  EXPECT_STREQ(xml_soap_envelope,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<soap-env:Envelope\r\n"
               "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
               "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
               "       >\r\n");
  EXPECT_STREQ(xml_soap_body_start, " <soap-env:Body>\r\n");
  // The response code belongs to this closing piece, so whoever assembles a set reply adds only
  // the action element between the body start and this text and must not add a code line of its
  // own.
  EXPECT_STREQ(xml_soap_body_end,
               "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
               "</soap-env:Body>\r\n"
               "</soap-env:Envelope>\r\n"
               "\r\n\n");

  // A SetSSID reply as the reply assembly puts it together.
  const std::string assembled = std::string(xml_soap_envelope) + xml_soap_body_start +
                                "    <m:SetSSIDResponse\r\n        xmlns:m=\"<%sa_service_type();%>\">\r\n" +
                                "    </m:SetSSIDResponse>\r\n" + xml_soap_body_end;
  // The same reply written line by line. The final "\r\n\n" comes from two places: the empty last
  // entry gives the CR LF and the "\n" added after the list gives the single line feed, which
  // crlf_lines() could not produce.
  const std::string expected = crlf_lines({
      R"(<?xml version="1.0" encoding="UTF-8"?>)",
      "<soap-env:Envelope",
      R"(        xmlns:soap-env="http://schemas.xmlsoap.org/soap/envelope/")",
      R"(        soap-env:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/")",
      "       >",
      " <soap-env:Body>",
      "    <m:SetSSIDResponse",
      R"(        xmlns:m="<%sa_service_type();%>">)",
      "    </m:SetSSIDResponse>",
      "    <ResponseCode><%sa_response_code();%></ResponseCode>",
      "</soap-env:Body>",
      "</soap-env:Envelope>",
      "",
  }) + "\n";
  EXPECT_EQ(assembled, expected);
}

// One row per GET template, in the notation of the interface description:
// "Element: handler(args)", "Element: h1() / h2()" for a slash-joined value,
// "runs handler()" for a bare tag, and Element: "text" for fixed text.
struct Row {
  // Service number, the first half of the lookup key. It cannot be read off the template's name:
  // GetSupportFeatureListXML, for one, is declared with a DeviceConfig prefix but is selected
  // under service 0, together with the DeviceInfo templates.
  int service;
  // Second half of the key. It is unique only within a service: action 0 is the GetInfo of six
  // different services.
  std::int32_t action;
  const char* symbol;  // the template as declared
  // The declared name as text, made by T from the same token as symbol. It is compared with the
  // name in the template table and marks the row in failure messages.
  const char* name;
  // The tag of the action element without its "m:" prefix. It has to be written out because it
  // does not follow from the name: WANIPConnection_GetDNSLookUpStatus answers with
  // GetConnectionTypeInfoResponse, and GetQoSRules has no "Response" at the end.
  const char* element;
  // Items inside the action element, in their order and separated by a comma and one blank. Write
  // "(none)" when there are none, not an empty string, since split_items() would turn that into
  // one empty item.
  const char* inside;
  // Items that follow the closed action element, in the same notation. Usually this is the
  // response code alone, but the handler behind it can differ, as wlan_wps_status() does for
  // GetWPSStatus, and the speed test start replies carry a second element here.
  const char* after;
};

// Fills symbol and name from one token, so the two cannot drift apart when a row is added or a
// template is renamed. The name is short enough to clash with other code, so it is undefined again
// right after the table.
#define T(name) name, #name

// clang-format off
const Row kRows[] = {
    {0, 0, T(DeviceInfo_GetInfo_httpBody), "GetInfoResponse",
     "ModelName: ap_modelName(), Description: ap_description(), SerialNumber: ap_serialNumber(), Firmwareversion: ap_firmwareVersion(), SmartAgentversion: ap_smartAgentVersion(), FirewallVersion: ap_firewallVersoin(), VPNVersion: ap_VPNVersion(), OthersoftwareVersion: ap_otherSWVersion(), Hardwareversion: ap_hardwareVersion(), Otherhardwareversion: ap_otherHWVersion(), FirstUseDate: ap_firstUseDate(), DeviceName: ap_deviceName(), FirmwareDLmethod: ap_firmwareDLmethod(), FirmwareLastUpdate: ap_firmwareLastUpdate(), FirmwareLastChecked: ap_firmwareLastChecked()",
     "ResponseCode: sa_response_code()"},
    {0, 18, T(DeviceInfo_GetSysUpTime_httpBody), "GetSysUpTimeResponse",
     "SysUpTime: ap_systemUpTime()",
     "ResponseCode: sa_response_code()"},
    {0, 19, T(DeviceInfo_GetAttachDevice_httpBody), "GetAttachDeviceResponse",
     "NewAttachDevice: ap_getAttachDeviceTable()",
     "ResponseCode: sa_response_code()"},
    {0, 20, T(DeviceConfig_GetSupportFeatureListXML_httpBody), "GetSupportFeatureListXMLResponse",
     "newFeatureList: getSupportFeatureListXML()",
     "ResponseCode: sa_response_code()"},
    {0, 152, T(DeviceInfo_GetSystemLogs_httpBody), "GetSystemLogsResponse",
     "NewLogDetails: sa_getSystemLogs()",
     "ResponseCode: sa_response_code()"},
    {0, 163, T(DeviceInfo_GetSystemInfo_httpBody), "GetSystemInfoResponse",
     "NewCPUUtilization: sa_getCPUUtilization(), NewPhysicalMemory: sa_getPhysicalMemory(), NewMemoryUtilization: sa_getMemoryUtilization(), NewPhysicalFlash: sa_getPhysicalFlash(), NewAvailableFlash: sa_getAvailableFlash()",
     "ResponseCode: sa_response_code()"},
    {0, 175, T(DeviceConfig_GetSupportFeatureList_httpBody), "GetSupportFeatureListResponse",
     "newFeatureList: getSupportFeatureList()",
     "ResponseCode: sa_response_code()"},
    {1, 0, T(DeviceConfig_GetInfo_httpBody), "GetInfoResponse",
     "BlankState: blank_state_status(), NewBlockSiteEnable: block_site_status(), NewBlockSiteName: block_site_name(), NewTimeZone: time_zone(), NewDaylightSaving: daylightsaving()",
     "ResponseCode: sa_response_code()"},
    {1, 29, T(DeviceConfig_GetStaticRouteTbl_httpBody), "GetStaticRouteTblResponse",
     "NewStaticRouteTbl: get_static_route_tbl()",
     "ResponseCode: sa_response_code()"},
    {1, 30, T(DeviceConfig_GetConfigInfo_httpBody), "GetConfigInfoResponse",
     "NewConfigFile: get_nvram_config()",
     "ResponseCode: sa_response_code()"},
    {1, 31, T(DeviceConfig_GetBlockSiteInfo_httpBody), "GetBlockSiteInfoResponse",
     "NewBlockSiteEnable: block_site_status(), NewBlockSiteName: block_site_name()",
     "ResponseCode: sa_response_code()"},
    {1, 33, T(DeviceConfig_GetTimeZoneInfo_httpBody), "GetTimeZoneInfoResponse",
     "NewTimeZone: time_zone(), NewDaylightSaving: daylightsaving()",
     "ResponseCode: sa_response_code()"},
    {1, 85, T(DeviceConfig_GetTrafficMeterStatics_httpBody), "GetTrafficMeterStatisticsResponse",
     "NewTodayConnectionTime: tmStatistics(today,ctime), NewTodayUpload: tmStatistics(today,upvol), NewTodayDownload: tmStatistics(today,dnvol), NewYesterdayConnectionTime: tmStatistics(yest,ctime), NewYesterdayUpload: tmStatistics(yest,upvol), NewYesterdayDownload: tmStatistics(yest,dnvol), NewWeekConnectionTime: tmStatistics(week,ctime), NewWeekUpload: tmStatistics(week,upvol) / tmStatistics(week,avgupvol), NewWeekDownload: tmStatistics(week,dnvol) / tmStatistics(week,avgdnvol), NewMonthConnectionTime: tmStatistics(month,ctime), NewMonthUpload: tmStatistics(month,upvol) / tmStatistics(month,avgupvol), NewMonthDownload: tmStatistics(month,dnvol) / tmStatistics(month,avgdnvol), NewLastMonthConnectionTime: tmStatistics(lastmon,ctime), NewLastMonthUpload: tmStatistics(lastmon,upvol) / tmStatistics(lastmon,avgupvol), NewLastMonthDownload: tmStatistics(lastmon,dnvol) / tmStatistics(lastmon,avgdnvol)",
     "ResponseCode: sa_response_code()"},
    {1, 86, T(DeviceConfig_GetTrafficMeterEnabled_httpBody), "GetTrafficMeterEnabledResponse",
     "NewTrafficMeterEnable: getTrafficMeterEnabled()",
     "ResponseCode: sa_response_code()"},
    {1, 87, T(DeviceConfig_GetTrafficMeterOptions_httpBody), "GetTrafficMeterOptionsResponse",
     "NewControlOption: getTrafficMeterOptions(), NewMonthlyLimit: getMonthlyLimit(), RestartHour: getRestartHour(), RestartMinute: getRestartMinute(), RestartDay: getRestartDay()",
     "ResponseCode: sa_response_code()"},
    {1, 88, T(DeviceConfig_CheckNewFirmware_httpBody), "CheckNewFirmwareResponse",
     "CurrentVersion: apCurrentVersion(), NewVersion: apNewVersion(), ReleaseNote: apReleaseNote()",
     "ResponseCode: sa_response_code()"},
    {1, 89, T(DeviceConfig_CheckAppNewFirmware_httpBody), "CheckAppNewFirmwareResponse",
     "CurrentVersion: apCurrentVersion(), NewVersion: apAppNewVersion(), ReleaseNote: apReleaseNote()",
     "ResponseCode: sa_response_code()"},
    {1, 95, T(DeviceConfig_IsDLNASupported_httpBody), "IsDLNASupportedResponse",
     "NewDLNASupported: getIsDLNASupported()",
     "ResponseCode: sa_response_code()"},
    {1, 96, T(DeviceConfig_IsDLNAEnabled_httpBody), "IsDLNAEnabledResponse",
     "NewDLNAEnabled: getIsDLNAEnabled()",
     "ResponseCode: sa_response_code()"},
    {1, 121, T(DeviceConfig_GetBlockDeviceStateByDefault_httpBody), "GetBlockDeviceStateByDefaultResponse",
     "NewBlockStateByDefault: getBlockStateByDefault()",
     "ResponseCode: sa_response_code()"},
    {1, 123, T(DeviceConfig_GetBlockDeviceEnableStatus_httpBody), "GetBlockDeviceEnableStatusResponse",
     "NewBlockDeviceEnable: getBlockDeviceEnable()",
     "ResponseCode: sa_response_code()"},
    {1, 124, T(DeviceConfig_GetDeviceListByMode_httpBody), "GetDeviceListByModeResponse",
     "NewDeviceList: getDeviceList(), NewMode: getMode()",
     "ResponseCode: sa_response_code()"},
    {1, 154, T(DeviceConfig_GetSecurityQuestions_httpBody), "GetSecurityQuestionsResponse",
     "NewSecurityQuestion1: security_question1(), NewSecurityQuestion2: security_question2()",
     "ResponseCode: sa_response_code()"},
    {1, 155, T(DeviceConfig_GetDeviceListAll_httpBody), "GetDeviceListAllResponse",
     "NewAllowDeviceList: getAllowDeviceList(), NewBlockDeviceList: getBlockDeviceList()",
     "ResponseCode: sa_response_code()"},
    {1, 165, T(DeviceConfig_GetQoSEnableStatus_httpBody), "GetQoSEnableStatusResponse",
     "NewQoSEnableStatus: getQoSEnableStatus()",
     "ResponseCode: sa_response_code()"},
    {1, 166, T(DeviceConfig_GetQoSRules_httpBody), "GetQoSRules",
     "NewQoSRules: getQoSRules()",
     "ResponseCode: sa_response_code()"},
    {1, 170, T(DeviceConfig_GetBandwidthControlEnableStatus_httpBody), "GetBandwidthControlEnableStatusResponse",
     "NewEnableStatus: getBWCtrlEnableStatus(), NewBandwidthControlOption: getBWCtrlOption(), NewUplinkBandwidth: getUplinkBandwidth()",
     "ResponseCode: sa_response_code()"},
    {1, 177, T(DeviceConfig_GetGUILanguage_httpBody), "GetGUILanguageResponse",
     "GUILanguage: getGUILanguage(), SupportLanguages: getSupportLanguages()",
     "ResponseCode: sa_response_code()"},
    {1, 183, T(DeviceConfig_GetCheckNewFirmwareResult_httpBody), "GetCheckNewFirmwareResultResponse",
     "CurrentVersion: apCurrentVersion(), NewVersion: getNewVersionWithNoCheck(), ReleaseNote: apReleaseNote()",
     "ResponseCode: sa_response_code()"},
    {1, 186, T(DeviceConfig_SetGUILanguageStatus_httpBody), "SetGUILanguageStatusResponse",
     "FailReason: setGUILanguageFailReason()",
     "ResponseCode: setGUILanguageStatus_ErrorCode()"},
    {1, 194, T(DeviceConfig_SOAPLogin_httpBody), "SOAPLoginResponse",
     "(none)",
     "ResponseCode: sa_response_code()"},
    {1, 197, T(DeviceConfig_SOAPLogout_httpBody), "SOAPLogoutResponse",
     "(none)",
     "ResponseCode: sa_response_code()"},
    {2, 0, T(WANIPConnection_GetInfo_httpBody), "GetInfoResponse",
     "NewEnable: wancon_enabed(), NewConnectionType: wancon_connectiontype(), NewExternalIPAddress: wancon_externalipaddress(), NewSubnetMask: wancon_subnetmask(), NewAddressingType: wancon_addressingtype(), NewDefaultGateway: wancon_defaultgateway(), NewMACAddress: wancon_MACaddress(), NewMACAddressOverride: wancon_MACOverride(), NewMaxMTUSize: wancon_maxMTUsize(), NewDNSEnabled: wancon_DNSenabled(), NewDNSServers: wancon_DNSserver()",
     "ResponseCode: sa_response_code()"},
    {2, 3, T(WANIPConnection_GetConnectionTypeInfo_httpBody), "GetConnectionTypeInfoResponse",
     "NewConnectionType: wancon_connectiontype()",
     "ResponseCode: sa_response_code()"},
    {2, 4, T(WANIPConnection_GetDNSLookUpStatus_httpBody), "GetConnectionTypeInfoResponse",
     "NewDNSLookUpStatus: wancon_dns_status()",
     "ResponseCode: sa_response_code()"},
    {2, 5, T(WANIPConnection_GetPPPConnStatus_httpBody), "GetConnectionTypeInfoResponse",
     "NewConnectStatus: wancon_ppp_status(), NewNegotiationStatus: wancon_negotiation_status(), NewAutheticationStatus: wancon_auth_status()",
     "ResponseCode: sa_response_code()"},
    {2, 34, T(WANIPConnection_GetPortMappingInfo_httpBody), "GetPortMappingInfoResponse",
     "NewPortMappingNumberOfEntries: port_mapping_num(), NewPortMappingInfo: port_mapping_info()",
     "ResponseCode: sa_response_code()"},
    {2, 117, T(WANIPConnection_GetInternetPortInfo_httpBody), "GetInternetPortInfoResponse",
     "NewInternetPortInfo: getInternetPortInfo()",
     "ResponseCode: sa_response_code()"},
    {2, 150, T(WANIPConnection_GetRemoteManagementEnableStatus_httpBody), "GetRemoteManagementEnableStatusResponse",
     "NewRemoteManagementEnable: getRemoteManagementEnable(), NewWANIPAddress: getWANIPAddress(), NewWANPort: getWANPort()",
     "ResponseCode: sa_response_code()"},
    {3, 6, T(WANEtherLinkConfig_GetEtherLinkStatus_httpBody), "GetEthernetLinkStatusResponse",
     "NewEthernetLinkStatus: wan_linkstatus()",
     "ResponseCode: sa_response_code()"},
    {3, 182, T(WANEtherLinkConfig_GetDashboardInternetStatus_httpBody), "GetDashboardInternetStatusResponse",
     "NewConnectionStatus: internet_connection_check(), NewConnectionType: wancon_connectiontype(), NewIPAddress: wancon_externalipaddress()",
     "ResponseCode: sa_response_code()"},
    {4, 0, T(LANConfigSecurity_GetInfo_httpBody), "GetInfoResponse",
     "NewLANSubnet: lan_subnetmask(), NewWANLAN_Subnet_Match: wanlan_subnet_match(), NewLANMACAddress: lan_macaddr(), NewLANIP: getLANIPAddress(), NewDHCPEnabled: sa_isDHCPEnabled()",
     "ResponseCode: sa_response_code()"},
    {5, 0, T(WLANConfiguration_GetInfo_httpBody), "GetInfoResponse",
     "NewEnable: wlan_enabed(), NewSSIDBroadcast: wlan_broardcast(), NewStatus: wlan_llinkstatus(), NewSSID: wlan_ssid(), NewRegion: wlan_region(), NewChannel: wlan_channel(), NewWirelessMode: wlan_wireless_mode(), NewBasicEncryptionModes: wlan_basencryp(), NewWEPAuthType: wlan_wep_authtype(), NewWPAEncryptionModes: wlan_WPAencry(), NewWLANMACAddress: wlan_macaddr()",
     "ResponseCode: sa_response_code()"},
    {5, 7, T(WLANConfiguration_GetSecurityKeys_WEP_httpBody), "GetWEPSecurityKeysResponse",
     "NewWEPKey: wlan_wepkey(), NewWEPPassphrase: wlan_wep_passphrase()",
     "ResponseCode: sa_response_code()"},
    {5, 8, T(WLANConfiguration_GetSecurityKeys_WPA_httpBody), "GetWPASecurityKeysResponse",
     "NewWPAPassphrase: wlan_wpa_passphrase()",
     "ResponseCode: sa_response_code()"},
    {5, 9, T(WLANConfiguration_GetSSID_httpBody), "GetSSIDResponse",
     "NewSSID: wlan_ssid()",
     "ResponseCode: sa_response_code()"},
    {5, 10, T(WLANConfiguration_Get5GSSID_httpBody), "Get5GSSIDResponse",
     "New5GSSID: get5GSSID()",
     "ResponseCode: sa_response_code()"},
    {5, 11, T(WLANConfiguration_GetRegion_httpBody), "GetRegionResponse",
     "NewRegion: wlan_region()",
     "ResponseCode: sa_response_code()"},
    {5, 12, T(WLANConfiguration_GetChannel_httpBody), "GetChannelInfoResponse",
     "NewChannel: wlan_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 13, T(WLANConfiguration_Get5GChannel_httpBody), "Get5GChannelInfoResponse",
     "New5GChannel: wlan_5G_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 14, T(WLANConfiguration_GetWirelessMode_httpBody), "GetWirelessModeResponse",
     "NewWirelessMode: wlan_wireless_mode()",
     "ResponseCode: sa_response_code()"},
    {5, 15, T(WLANConfiguration_GetBroadcast_httpBody), "GetSSIDBroadcastResponse",
     "NewSSIDBroadcast: wlan_broardcast()",
     "ResponseCode: sa_response_code()"},
    {5, 16, T(WLANConfiguration_GetWPSMode_httpBody), "GetWPSModeResponse",
     "NewWPSEnable: wlan_wps_enable()",
     "ResponseCode: sa_response_code()"},
    {5, 17, T(WLANConfiguration_GetWPSStatus_httpBody), "GetWPSStatusResponse",
     "NewClientMAC: wlan_wps_new_mac()",
     "ResponseCode: wlan_wps_status()"},
    {5, 32, T(WLANConfiguration_GetWPSPINInfo_httpBody), "GetWPSPINInfoResponse",
     "NewWPSPINEnable: wlan_enable_wps_pin(), NewRouterWPSPIN: wlan_router_wps_pin()",
     "ResponseCode: sa_response_code()"},
    {5, 80, T(WLANConfiguration_GetGuestAccessEnabled_httpBody), "GetGuestAccessEnabledResponse",
     "NewGuestAccessEnabled: getGuestAccessEnabled()",
     "ResponseCode: sa_response_code()"},
    {5, 81, T(WLANConfiguration_GetGuestAccessNetworkInfo_httpBody), "GetGuestAccessNetworkInfoResponse",
     "NewSSID: wlanProfileSsid(), NewSecurityMode: wlanSecurityMode(), NewKey: wlanProfileKey(), UserSetSchedule: wlanGuestUserSetSchedule(2G), Schedule: wlanGuestSchedule(2G)",
     "ResponseCode: sa_response_code()"},
    {5, 98, T(WLANConfiguration_IsSmartConnectSupported_httpBody), "IsSmartConnectSupportedResponse",
     "NewSmartConnectSupported: getIsSmartConnectSupported()",
     "ResponseCode: sa_response_code()"},
    {5, 99, T(WLANConfiguration_IsSmartConnectEnabled_httpBody), "IsSmartConnectEnabledResponse",
     "NewSmartConnectEnable: getIsSmartConnectEnabled()",
     "ResponseCode: sa_response_code()"},
    {5, 100, T(WLANConfiguration_Is5GSupported_httpBody), "Is5GSupportedResponse",
     "New5GSupported: getIs5GSupported()",
     "ResponseCode: sa_response_code()"},
    {5, 101, T(WLANConfiguration_Is60GSupported_httpBody), "Is60GSupportedResponse",
     "New60Gsupported: getIs60GSupported()",
     "ResponseCode: sa_response_code()"},
    {5, 111, T(WLANConfiguration_Get5GWirelessMode_httpBody), "Get5GWirelessModeResponse",
     "NewWirelessMode: get5GWirelessMode()",
     "ResponseCode: sa_response_code()"},
    {5, 112, T(WLANConfiguration_Get5GWPASecurityKeys_httpBody), "Get5GWPASecurityKeysResponse",
     "NewWPAPassphrase: get5GWPAPassphrase()",
     "ResponseCode: sa_response_code()"},
    {5, 113, T(WLANConfiguration_Get5G1WPASecurityKeys_httpBody), "Get5G1WPASecurityKeysResponse",
     "NewWPAPassphrase: get5G1WPAPassphrase()",
     "ResponseCode: sa_response_code()"},
    {5, 114, T(WLANConfiguration_Get5GWEPSecurityKeys_httpBody), "Get5GWEPSecurityKeysResponse",
     "NewWEPKey: get5GWEPKey(), NewWEPPassphrase: get5GWEPPassphrase()",
     "ResponseCode: sa_response_code()"},
    {5, 115, T(WLANConfiguration_Get5GInfo_5GOnly_httpBody), "Get5GInfoResponse",
     "NewEnable: getIs5GEnabled(), NewSSIDBroadcast: get5GSSIDBroadcast(), NewStatus: get5GStatus(), NewSSID: get5GSSID(), NewRegion: get5GRegion(), NewChannel: get5GChannel(), NewWirelessMode: get5GWirelessMode(), NewBasicEncryptionModes: get5GBasicEncryptionModes(), NewWEPAuthType: get5GWEPAuthType(), NewWPAEncryptionModes: get5GWPAEncryptionModes(), NewWLANMACAddress: get5GWLANMACAddress()",
     "ResponseCode: sa_response_code()"},
    {5, 116, T(WLANConfiguration_Get5GInfo_5G1Only_httpBody), "Get5G1InfoResponse",
     "NewEnable: getIs5G1Enabled(), NewSSIDBroadcast: get5G1SSIDBroadcast(), NewStatus: get5G1Status(), NewSSID: get5G1SSID(), NewRegion: get5GRegion(), NewChannel: get5G1Channel(), NewWirelessMode: get5G1WirelessMode(), NewBasicEncryptionModes: get5G1BasicEncryptionModes(), NewWEPAuthType: get5G1WEPAuthType(), NewWPAEncryptionModes: get5G1WPAEncryptionModes(), NewWLANMACAddress: get5G1WLANMACAddress()",
     "ResponseCode: sa_response_code()"},
    {5, 140, T(WLANConfiguration_Get5GGUESTACCESSEnabled_httpBody), "Get5GGuestAccessEnabledResponse",
     "NewGuestAccessEnabled: get5GGUESTACCESSEnabled()",
     "ResponseCode: sa_response_code()"},
    {5, 141, T(WLANConfiguration_Get5G1GUESTACCESSEnabled_httpBody), "Get5G1GuestAccessEnabledResponse",
     "NewGuestAccessEnabled: get5G1GUESTACCESSEnabled()",
     "ResponseCode: sa_response_code()"},
    {5, 148, T(WLANConfiguration_Get5GGuestAccessNetworkInfo_httpBody), "Get5GGuestAccessNetworkInfoResponse",
     "NewSSID: wlan5GProfileSsid(), NewSecurityMode: wlan5GSecurityMode(), NewKey: wlan5GProfileKey(), UserSetSchedule: wlanGuestUserSetSchedule(5G), Schedule: wlanGuestSchedule(5G)",
     "ResponseCode: sa_response_code()"},
    {5, 149, T(WLANConfiguration_Get5G1GuestAccessNetworkInfo_httpBody), "Get5G1GuestAccessNetworkInfoResponse",
     "NewSSID: wlan5G1ProfileSsid(), NewSecurityMode: wlan5G1SecurityMode(), NewKey: wlan5G1ProfileKey(), UserSetSchedule: wlanGuestUserSetSchedule(5G1), Schedule: wlanGuestSchedule(5G1)",
     "ResponseCode: sa_response_code()"},
    {5, 156, T(WLANConfiguration_GetAvailableChannel_httpBody), "GetAvailableChannelResponse",
     "NewAvailableChannel: getAvailableChannel()",
     "ResponseCode: sa_response_code()"},
    {5, 157, T(WLANConfiguration_Get5GBandChannel_httpBody), "Get5GBandChannelInfoResponse",
     "New5GbandChannel: wlan_5Gband_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 159, T(WLANConfiguration_Get5G1AvailableChannel_httpBody), "GetAvailableChannelResponse",
     "NewAvailableChannel: get5G1AvailableChannel()",
     "ResponseCode: sa_response_code()"},
    {5, 160, T(WLANConfiguration_GetSupportMode_httpBody), "GetSupportModeResponse",
     "SupportModes: getSupportMode()",
     "ResponseCode: sa_response_code()"},
    {5, 162, T(WLANConfiguration_Get5G1SupportMode_httpBody), "GetSupportModeResponse",
     "SupportModes: get5G1SupportMode()",
     "ResponseCode: sa_response_code()"},
    {5, 178, T(WLANConfiguration_GetDashboardInfo_httpBody), "GetDashboardInfoResponse",
     "NewEnable: wlan_enabed(), NewSSID: wlan_ssid(), NewBasicEncryptionModes: wlan_basencryp(), NewPassphrase: wlan_passphrase(), NewChannel: wlan_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 179, T(WLANConfiguration_Get5GDashboardInfo_httpBody), "Get5GDashboardInfoResponse",
     "NewEnable: wlan_5G_enabed(), NewSSID: wlan_5G_ssid(), NewBasicEncryptionModes: wlan_5G_basencryp(), NewPassphrase: wlan_5G_passphrase(), NewChannel: wlan_5G_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 180, T(WLANConfiguration_GetGuestDashboardInfo_httpBody), "GetGuestDashboardInfoResponse",
     "NewEnable: getGuestAccessEnabled(), NewSSID: wlanProfileSsid(), NewBasicEncryptionModes: wlanSecurityMode(), NewPassphrase: wlanProfileKey(), NewChannel: wlan_channel()",
     "ResponseCode: sa_response_code()"},
    {5, 181, T(WLANConfiguration_Get5GGuestDashboardInfo_httpBody), "Get5GGuestDashboardInfoResponse",
     "NewEnable: get5GGUESTACCESSEnabled(), NewSSID: wlan5GProfileSsid(), NewBasicEncryptionModes: wlan5GSecurityMode(), NewPassphrase: wlan5GProfileKey(), NewChannel: wlan_5G_channel()",
     "ResponseCode: sa_response_code()"},
    {6, 0, T(Time_GetInfo_NTP_httpBody), "GetInfoResponse",
     "NewNTPServer1: \"" PLIND_NTP_SERVER1 "\", NewNTPServer2: \"" PLIND_NTP_SERVER2 "\", NewNTPServer3: \"" PLIND_NTP_SERVER3 "\", NewNTPServer4: \"" PLIND_NTP_SERVER4 "\"",
     "ResponseCode: sa_response_code()"},
    {7, 72, T(ParentalControl_GetAllMACAddresses_httpBody), "GetAllMACAddressesResponse",
     "AllMACAddresses: getallMACaddresses()",
     "ResponseCode: sa_response_code()"},
    {7, 73, T(ParentalControl_EnableParentalControl_httpBody), "EnableParentalControlResponse",
     "runs enableParentalControl()",
     "ResponseCode: sa_response_code()"},
    {7, 74, T(ParentalControl_SetDNSMasqDeviceID_httpBody), "SetDNSMasqDeviceIDResponse",
     "runs setDNSMasqDeviceID()",
     "ResponseCode: sa_response_code()"},
    {7, 75, T(ParentalControl_GetDNSMasqDeviceID_httpBody), "GetDNSMasqDeviceIDResponse",
     "NewDeviceID: getDNSMasqDeviceID()",
     "ResponseCode: sa_response_code()"},
    {7, 76, T(ParentalControl_DeleteMACAddress_httpBody), "DeleteMACAddressResponse",
     "runs deleteMACAddress()",
     "ResponseCode: sa_response_code()"},
    {7, 77, T(ParentalControl_GetEnableStatus_httpBody), "GetEnableStatusResponse",
     "ParentalControl: getEnableStatus()",
     "ResponseCode: sa_response_code()"},
    {7, 78, T(ParentalControl_Authenticate_httpBody), "AuthenticateResponse",
     "runs Authenticate()",
     "ResponseCode: sa_response_code()"},
    {8, 184, T(AdvancedQoS_SetOOKLASpeedTestStart2_httpBody), "SetOOKLASpeedTestStart2Response",
     "(none)",
     "ResponseCode: sa_response_code(), Status: aQoS_SetOOKLASpeedTestStart_Status()"},
    {8, 185, T(AdvancedQoS_GetOOKLASpeedTestResult2_httpBody), "GetOOKLASpeedTestResult2Response",
     "NewOOKLAUplinkBandwidth: aQoS_GetOOKLASpeedTestResult_Uplink(), NewOOKLADownlinkBandwidth: aQoS_GetOOKLASpeedTestResult_Downlink(), LastOOKLAUplinkBandwidth: aQoS_GetOOKLASpeedTestResult_LastUplink(), LastOOKLADownlinkBandwidth: aQoS_GetOOKLASpeedTestResult_LastDownlink(), AveragePing: aQoS_GetOOKLASpeedTestResult_AveragePing()",
     "ResponseCode: getOOKLASpeedTestResult_ErrorCode()"},
    {8, 188, T(AdvancedQoS_SetOOKLASpeedTestStart_httpBody), "SetOOKLASpeedTestStartResponse",
     "(none)",
     "ResponseCode: sa_response_code(), NewErrorCode: aQoS_SetOOKLASpeedTestStart_ErrorCode()"},
    {8, 189, T(AdvancedQoS_GetOOKLASpeedTestResult_httpBody), "GetOOKLASpeedTestResultResponse",
     "NewOOKLAUplinkBandwidth: aQoS_GetOOKLASpeedTestResult_Uplink(), NewOOKLADownlinkBandwidth: aQoS_GetOOKLASpeedTestResult_Downlink(), AveragePing: aQoS_GetOOKLASpeedTestResult_AveragePing()",
     "ResponseCode: getOOKLASpeedTestResult_ErrorCode()"},
};
// clang-format on

#undef T

// Cuts a row's list at each comma followed by a blank. The blank matters: the comma in
// "tmStatistics(today,ctime)" has none, so a call with two arguments stays in one piece. Arguments
// in the table must therefore be written without a blank after the comma, and so must fixed text.
std::vector<std::string> split_items(std::string_view text) {
  std::vector<std::string> items;
  if (text == "(none)") return items;
  std::size_t start = 0;
  while (start <= text.size()) {
    // For "NewWEPKey: wlan_wepkey(), NewWEPPassphrase: wlan_wep_passphrase()" the first search
    // stops at 24, the item is characters 0 to 23, and the next one starts at 26. The second
    // search finds nothing, so that item runs to the end of the text.
    const std::size_t comma = text.find(", ", start);
    const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
    items.emplace_back(text.substr(start, end - start));
    // The last item has to leave the loop here. npos + 2 wraps round to 1, so going on would start
    // again near the front of the text and never finish.
    if (comma == std::string_view::npos) break;
    start = comma + 2;
  }
  return items;
}

// Puts a call into the form the templates use, semicolon included: "ap_systemUpTime()" becomes
// "<%ap_systemUpTime();%>". Arguments are passed on exactly as the row gives them.
std::string tag_of(std::string_view call) { return "<%" + std::string(call) + ";%>"; }

// One element line as the template must hold it.
std::string element_line(const std::string& item, const std::string& indent) {
  // A bare tag has no element around it: "runs Authenticate()" becomes the tag alone on its line.
  // "runs " is five characters long, hence the substr(5). This has to come first, because such an
  // item holds no ": " for the split below.
  if (item.rfind("runs ", 0) == 0) return indent + tag_of(item.substr(5)) + "\r\n";
  // Splits at the first ": ", so "NewLANIP: getLANIPAddress()" gives the element name and the
  // call. Each item that gets this far must contain the separator and something after it, as
  // value.front() is read next.
  const std::size_t colon = item.find(": ");
  const std::string name = item.substr(0, colon);
  const std::string value = item.substr(colon + 2);
  std::string text;
  if (value.front() == '"') {
    // Fixed text, as in the NTP server elements, goes into the element as it stands and gets no
    // tag. Dropping the first character and keeping two fewer than the length removes just the
    // enclosing quotes.
    text = value.substr(1, value.size() - 2);
  } else {
    // A value may be made of several calls. "tmStatistics(week,upvol) /
    // tmStatistics(week,avgupvol)" has its separator at 24, so the second call starts at 27, and
    // the text becomes the two tags with a plain "/" between them. The blanks round the slash
    // belong to the notation and are not in the template.
    std::size_t start = 0;
    for (;;) {
      const std::size_t slash = value.find(" / ", start);
      // Without a further slash the rest of the value is taken. The test for npos keeps start from
      // being subtracted from it, which would give a length with no meaning.
      text += tag_of(value.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      // Leaving before the "/" is added keeps a slash from following the last tag, and a value
      // with a single call gets none at all.
      if (slash == std::string::npos) break;
      text += "/";
      start = slash + 3;
    }
  }
  // Only the configuration file is marked as base64 data. The attribute is kept apart from the
  // name because the closing tag must repeat the name without it.
  const std::string attribute = name == "NewConfigFile" ? " xsi:type=\"xsd:base64Binary\"" : "";
  return indent + "<" + name + attribute + ">" + text + "</" + name + ">\r\n";
}

// Builds the whole template a row stands for: head, opening tag of the action element, inner
// items, closing tag, the items after it, tail. Any difference in blanks, order or line ends
// between this and the declared text fails the test, so a change to the layout of the templates
// has to be made here as well.
std::string expected_body(const Row& row) {
  std::string text = kGetHead;
  text += std::string("    <m:") + row.element + "\r\n";
  // The namespace is a tag and not fixed text. The same element name, such as GetInfoResponse, is
  // used by several services, and the service type filled in here tells them apart.
  text += "        xmlns:m=\"<%sa_service_type();%>\">\r\n";
  // Eight blanks inside the action element, four for the items after it. The indent is the only
  // thing that differs in how the two lists are written.
  for (const auto& item : split_items(row.inside)) text += element_line(item, "        ");
  text += std::string("    </m:") + row.element + ">\r\n";
  for (const auto& item : split_items(row.after)) text += element_line(item, "    ");
  return text + kTail;
}

TEST(ReplyTemplates, EveryRowHasItsExactTemplate) {
  // Without equal counts the loop could pass while a template added to the table has no row here.
  // A new template therefore needs a row in kRows before this test succeeds again.
  ASSERT_EQ(std::size(kRows), kReplyTemplateCount);
  for (const Row& row : kRows) {
    // Adds the template's name to each failure in the loop, where the source position is the same
    // for all the rows.
    SCOPED_TRACE(row.name);
    const ReplyTemplateEntry* entry = sa_replyTemplateEntry(row.service, row.action);
    // Has to end the test at this point, as entry is dereferenced next. The rows after a missing
    // one are then not looked at.
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, row.name);
    // Symbols are compared by address, which shows that the entry points at the template this row
    // names. The text is compared separately below, so a wrong entry and a wrong text give
    // different failures.
    EXPECT_EQ(entry->body, row.symbol);
    EXPECT_EQ(sa_replyTemplate(row.service, row.action), row.symbol);
    EXPECT_EQ(std::string(row.symbol), expected_body(row));
  }
}

TEST(ReplyTemplates, TableOrderAndNothingElseSelects) {
  for (std::size_t i = 0; i < kReplyTemplateCount; ++i) {
    // Row and table entry are matched by position, not looked up, so a new template must be put at
    // the same place in both. kRows needs at least as many rows as the table for this index to
    // hold.
    EXPECT_STREQ(sa_replyTemplates[i].name, kRows[i].name) << i;
  }
  std::set<std::pair<int, std::int32_t>> expected;
  for (const Row& row : kRows) expected.insert({row.service, row.action});
  // The set keeps one copy of equal pairs, so two rows with the same service and action would
  // leave it smaller than the table. The lookup could then reach only one of them.
  ASSERT_EQ(expected.size(), kReplyTemplateCount) << "one template per service and action";
  // Starts below the lowest service number and includes kServiceCount itself, so numbers at and
  // beyond both ends are tried. The action ids run from -1 to 200, past the highest id in kRows,
  // 197. Every pair without a row has to give a null pointer, which a caller can take as "no
  // template".
  for (int service = -1; service <= static_cast<int>(kServiceCount); ++service) {
    for (std::int32_t id = -1; id <= 200; ++id) {
      // Pairs that do have a row are left to the test above, which checks the template they
      // select.
      if (expected.count({service, id})) continue;
      EXPECT_EQ(sa_replyTemplate(service, id), nullptr) << service << " / " << id;
    }
  }
  // The four unused GetInfo ids never select a template.
  EXPECT_EQ(sa_replyTemplate(kServiceDeviceInfo, 23), nullptr);
}

TEST(ReplyTemplates, LineEndsAreAllCrLf) {
  // The closing piece of the set reply, xml_soap_body_end, is left out on purpose: it ends in
  // "\r\n\n", and its last line feed has no CR in front, so it would fail the rule tested here.
  std::vector<std::pair<const char*, const char*>> texts = {
      {"soap_errorCodeOnly_httpBody", soap_errorCodeOnly_httpBody},
      {"xml_soap_envelope", xml_soap_envelope},
      {"xml_soap_body_start", xml_soap_body_start}};
  for (const auto& entry : sa_replyTemplates) texts.emplace_back(entry.name, entry.body);
  for (const auto& [name, body] : texts) {
    const std::string_view text(body);
    // The subtraction below is unsigned. For a text of one character, size() - 2 would wrap to a
    // huge offset and substr() would throw, so the length is settled first.
    ASSERT_GE(text.size(), 2u) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Both directions are needed: a line feed must have a CR before it, and a CR must have a
      // line feed after it. "a\nb" fails the first test at position 1, "a\rb" the second. The
      // index checks come first in each condition, so neither end of the text is overrun.
      if (text[i] == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at " << i;
      } else if (text[i] == '\r') {
        EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << name << " at " << i;
      }
    }
  }
}

}  // namespace
