/*
 * Gives the device and network handlers one common signature so that a single table can hold them
 * all. PLIND_VALUE_HANDLER turns each name into a function that takes argc, args and the value
 * buffer and returns int, and value_handlers.h then pairs these functions with keyword texts. A
 * tag's keyword leads to the function, and the function leaves its answer as text in value. The
 * buffer belongs to the caller and must hold kValueBufferSize bytes, the bound to which the shared
 * writers in value_text.cc work.
 */
#pragma once
// Value handlers of the device-information, WAN, LAN, time-zone, WPS-PIN,
// capability, guest-schedule and language-update elements.
#include <cstddef>

#include "value_text.h"

// Region code text appended to the current version; plind never sets it.
extern char fw_region_code[6];

namespace values {

// The firmware version of this build.
inline constexpr const char* kFirmwareVersion = "V1.0.3.72";

PLIND_VALUE_HANDLER(ap_modelName);
PLIND_VALUE_HANDLER(ap_hardwareVersion);
PLIND_VALUE_HANDLER(ap_description);
PLIND_VALUE_HANDLER(ap_firmwareVersion);
PLIND_VALUE_HANDLER(apCurrentVersion);
PLIND_VALUE_HANDLER(ap_smartAgentVersion);
PLIND_VALUE_HANDLER(ap_VPNVersion);
PLIND_VALUE_HANDLER(ap_otherHWVersion);
PLIND_VALUE_HANDLER(ap_otherSWVersion);
PLIND_VALUE_HANDLER(ap_firmwareDLmethod);
PLIND_VALUE_HANDLER(ap_firmwareLastUpdate);
PLIND_VALUE_HANDLER(ap_firmwareLastChecked);
PLIND_VALUE_HANDLER(ap_deviceName);
PLIND_VALUE_HANDLER(ap_firstUseDate);
PLIND_VALUE_HANDLER(ap_systemUpTime);
PLIND_VALUE_HANDLER(ap_serialNumber);
// The row in value_handlers.h uses this same spelling for both the keyword and the function, so a
// rename has to cover both places.
PLIND_VALUE_HANDLER(ap_firewallVersoin);
// Spelled like its registry keyword; a tag is matched by that keyword text, not by the function's
// name.
PLIND_VALUE_HANDLER(wancon_enabed);
PLIND_VALUE_HANDLER(wancon_connectiontype);
PLIND_VALUE_HANDLER(wancon_dns_status);
PLIND_VALUE_HANDLER(wancon_ppp_status);
PLIND_VALUE_HANDLER(wancon_negotiation_status);
PLIND_VALUE_HANDLER(wancon_auth_status);
PLIND_VALUE_HANDLER(wancon_externalipaddress);
PLIND_VALUE_HANDLER(wancon_subnetmask);
PLIND_VALUE_HANDLER(wancon_addressingtype);
PLIND_VALUE_HANDLER(wancon_defaultgateway);
PLIND_VALUE_HANDLER(wancon_MACaddress);
PLIND_VALUE_HANDLER(wancon_MACOverride);
PLIND_VALUE_HANDLER(wancon_maxMTUsize);
PLIND_VALUE_HANDLER(wancon_DNSenabled);
PLIND_VALUE_HANDLER(wancon_DNSserver);
PLIND_VALUE_HANDLER(wan_linkstatus);
PLIND_VALUE_HANDLER(blank_state_status);
PLIND_VALUE_HANDLER(lan_subnetmask);
PLIND_VALUE_HANDLER(wanlan_subnet_match);
PLIND_VALUE_HANDLER(lan_macaddr);
PLIND_VALUE_HANDLER(time_zone);
PLIND_VALUE_HANDLER(daylightsaving);
PLIND_VALUE_HANDLER(wlan_enable_wps_pin);
PLIND_VALUE_HANDLER(wlan_router_wps_pin);
PLIND_VALUE_HANDLER(wlanGuestSchedule);
PLIND_VALUE_HANDLER(getIsDLNASupported);
PLIND_VALUE_HANDLER(getIs5GSupported);
PLIND_VALUE_HANDLER(getIs60GSupported);
PLIND_VALUE_HANDLER(getInternetPortInfo);
PLIND_VALUE_HANDLER(getWANIPAddress);
PLIND_VALUE_HANDLER(getLANIPAddress);
PLIND_VALUE_HANDLER(sa_isDHCPEnabled);
PLIND_VALUE_HANDLER(getWANPort);
PLIND_VALUE_HANDLER(sa_getPhysicalFlash);
PLIND_VALUE_HANDLER(setGUILanguageFailReason);
PLIND_VALUE_HANDLER(setGUILanguageStatus_ErrorCode);

// " 1 day 03:04:05" / "01:02:05" for a number of seconds; out holds 64 bytes.
void format_uptime(unsigned long seconds, char* out, std::size_t size);

}  // namespace values
