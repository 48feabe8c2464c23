#pragma once
// Setters of the main wireless networks: radio switches, WMM, SSIDs and
// their broadcast, region, wireless mode, channels, WPA passphrase and
// encryption, WPS, band steering and the advanced radio settings. Each takes
// one argument value (never empty) and returns the engine's status: 0 or 1
// applied, 702 refused (728 for a channel, 402 for an advanced setting).
// A setter that changes a key raises applyFlags.wirelessChanged unless said
// otherwise; the radios pick the change up after ConfigurationFinished.
//
// band: 0 the 2.4 GHz radio, 1 the 5 GHz radio, 2 the second 5 GHz radio
// (the band of the request's action). Which keys each band's form writes is
// not regular; the forms say it.

int sa_setWLANEnableOrDisable(const char* value);
// Both 5 GHz bands switch the "wlg_" radio.
int sa_setWLAN5GEnableOrDisable(const char* value);
// 1 when the switch changed, 0 when it already was so.
int sa_setWMMEnableOrDisable(const char* value);
int sa_set5GWMMEnableOrDisable(const char* value);

// The SSID must differ from the other networks' SSIDs (702); the name the
// network already has answers 0 without a write.
int sa_setWLANSSID(const char* value);
int sa_set5GWLANSSID(int band, const char* value);
int sa_setWLANGSSID_5GOnly(const char* value);
int sa_setWLANGSSID_5G1Only(const char* value);
int sa_setWLANBroadcast(const char* value);
int sa_set5GWLANBroadcast(const char* value);

// Region code ("US", "GB", ...); 1 when the region changed. Nothing changes
// on a router sold with a fixed region ("sku_name" "NA").
int sa_setWLANRegion(const char* value);
int sa_setWirelessMode(const char* value);
// Raises no flag; a refused value stores the band's fallback mode.
int sa_set5GWirelessMode(int band, const char* value);
// "Auto" or 0 selects the automatic channel.
int sa_setChannel(const char* value);
// Any 5 GHz band; checked against the 5 GHz radio's channel list and
// written to the "wlg_" keys.
int sa_set5GChannel_5GOnly(const char* value);

// 8 to 64 characters.
int sa_setWPAPassphrase(const char* value);
int sa_set5GWPAPassphrase(int band, const char* value);
int sa_setWPAEncryptionMode(const char* value);
int sa_set5GWPAEncryptionMode(int band, const char* value);
// WPS stays on: "1" and "0" answer 0 without a change.
int sa_setWPSEnableOrDisable(const char* value);
int sa_setSmartConnectEnable(const char* value);

// The nine advanced settings are stashed one by one and written together by
// the completion, which needs all nine in one request (else 402).
int sa_set2040MHzCoexistence(const char* value);
int sa_setCTSRTSThreshold(const char* value);
int sa_set5GCTSRTSThreshold(const char* value);
int sa_setPreambleMode(const char* value);
int sa_set5GPreambleMode(const char* value);
int sa_setTransmitPower(const char* value);
int sa_set5GTransmitPower(const char* value);
int sa_setImplicitBeamforming(const char* value);
int sa_setMultiUserMIMO(const char* value);
int sa_setWLANsettings(int status);
// Starts a request: no advanced setting seen yet.
void sa_advancedWirelessBeginRequest();

// Open security after SetWLANNoSecurity (the 2.4 GHz radio) or its 5G and
// 5G1 forms (the "wlg_" radio), once the engine applied the arguments.
void sa_applyOpenSecurity(int action);
