#pragma once
// Configuration keys of the radios, shared by the wireless setters. A radio
// family is "wla" (2.4 GHz), "wlg" (5 GHz) or "wlh" (second 5 GHz); its
// keys are the family, "_" and the setting ("wla_ssid"); a guest network
// adds "_2" ("wla_ssid_2").
#include <cstdio>

#include "api/engine_state.h"
#include "common/nvram.h"
#include "api/vocabulary.h"

namespace wireless {

class RadioKey {
 public:
  RadioKey(const char* family, const char* setting) { std::snprintf(name_, sizeof name_, "%s_%s", family, setting); }
  operator const char*() const { return name_; }

 private:
  char name_[48];
};

// The guest network's key of a radio setting ("wla_ssid" -> "wla_ssid_2").
class GuestKey {
 public:
  GuestKey(const char* family, const char* setting) {
    std::snprintf(name_, sizeof name_, "%s_%d", static_cast<const char*>(RadioKey(family, setting)), 2);
  }
  operator const char*() const { return name_; }

 private:
  char name_[52];
};

inline bool is(const char* key, const char* value) { return zeloNvramConfig_match(key, value) != 0; }
inline void set(const char* key, const char* value) { zeloNvramConfig_set(key, value); }
inline void copy_key(const char* to, const char* from) { zeloNvramConfig_set(to, zeloNvramConfig_get(from)); }
inline bool band_steering_on() { return is("enable_band_steering", "1"); }
// The temp mirrors hold the current values while the web interface edits.
inline bool temp_setting_on() { return is("wla_temp_setting", "1"); }
inline void raise_changed() { applyFlags.wirelessChanged = 1; }

// "1" or "0"; false for anything else.
inline bool parse_switch(const char* value, bool* on) {
  if ((value[0] != '0' && value[0] != '1') || value[1] != '\0') return false;
  *on = value[0] == '1';
  return true;
}

// The common rule of the on/off handlers: "1" or "0" (else 702); nothing is
// written when key already shows the requested state. *changed tells
// whether key was written.
struct Switch {
  const char* key;
  const char* on;
  const char* off;
};

inline int apply_switch(const Switch& s, const char* value, bool* changed) {
  bool on = false;
  *changed = false;
  if (!parse_switch(value, &on)) return rc::kInvalidValue;
  if (is(s.key, s.on) == on) return rc::kSuccess;
  set(s.key, on ? s.on : s.off);
  *changed = true;
  return rc::kSuccess;
}

}  // namespace wireless
