/*
 * Checks guest-network values from the client and writes them to the wireless settings, calling
 * raise_changed when there is something to apply. The public setters mostly pick a log name and a
 * key family, "wla" or "wlg", and hand over to a shared helper. The security mode has to be stored
 * before the first key, because set_guest_key reads the stored type to decide where that key goes.
 * Both 5 GHz variants of the SSID and key setters write to the same "wlg" settings.
 */
#include "guest_wifi.h"

#include <cstring>

#include "frame/log.h"
#include "common/strutil.h"
#include "api/vocabulary.h"
#include "common/wireless_ctl.h"
#include "wireless_keys.h"

using namespace wireless;

namespace {

constexpr std::size_t kSsidMax = 32;
constexpr std::size_t kGuestKeyMax = 64;

// By band: the networks a guest SSID must differ from, and the key it is
// stored in.
struct GuestSsidRule {
  const char* log_name;
  // Unused places are null and are skipped by the check.
  const char* must_differ[3];
  const char* target;
};
constexpr GuestSsidRule kGuestSsid[] = {
    {"sa_setGuestSSID", {"wla_ssid", "wlg_ssid_2", "wlg_ssid"}, "wla_ssid_2"},
    {"sa_set5GGuestSSID", {"wla_ssid", "wlg_ssid", nullptr}, "wlg_ssid_2"},
    {"sa_set5G1GuestSSID", {"wla_ssid", "wlg_ssid", nullptr}, "wlg_ssid_2"},
};

// The guest security modes a client may name, as stored type and WEP length.
struct GuestMode {
  const char* type;
  const char* wep_length;  // null: not WEP
};
constexpr GuestMode kWep64 = {"WEP", "1"};
constexpr GuestMode kWep128 = {"WEP", "2"};
constexpr GuestMode kMixed = {"WPA-AUTO-PSK", nullptr};
constexpr GuestMode kWpa2 = {"WPA2-PSK", nullptr};
constexpr GuestMode kOpen = {"None", nullptr};

bool has(const char* value, const char* part) { return stristr(value, part) != nullptr; }

// First match wins.
const GuestMode* guest_mode_of(const char* value) {
  if (has(value, "WEP64")) return &kWep64;
  if (has(value, "WEP128")) return &kWep128;
  if (has(value, "WPA-PSK/WPA2-PSK") || has(value, "Mixed WPA")) return &kMixed;
  if (has(value, "WPA2-PSK")) return &kWpa2;
  if (has(value, "None")) return &kOpen;
  return nullptr;
}

// The value names the mode the guest network already has.
bool guest_mode_unchanged(const char* family, const char* value) {
  GuestKey type(family, "secu_type");
  GuestKey length(family, "wep_length");
  if (is(type, "WEP")) return (is(length, "1") && has(value, "WEP64")) || (is(length, "2") && has(value, "WEP128"));
  if (is(type, "WPA-AUTO-PSK")) return has(value, "WPA-PSK/WPA2-PSK") || has(value, "Mixed WPA");
  // An exact comparison, unlike the others: a substring test would also find "WPA2-PSK" in
  // "WPA-PSK/WPA2-PSK" and take a switch from WPA2 to mixed mode for no change.
  if (is(type, "WPA2-PSK")) return std::strcmp(value, "WPA2-PSK") == 0;
  if (is(type, "None")) return has(value, "None");
  return false;
}

void sync_guest_interfaces() {
  for (int unit : {2, 3, 4}) sync_essential_values(unit);
}

// An unchanged mode succeeds without writing anything, and an unknown one is refused with the old
// mode kept. A change to a mode other than WEP leaves the stored WEP length as it was.
int set_guest_mode(const char* log_name, const char* family, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", log_name, value);
  int result = rc::kSuccess;
  if (!guest_mode_unchanged(family, value)) {
    const GuestMode* mode = guest_mode_of(value);
    if (mode == nullptr) {
      result = rc::kInvalidValue;
    } else {
      set(GuestKey(family, "secu_type"), mode->type);
      if (mode->wep_length != nullptr) set(GuestKey(family, "wep_length"), mode->wep_length);
      // Compares addresses, so guest_mode_of must return the shared kOpen object and not a copy of
      // it.
      if (mode == &kOpen) set(RadioKey(family, "wps_enable"), "1");
      raise_changed();
    }
  }
  // The flag is shared between setters, so the interfaces are also synchronised when an earlier
  // setter raised it, even if this value changed nothing or was refused.
  if (applyFlags.wirelessChanged) sync_guest_interfaces();
  return result;
}

// Keys 2 to 4 go to their numbered slots whatever the security type. Key 1 goes to "key1" under
// WEP and to "passphrase" under the two WPA types; under another type it is not stored. A value of
// 64 characters is accepted and one of 65 refused. Only the setter's name is logged, since the
// value is a secret.
int set_guest_key(const char* log_name, const char* family, int index, const char* value) {
  dbg_print(3, "%s()\n", log_name);
  if (std::strlen(value) > kGuestKeyMax || index < 1 || index > 4) return rc::kInvalidValue;
  char setting[8];
  std::snprintf(setting, sizeof setting, "key%d", index);
  if (index > 1) {
    set(GuestKey(family, setting), value);
  } else {
    GuestKey type(family, "secu_type");
    if (is(type, "WEP")) set(GuestKey(family, setting), value);
    else if (is(type, "WPA2-PSK") || is(type, "WPA-AUTO-PSK")) set(GuestKey(family, "passphrase"), value);
  }
  set(RadioKey(family, "defaKey"), "0");
  raise_changed();
  return rc::kSuccess;
}

// Any value but "1" counts as off. The change is raised even when the stored switch already has
// the wanted state.
int set_guest_switch(const char* log_name, const char* family, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", log_name, value);
  const char* target = std::strcmp(value, "1") == 0 ? "1" : "0";
  GuestKey key(family, "sec_profile_enable");
  if (!is(key, target)) set(key, target);
  raise_changed();
  return rc::kSuccess;
}

}  // namespace

int sa_setGuestAccessEnableOrDisable(const char* value) {
  return set_guest_switch("sa_setGuestAccessEnableOrDisable", "wla", value);
}
int sa_set5GGUESTACCESSEnableOrDisable(const char* value) {
  return set_guest_switch("sa_set5GGUESTACCESSEnableOrDisable", "wlg", value);
}

// A band other than 1 or 2 is treated as 0. For band 2, say, the name is compared with wla_ssid
// and wlg_ssid and then stored in wlg_ssid_2. A collision returns before anything is written or
// raised.
int sa_setGuestSSID(int band, const char* value) {
  const GuestSsidRule& rule = kGuestSsid[band == 1 || band == 2 ? band : 0];
  dbg_print(3, "%s(): inStr = %s\n", rule.log_name, value);
  char ssid[kSsidMax + 1];
  // The checks and the write below all use this bounded copy, so the name compared is the name
  // stored.
  copy_text(ssid, sizeof ssid, value);
  if (ssid[0] == '\0') return rc::kInvalidValue;
  // The name the guest network already has is no collision.
  if (is(rule.target, ssid)) return rc::kSuccess;
  for (const char* other : rule.must_differ)
    if (other != nullptr && is(other, ssid)) return rc::kInvalidValue;
  set(rule.target, ssid);
  raise_changed();
  return rc::kSuccess;
}

int sa_setGuestSecurityMode(const char* value) { return set_guest_mode("sa_setGuestSecurityMode", "wla", value); }
int sa_set5GGuestSecurityMode(const char* value) {
  return set_guest_mode("sa_set5GGuestSecurityMode", "wlg", value);
}

int sa_setGuestWEPKey(int index, const char* value) { return set_guest_key("sa_setGuestWEPKey", "wla", index, value); }
int sa_setGuest5GWEPKey(int index, const char* value) {
  return set_guest_key("sa_setGuest5GWEPKey", "wlg", index, value);
}
// Differs from sa_setGuest5GWEPKey only in the logged name; a key set through either replaces the
// other's.
int sa_setGuest5G1WEPKey(int index, const char* value) {
  return set_guest_key("sa_setGuest5G1WEPKey", "wlg", index, value);
}
