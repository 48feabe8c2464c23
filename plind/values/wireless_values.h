/*
 * Declares, through one macro, the handlers that supply values for wireless and related elements,
 * plus a helper that lists a region's channels. Handlers are reached by keyword: the registry
 * takes them from the rows a module exports and places them in kOrder's sequence at compile time.
 * Declaring a handler here therefore serves no tag by itself. Its row needs a keyword that kOrder
 * lists (or kNotListed exempts), in kOrder's sequence, or a static_assert stops the build; the
 * order of the declarations here is free.
 */
#pragma once
// Value handlers of the wireless settings (radios, SSIDs, security, keys,
// channels, modes, WPS, guest networks, band steering) and of the QoS,
// remote-management and language elements.
#include <cstddef>

#include "value_text.h"

// Index (1..4) of the time server in use; the firmware check keeps it.
extern int ntp_server_index;

namespace values {

// The keyword in kOrder has this same spelling, and tags are matched by that text, so respelling
// the keyword would leave its tags unserved.
PLIND_VALUE_HANDLER(wlan_enabed);
PLIND_VALUE_HANDLER(wlan_5G_enabed);
PLIND_VALUE_HANDLER(getIs5GEnabled);
PLIND_VALUE_HANDLER(getIs5G1Enabled);
PLIND_VALUE_HANDLER(wlan_llinkstatus);
PLIND_VALUE_HANDLER(get5GStatus);
PLIND_VALUE_HANDLER(get5G1Status);
PLIND_VALUE_HANDLER(wlan_broardcast);
// kOrder puts this keyword before get5GSSID, which occurs in it; the other way round, the
// get5GSSID row would answer broadcast tags.
PLIND_VALUE_HANDLER(get5GSSIDBroadcast);
PLIND_VALUE_HANDLER(get5G1SSIDBroadcast);
PLIND_VALUE_HANDLER(getIsSmartConnectEnabled);
PLIND_VALUE_HANDLER(getIsSmartConnectSupported);
PLIND_VALUE_HANDLER(wlan_ssid);
PLIND_VALUE_HANDLER(get5GSSID);
PLIND_VALUE_HANDLER(get5G1SSID);
PLIND_VALUE_HANDLER(wlan_5G_ssid);
PLIND_VALUE_HANDLER(wlan_5G1_ssid);
PLIND_VALUE_HANDLER(wlan_channel);
// kOrder names this keyword twice and kListedTwice allows exactly that; the first row serves, and
// a third would fail each_keyword_listed_once.
PLIND_VALUE_HANDLER(wlan_5G_channel);
PLIND_VALUE_HANDLER(wlan_5G1_channel);
PLIND_VALUE_HANDLER(get5GChannel);
PLIND_VALUE_HANDLER(get5G1Channel);
PLIND_VALUE_HANDLER(wlan_5Gband_channel);
PLIND_VALUE_HANDLER(wlan_region);
PLIND_VALUE_HANDLER(get5GRegion);
PLIND_VALUE_HANDLER(getAvailableChannel);
PLIND_VALUE_HANDLER(get5GAvailableChannel);
PLIND_VALUE_HANDLER(get5G1AvailableChannel);
PLIND_VALUE_HANDLER(wlan_wireless_mode);
PLIND_VALUE_HANDLER(get5GWirelessMode);
PLIND_VALUE_HANDLER(get5G1WirelessMode);
PLIND_VALUE_HANDLER(getSupportMode);
PLIND_VALUE_HANDLER(get5GSupportMode);
PLIND_VALUE_HANDLER(get5G1SupportMode);
PLIND_VALUE_HANDLER(wlan_basencryp);
PLIND_VALUE_HANDLER(wlan_5G_basencryp);
PLIND_VALUE_HANDLER(get5GBasicEncryptionModes);
PLIND_VALUE_HANDLER(get5G1BasicEncryptionModes);
PLIND_VALUE_HANDLER(wlan_WPAencry);
PLIND_VALUE_HANDLER(get5GWPAEncryptionModes);
PLIND_VALUE_HANDLER(get5G1WPAEncryptionModes);
PLIND_VALUE_HANDLER(wlan_wep_authtype);
PLIND_VALUE_HANDLER(get5GWEPAuthType);
PLIND_VALUE_HANDLER(get5G1WEPAuthType);
PLIND_VALUE_HANDLER(wlan_wepkey);
PLIND_VALUE_HANDLER(get5GWEPKey);
PLIND_VALUE_HANDLER(wlan_passphrase);
PLIND_VALUE_HANDLER(wlan_5G_passphrase);
PLIND_VALUE_HANDLER(wlan_wpa_passphrase);
PLIND_VALUE_HANDLER(wlan_wep_passphrase);
PLIND_VALUE_HANDLER(get5GWPAPassphrase);
PLIND_VALUE_HANDLER(get5G1WPAPassphrase);
PLIND_VALUE_HANDLER(get5GWEPPassphrase);
PLIND_VALUE_HANDLER(wlan_macaddr);
PLIND_VALUE_HANDLER(get5GWLANMACAddress);
PLIND_VALUE_HANDLER(get5G1WLANMACAddress);
PLIND_VALUE_HANDLER(wlan_wps_enable);
PLIND_VALUE_HANDLER(wlan_wps_status);
PLIND_VALUE_HANDLER(wlan_wps_new_mac);
PLIND_VALUE_HANDLER(getGuestAccessEnabled);
PLIND_VALUE_HANDLER(get5GGUESTACCESSEnabled);
PLIND_VALUE_HANDLER(get5G1GUESTACCESSEnabled);
PLIND_VALUE_HANDLER(wlanProfileSsid);
PLIND_VALUE_HANDLER(wlan5GProfileSsid);
PLIND_VALUE_HANDLER(wlan5G1ProfileSsid);
PLIND_VALUE_HANDLER(wlanSecurityMode);
PLIND_VALUE_HANDLER(wlan5GSecurityMode);
PLIND_VALUE_HANDLER(wlan5G1SecurityMode);
PLIND_VALUE_HANDLER(wlanProfileKey);
PLIND_VALUE_HANDLER(wlan5GProfileKey);
PLIND_VALUE_HANDLER(wlan5G1ProfileKey);
PLIND_VALUE_HANDLER(wlanGuestUserSetSchedule);
// A tag with getSupportFeatureListXML contains this keyword too, so kOrder places the XML row
// first.
PLIND_VALUE_HANDLER(getSupportFeatureList);
// getEnableStatus stands earlier in kOrder but does not occur in getQoSEnableStatus, so it cannot
// take this tag.
PLIND_VALUE_HANDLER(getQoSEnableStatus);
PLIND_VALUE_HANDLER(getBWCtrlEnableStatus);
PLIND_VALUE_HANDLER(getBWCtrlOption);
PLIND_VALUE_HANDLER(getUplinkBandwidth);
PLIND_VALUE_HANDLER(getRemoteManagementEnable);
PLIND_VALUE_HANDLER(ntpserverIndex);
PLIND_VALUE_HANDLER(getGUILanguage);
PLIND_VALUE_HANDLER(getSupportLanguages);

// Channels allowed in the configured region for band "2.4G", "5G1" or "5G"
// (comma-separated, "Null" for another band) into out.
void getAvailableChannelList(const char* band, char* out, std::size_t size);

}  // namespace values
