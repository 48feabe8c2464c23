/*
 * Gives the reply code its texts as constant arrays, and a table that finds one of them by service
 * number and action id. The read flow in response.cc mostly fetches its template with
 * sa_replyTemplate and hands it to sa_ResponseXML, while the SET flow joins the xml_soap pieces
 * into setResponseBuf and hands over that buffer. The arrays are declared without a length, so
 * their users measure them as NUL-terminated strings. Two of them, the SOAPLogin and GetConfigInfo
 * bodies, are also compared by address, so a copy of their text would be handled like an ordinary
 * reply.
 */
#pragma once
// Reply texts of the management API: one GET reply template per read action,
// the pieces a SET reply is assembled from, and the error-only reply. Tags
// such as <%sa_service_type();%> are expanded when the reply is sent.
#include <array>
#include <cstddef>
#include <cstdint>

// SET reply: xml_soap_envelope, xml_soap_body_start, the response element,
// xml_soap_body_end (which carries the ResponseCode line).
extern const char xml_soap_envelope[];
extern const char xml_soap_body_start[];
extern const char xml_soap_body_end[];

// A reply that carries only the ResponseCode.
extern const char soap_errorCodeOnly_httpBody[];

extern const char DeviceInfo_GetInfo_httpBody[];
extern const char DeviceInfo_GetSysUpTime_httpBody[];
extern const char DeviceInfo_GetAttachDevice_httpBody[];
extern const char DeviceConfig_GetSupportFeatureListXML_httpBody[];
extern const char DeviceInfo_GetSystemLogs_httpBody[];
extern const char DeviceInfo_GetSystemInfo_httpBody[];
extern const char DeviceConfig_GetSupportFeatureList_httpBody[];
extern const char DeviceConfig_GetInfo_httpBody[];
extern const char DeviceConfig_GetStaticRouteTbl_httpBody[];
// After expansion this body holds a placeholder that sa_ResponseXML replaces with the router's
// backup text. That happens only when the pointer passed in is this very array.
extern const char DeviceConfig_GetConfigInfo_httpBody[];
extern const char DeviceConfig_GetBlockSiteInfo_httpBody[];
extern const char DeviceConfig_GetTimeZoneInfo_httpBody[];
extern const char DeviceConfig_GetTrafficMeterStatics_httpBody[];
extern const char DeviceConfig_GetTrafficMeterEnabled_httpBody[];
extern const char DeviceConfig_GetTrafficMeterOptions_httpBody[];
extern const char DeviceConfig_CheckNewFirmware_httpBody[];
// Reached only when the request carries a CheckDurationSecond argument; without a deciding
// argument the read flow falls back to GetInfo.
extern const char DeviceConfig_CheckAppNewFirmware_httpBody[];
extern const char DeviceConfig_IsDLNASupported_httpBody[];
extern const char DeviceConfig_IsDLNAEnabled_httpBody[];
extern const char DeviceConfig_GetBlockDeviceStateByDefault_httpBody[];
extern const char DeviceConfig_GetBlockDeviceEnableStatus_httpBody[];
extern const char DeviceConfig_GetDeviceListByMode_httpBody[];
extern const char DeviceConfig_GetSecurityQuestions_httpBody[];
extern const char DeviceConfig_GetDeviceListAll_httpBody[];
extern const char DeviceConfig_GetQoSEnableStatus_httpBody[];
extern const char DeviceConfig_GetQoSRules_httpBody[];
extern const char DeviceConfig_GetBandwidthControlEnableStatus_httpBody[];
extern const char DeviceConfig_GetGUILanguage_httpBody[];
extern const char DeviceConfig_GetCheckNewFirmwareResult_httpBody[];
// Handled as a read in spite of its name: the action table marks it kGet, so no arguments are
// parsed for it.
extern const char DeviceConfig_SetGUILanguageStatus_httpBody[];
// The address of this array marks a login reply. sa_ResponseXML then takes its code argument as a
// session slot and adds the session cookie.
extern const char DeviceConfig_SOAPLogin_httpBody[];
extern const char DeviceConfig_SOAPLogout_httpBody[];
extern const char WANIPConnection_GetInfo_httpBody[];
extern const char WANIPConnection_GetConnectionTypeInfo_httpBody[];
extern const char WANIPConnection_GetDNSLookUpStatus_httpBody[];
extern const char WANIPConnection_GetPPPConnStatus_httpBody[];
extern const char WANIPConnection_GetPortMappingInfo_httpBody[];
extern const char WANIPConnection_GetInternetPortInfo_httpBody[];
extern const char WANIPConnection_GetRemoteManagementEnableStatus_httpBody[];
extern const char WANEtherLinkConfig_GetEtherLinkStatus_httpBody[];
extern const char WANEtherLinkConfig_GetDashboardInternetStatus_httpBody[];
extern const char LANConfigSecurity_GetInfo_httpBody[];
extern const char WLANConfiguration_GetInfo_httpBody[];
extern const char WLANConfiguration_GetSecurityKeys_WEP_httpBody[];
extern const char WLANConfiguration_GetSecurityKeys_WPA_httpBody[];
extern const char WLANConfiguration_GetSSID_httpBody[];
extern const char WLANConfiguration_Get5GSSID_httpBody[];
extern const char WLANConfiguration_GetRegion_httpBody[];
extern const char WLANConfiguration_GetChannel_httpBody[];
extern const char WLANConfiguration_Get5GChannel_httpBody[];
extern const char WLANConfiguration_GetWirelessMode_httpBody[];
extern const char WLANConfiguration_GetBroadcast_httpBody[];
extern const char WLANConfiguration_GetWPSMode_httpBody[];
extern const char WLANConfiguration_GetWPSStatus_httpBody[];
extern const char WLANConfiguration_GetWPSPINInfo_httpBody[];
extern const char WLANConfiguration_GetGuestAccessEnabled_httpBody[];
extern const char WLANConfiguration_GetGuestAccessNetworkInfo_httpBody[];
extern const char WLANConfiguration_IsSmartConnectSupported_httpBody[];
extern const char WLANConfiguration_IsSmartConnectEnabled_httpBody[];
extern const char WLANConfiguration_Is5GSupported_httpBody[];
extern const char WLANConfiguration_Is60GSupported_httpBody[];
extern const char WLANConfiguration_Get5GWirelessMode_httpBody[];
extern const char WLANConfiguration_Get5GWPASecurityKeys_httpBody[];
extern const char WLANConfiguration_Get5G1WPASecurityKeys_httpBody[];
extern const char WLANConfiguration_Get5GWEPSecurityKeys_httpBody[];
extern const char WLANConfiguration_Get5GInfo_5GOnly_httpBody[];
extern const char WLANConfiguration_Get5GInfo_5G1Only_httpBody[];
extern const char WLANConfiguration_Get5GGUESTACCESSEnabled_httpBody[];
extern const char WLANConfiguration_Get5G1GUESTACCESSEnabled_httpBody[];
extern const char WLANConfiguration_Get5GGuestAccessNetworkInfo_httpBody[];
extern const char WLANConfiguration_Get5G1GuestAccessNetworkInfo_httpBody[];
extern const char WLANConfiguration_GetAvailableChannel_httpBody[];
extern const char WLANConfiguration_Get5GBandChannel_httpBody[];
// The matching action is not in the service's action list, so no request names it directly. The
// read flow switches to it when GetAvailableChannel comes with the band 5G or 5G1.
extern const char WLANConfiguration_Get5G1AvailableChannel_httpBody[];
extern const char WLANConfiguration_GetSupportMode_httpBody[];
extern const char WLANConfiguration_Get5G1SupportMode_httpBody[];
extern const char WLANConfiguration_GetDashboardInfo_httpBody[];
extern const char WLANConfiguration_Get5GDashboardInfo_httpBody[];
extern const char WLANConfiguration_GetGuestDashboardInfo_httpBody[];
extern const char WLANConfiguration_Get5GGuestDashboardInfo_httpBody[];
// process_get sends this one directly, without a lookup by service and action.
extern const char Time_GetInfo_NTP_httpBody[];
extern const char ParentalControl_GetAllMACAddresses_httpBody[];
// The actions of this service run as reads even where the name says Enable, Set or Delete, so each
// is answered from a ready template and not from setResponseBuf.
extern const char ParentalControl_EnableParentalControl_httpBody[];
extern const char ParentalControl_SetDNSMasqDeviceID_httpBody[];
extern const char ParentalControl_GetDNSMasqDeviceID_httpBody[];
extern const char ParentalControl_DeleteMACAddress_httpBody[];
extern const char ParentalControl_GetEnableStatus_httpBody[];
extern const char ParentalControl_Authenticate_httpBody[];
// Sent only after the speedtest_start hook has returned 0; another result goes back to the caller
// and this text stays unsent.
extern const char AdvancedQoS_SetOOKLASpeedTestStart2_httpBody[];
extern const char AdvancedQoS_GetOOKLASpeedTestResult2_httpBody[];
extern const char AdvancedQoS_SetOOKLASpeedTestStart_httpBody[];
extern const char AdvancedQoS_GetOOKLASpeedTestResult_httpBody[];

// Service and action together form the key. The action id alone is not enough, because GetInfo,
// for example, is an action of several services and has a different body in each.
struct ReplyTemplateEntry {
  int service;          // service number
  std::int32_t action;  // action id
  const char* name;
  // For SOAPLogin and GetConfigInfo this must point to the array declared above, since
  // sa_ResponseXML recognises both by address.
  const char* body;
};

// Equals the number of read templates declared above, from DeviceInfo_GetInfo to
// AdvancedQoS_GetOOKLASpeedTestResult. It is part of the table's type, so a new entry needs a
// higher count: too many initialisers do not compile, and too few leave entries with null pointers
// at the end.
inline constexpr std::size_t kReplyTemplateCount = 92;
extern const std::array<ReplyTemplateEntry, kReplyTemplateCount> sa_replyTemplates;

// The template that a service number and an action id select, or null.
const ReplyTemplateEntry* sa_replyTemplateEntry(int service, std::int32_t action);
// Its body, or null.
const char* sa_replyTemplate(int service, std::int32_t action);
