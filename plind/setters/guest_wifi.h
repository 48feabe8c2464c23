#pragma once
// Setters of the guest networks: switch, SSID, security mode and keys. Same
// contract as the other wireless setters (0 applied, 702 refused). band is
// the request's action band; the second 5 GHz radio's guest actions use the
// 5 GHz guest keys ("wlg_..._2"). The timed schedule is guest_schedule.h.

int sa_setGuestAccessEnableOrDisable(const char* value);
// Both 5 GHz bands.
int sa_set5GGUESTACCESSEnableOrDisable(const char* value);
// Up to 32 bytes; must differ from the other networks' SSIDs.
int sa_setGuestSSID(int band, const char* value);
// "WEP64", "WEP128", "WPA-PSK/WPA2-PSK" or "Mixed WPA", "WPA2-PSK", "None".
// Afterwards the guest interfaces take the radio's essential settings.
int sa_setGuestSecurityMode(const char* value);
int sa_set5GGuestSecurityMode(const char* value);
// Key index 1 to 4, at most 64 characters. NewKey1 is the guest passphrase
// while the guest network uses WPA.
int sa_setGuestWEPKey(int index, const char* value);
int sa_setGuest5GWEPKey(int index, const char* value);
int sa_setGuest5G1WEPKey(int index, const char* value);
