#pragma once
// WEP setters of the main networks and the WEP key derivation. Same
// contract as the other wireless setters: one value in, the engine's status
// out (0 applied, 702 refused). Key and passphrase values never reach the
// log.
//
// The WEP forms serve band 0 and band 2 with the 2.4 GHz keys ("wla_") and
// band 1 with the 5 GHz keys ("wlg_"); both keep the WEP passphrase in
// "wla_temp_passphrase".
#include <cstddef>

// NewWEPLength "64" or "128".
int sa_setWEPLength(int band, const char* value);
// Key index 1 to 4; 10 or 26 characters, stored in upper case. The changed
// key's radio falls back to key 1 as its default key.
int sa_setWEPKey(int index, const char* value);
int sa_set5GWEPKey(int index, const char* value);
// At most 32 characters; the four keys are derived from it.
int sa_setWEPPassphrase(const char* value);
int sa_set5GWEPPassphrase(const char* value);
// "Automatic", "Open" or "Shared"; also switches the radio to WEP.
int sa_setWEPAuthType(const char* value);
int sa_set5GWEPAuthType(const char* value);

inline constexpr std::size_t kWepKeySize = 27;  // 26 hex digits and the NUL
struct WepKeys {
  char key[4][kWepKeySize];
};
// Derives the four keys of a passphrase: length code 1 gives four different
// 10-digit (64-bit) keys, any other code four copies of one 26-digit
// (128-bit) key. An empty passphrase gives four empty keys.
void generateWepKeys(const char* passphrase, int length_code, WepKeys* keys);
