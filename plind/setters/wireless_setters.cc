/*
 * Checks text values for the main wireless networks and writes them to NVRAM, mostly through
 * helpers that the radios share under the key prefixes "wla", "wlg" and "wlh". The usual path is
 * to refuse a bad value, return early if nothing would change, then write and call raise_changed.
 * While band steering is on, the 2.4 GHz setters for SSID, passphrase and encryption write the
 * "wlg" keys too. The advanced settings work differently: their setters collect values in memory,
 * and sa_setWLANsettings writes them together once a request has supplied the expected number of
 * arguments.
 */
#include "wireless_setters.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "common/strutil.h"
#include "api/vocabulary.h"
#include "stored_number.h"
#include "wireless_keys.h"
#include "values/wireless_values.h"

using namespace wireless;

namespace {

constexpr std::size_t kSsidMax = 32;

// Puts the value itself in the log, so set_wpa_passphrase does not use it and logs just its name.
void log_value(const char* name, const char* value) { dbg_print(3, "%s(): inStr = %s\n", name, value); }

// ---- Switches ---------------------------------------------------------------

int set_radio_switch(const char* log_name, const char* family, const char* value) {
  log_value(log_name, value);
  bool changed = false;
  int r = apply_switch({RadioKey(family, "wlanstate"), "Enable", "Disable"}, value, &changed);
  // Without a change, r carries the answer for a refused value as well as for a repeated one. The
  // temp mirror below is derived from the stored text, not from the spelling the client used.
  if (!changed) return r;
  set(RadioKey(family, "temp_enable"), is(RadioKey(family, "wlanstate"), "Enable") ? "enable_ap" : "disable_ap");
  raise_changed();
  return rc::kSuccess;
}

// Takes the same path as set_radio_switch, but stores "1" or "0" and answers kSuccessReported
// after a change.
int set_wmm(const char* log_name, const char* key, const char* value) {
  log_value(log_name, value);
  bool changed = false;
  int r = apply_switch({key, "1", "0"}, value, &changed);
  if (!changed) return r;
  raise_changed();
  return rc::kSuccessReported;
}

// ---- SSIDs ------------------------------------------------------------------

// One row per SSID handler (and band): the SSIDs of the other networks the
// new one must differ from, and the radio whose SSID and temp mirror it sets.
struct SsidRule {
  const char* log_name;
  // Places without a name are null and are skipped by set_ssid.
  const char* must_differ[3];
  const char* family;
  bool steering_mirror;  // also "wlg_ssid" while band steering is on
};

// The 2.4 GHz network and band 1 must differ from each other as well as from the two "_2"
// networks; the other three rules check only those two.
constexpr SsidRule kSsid24 = {"sa_setWLANSSID", {"wla_ssid_2", "wlg_ssid_2", "wlg_ssid"}, "wla", true};
constexpr SsidRule kSsid5GBand1 = {"sa_set5GWLANSSID", {"wla_ssid_2", "wlg_ssid_2", "wla_ssid"}, "wlg", false};
constexpr SsidRule kSsid5GBand2 = {"sa_set5GWLANSSID", {"wla_ssid_2", "wlg_ssid_2", nullptr}, "wlh", false};
constexpr SsidRule kSsid5GOnly = {"sa_setWLANGSSID_5GOnly", {"wla_ssid_2", "wlg_ssid_2", nullptr}, "wlg", false};
constexpr SsidRule kSsid5G1Only = {"sa_setWLANGSSID_5G1Only", {"wla_ssid_2", "wlg_ssid_2", nullptr}, "wlh", false};

// The live key, or its temp mirror while the web interface edits.
const char* current_value(const char* family, const char* setting, const char* temp_setting) {
  // The temporary RadioKey lives until the whole expression is done, so its text is valid during
  // the lookup.
  return zeloNvramConfig_get(temp_setting_on() ? RadioKey(family, temp_setting) : RadioKey(family, setting));
}

int set_ssid(const SsidRule& rule, const char* value) {
  log_value(rule.log_name, value);
  char ssid[kSsidMax + 1];
  // The bounded copy, at most 32 characters, is what gets compared and stored, so both steps see
  // the same name.
  copy_text(ssid, sizeof ssid, value);
  // Its own name first: with band steering the 5 GHz radio carries the same
  // name, and sending it again must not count as a collision.
  if (std::strcmp(current_value(rule.family, "ssid", "temp_ssid"), ssid) == 0) return rc::kSuccess;
  for (const char* other : rule.must_differ)
    if (other != nullptr && is(other, ssid)) return rc::kInvalidValue;
  set(RadioKey(rule.family, "temp_ssid"), ssid);
  set(RadioKey(rule.family, "ssid"), ssid);
  // Under band steering both radios carry one name, so the 5 GHz key has to follow at once.
  if (rule.steering_mirror && band_steering_on()) set("wlg_ssid", ssid);
  raise_changed();
  return rc::kSuccess;
}

int set_broadcast(const char* log_name, const char* key, const char* on_text, const char* value) {
  log_value(log_name, value);
  // A first character from 1 to 9 means on; "0", an empty text and words mean off.
  bool on = value[0] >= '1' && value[0] <= '9';
  // Any stored text other than on_text counts as off, so "0" sent while the key is empty changes
  // nothing.
  if (is(key, on_text) == on) return rc::kSuccess;
  set(key, on ? on_text : "");
  raise_changed();
  return rc::kSuccess;
}

// ---- Region, mode and channel --------------------------------------------------

struct RegionCode {
  const char* code;
  int number;  // the region value handler turns it into the region's name
};
// The numbers have gaps, so they are looked up by code and cannot be replaced by the position in
// the table.
constexpr RegionCode kRegionCodes[] = {{"ZA", 1},  {"SG", 2},  {"AU", 3},  {"CA", 4},  {"GB", 5},  {"IL", 6},
                                       {"JP", 7},  {"KR2", 8}, {"MX", 9},  {"UY", 10}, {"US", 11}, {"DZ", 12},
                                       {"RU", 14}, {"CN", 16}, {"IN", 17}, {"MY", 18}, {"IR", 19}, {"TR", 20},
                                       {"SA", 21}, {"AE", 22}, {"TW", 24}};
// This is also the number of "GB"; a code missing from the table, such as "FR", gets it.
constexpr int kRegionOther = 5;

int region_number(const char* code) {
  for (const auto& r : kRegionCodes)
    if (stricmp(code, r.code) == 0) return r.number;
  return kRegionOther;
}

struct ModeName {
  const char* value;
  const char* mode;
};

// sa_setWirelessMode searches this as one text, so it has to name the same speeds as kModes24.
constexpr const char* kSupportedModes24 = "54Mbps,217Mbps,450Mbps";
// Maps the speed a client names to the mode text in the store, and the two can differ: "450Mbps"
// is stored as "300Mbps".
constexpr ModeName kModes24[] = {{"54Mbps", "g and b"}, {"217Mbps", "145Mbps"}, {"450Mbps", "300Mbps"}};

// The 5 GHz modes a client may name; anything else (also "b only", "g only",
// "Auto 108Mbps") is refused.
constexpr const char* kModeGAndB = "g and b";
// The values fall into four stored modes, and not strictly by speed: "433Mbps" gives "145Mbps",
// while "270Mbps" gives "300Mbps". A new speed therefore needs its own row.
constexpr ModeName kModes5G[] = {
    {"g&amp;b", kModeGAndB},   {"g &amp; b", kModeGAndB}, {"g & b", kModeGAndB},     {"54Mbps", kModeGAndB},
    {"130Mbps", "145Mbps"},    {"145Mbps", "145Mbps"},    {"217Mbps", "145Mbps"},    {"289Mbps", "145Mbps"},
    {"360Mbps", "145Mbps"},    {"433Mbps", "145Mbps"},    {"270Mbps", "300Mbps"},    {"300Mbps", "300Mbps"},
    {"450Mbps", "300Mbps"},    {"600Mbps", "300Mbps"},    {"750Mbps", "300Mbps"},    {"1000Mbps", "300Mbps"},
    {"1300Mbps", "HT80"},      {"1625Mbps", "HT80"},      {"2165Mbps", "HT80"}};

// Taking the array by reference makes N follow the table, so no length or end marker is needed.
// The result points to a constant text, or is null for a value not listed.
template <std::size_t N>
const char* mode_of(const ModeName (&table)[N], const char* value) {
  for (const auto& m : table)
    if (stricmp(value, m.value) == 0) return m.mode;
  return nullptr;
}

void set_if_differs(const char* key, const char* value) {
  if (!is(key, value)) set(key, value);
}

// The "g and b" spellings first set the band's mode and the 2.4 GHz one;
// "54Mbps" the 5 GHz one.
void preset_g_and_b(const char* mode_key, const char* value) {
  if (stricmp(value, "54Mbps") == 0) {
    set("wlg_mode", kModeGAndB);
    return;
  }
  set(mode_key, kModeGAndB);
  set("wla_mode", kModeGAndB);
}

// A refused mode still writes a fallback. Bands other than 2 get "HT80" in "wlg_mode"; band 2 goes
// by "wlh_band", and any text there but "2.4G" or "5G" writes nothing.
int refuse_5g_mode(int band) {
  if (band != 2) set("wlg_mode", "HT80");
  else if (is("wlh_band", "2.4G")) set("wla_mode", "300Mbps");
  else if (is("wlh_band", "5G")) set("wlh_mode", "HT80");
  return rc::kInvalidValue;
}

// The channel key comes separately from the family because sa_setChannel chooses between the live
// key and its temp mirror.
void set_auto_channel(const char* family, const char* channel_key) {
  set(RadioKey(family, "autochannel"), "enable");
  set(RadioKey(family, "autochannelselect"), "Enable");
  set(channel_key, "0");
}

// Writes the live key and its mirror together, so current_channel gives the same answer whether or
// not the temp settings are in use.
void set_fixed_channel(const char* family, int n) {
  store_number(RadioKey(family, "channel"), n);
  store_number(RadioKey(family, "temp_channel"), n);
  set(RadioKey(family, "autochannel"), "disable");
  set(RadioKey(family, "autochannelselect"), "Disable");
}

void set_auto_channel_both(const char* family) {
  set(RadioKey(family, "temp_channel"), "0");
  set_auto_channel(family, RadioKey(family, "channel"));
}

// An empty setting reads as 0, which is also the number of the automatic channel.
int current_channel(const char* family) { return std::atoi(current_value(family, "channel", "temp_channel")); }

// Channels 12 and 13 are not allowed in these regions.
bool region_stops_at_11() { return is("wla_region", "11") || is("wla_region", "9"); }

int check_channel_24(int n) {
  // By kRegionCodes, region 11 is "US" and 9 is "MX"; there 11 is the highest channel accepted,
  // elsewhere 13.
  if (n > 13 || ((n == 12 || n == 13) && region_stops_at_11())) return rc::kInvalidChannel;
  if (is("wla_mode", "dynamic super g") && n != 6) {
    dbg_print(3, "Error: Wireless mode = dynamic super g, and channel must be 6 only!!\n");
    return rc::kInvalidChannel;
  }
  return rc::kSuccess;
}

// The value names one whole entry of the comma-separated list.
bool list_has_entry(const char* list, const char* value) {
  std::size_t len = std::strlen(value);
  // Goes from comma to comma and compares only entries of equal length: in "36,40,44" the value
  // "4" fails on length each time, and "44" matches the third entry.
  for (const char* p = list; *p;) {
    std::size_t entry = std::strcspn(p, ",");
    if (entry == len && strncasecmp(p, value, len) == 0) return true;
    p += entry;
    // At the end of the list p already stands on the NUL and must not move past it.
    if (*p == ',') ++p;
  }
  return false;
}

// ---- Security ----------------------------------------------------------------

constexpr std::size_t kWpaMin = 8;
constexpr std::size_t kWpaMax = 64;

int set_wpa_passphrase(const char* log_name, const char* family, bool mirror, const char* value) {
  dbg_print(3, "%s()\n", log_name);
  std::size_t len = std::strlen(value);
  // Counts bytes, and both limits are themselves accepted.
  if (len < kWpaMin || len > kWpaMax) return rc::kInvalidValue;
  RadioKey key(family, "passphrase");
  // A passphrase equal to the stored one ends here, with nothing mirrored and no change raised.
  if (is(key, value)) return rc::kSuccess;
  set(key, value);
  if (mirror && band_steering_on()) set("wlg_passphrase", value);
  raise_changed();
  return rc::kSuccess;
}

const char* wpa_target(const char* value) {
  // The mixed spellings come first because "WPA-PSK/WPA2-PSK" also contains "WPA2-PSK" and would
  // otherwise be taken for WPA2 alone. Plain "WPA-PSK" matches nothing, and the null makes the
  // caller refuse it.
  for (const char* mixed : {"WPA-PSK/WPA2-PSK", "WPA2-PSK/WPA-PSK", "Mixed WPA"})
    if (std::strstr(value, mixed) != nullptr) return "WPA-AUTO-PSK";
  return std::strstr(value, "WPA2-PSK") != nullptr ? "WPA2-PSK" : nullptr;
}

// Choosing a WPA type switches WPS on, as the counterpart of the WEP setter, which switches it
// off.
void set_security(const char* family, const char* type) {
  set(RadioKey(family, "secu_type"), type);
  set(RadioKey(family, "wps_enable"), "1");
}

int set_wpa_encryption(const char* log_name, const char* family, bool mirror, const char* value) {
  log_value(log_name, value);
  const char* target = wpa_target(value);
  if (target == nullptr) return rc::kInvalidValue;
  if (is(RadioKey(family, "secu_type"), target)) return rc::kSuccess;
  set_security(family, target);
  if (mirror && band_steering_on()) set_security("wlg", target);
  raise_changed();
  return rc::kSuccess;
}

// ---- Band steering ---------------------------------------------------------------

// On: the 5 GHz radios follow the 2.4 GHz one, in this order ...
constexpr const char* kSteeringFollow[][2] = {
    {"wifi_5g_onoff_sche", "wifi_2g_onoff_sche"}, {"wlg_preamble", "wla_preamble"},
    {"wlg_wlanstate", "wla_wlanstate"},           {"wlg_onoff", "wla_onoff"},
    {"wifi_5g_2_onoff_sche", "wifi_5g_onoff_sche"}, {"wlh_frag", "wlg_frag"},
    {"wlh_rts", "wlg_rts"},                       {"wlh_preamble", "wlg_preamble"},
    {"wlh_wlanstate", "wlg_wlanstate"},           {"wlh_onoff", "wlg_onoff"}};
// ... and the 5 GHz radio keeps its own identity in the temp mirrors while
// it carries the 2.4 GHz network.
constexpr const char* kSteeringIdentity[][2] = {
    {"wlg_temp_ssid", "wlg_ssid"},   {"wlg_temp_passphrase", "wlg_passphrase"}, {"wlg_temp_secu_type", "wlg_secu_type"},
    {"wlg_ssid", "wla_ssid"},        {"wlg_passphrase", "wla_passphrase"},      {"wlg_secu_type", "wla_secu_type"}};

constexpr const char* kEnterpriseSettings[] = {"en_secu_type", "wpa_gtk_rekey", "radius_ip", "radius_port",
                                               "radius_secret"};

constexpr const char* k5GSuffix = "-5G";

void steering_on() {
  set("enable_band_steering", "1");
  set("wl_tri_bandsteering", "1");
  set("wl_5g_bandsteering", "0");
  // The order matters: the "wlg" rows run first, so a later row such as "wlh_onoff" from
  // "wlg_onoff" passes on the 2.4 GHz value. "wlh_frag" and "wlh_rts" take the 5 GHz radio's own
  // values, since no row overwrites those.
  for (const auto& copy : kSteeringFollow) copy_key(copy[0], copy[1]);
  set("gbsd_msglevel", "0x000010f0");
  // The first three rows save the 5 GHz name, passphrase and security type in the temp keys, and
  // the last three replace them with the 2.4 GHz ones. In the reverse order the temp keys would
  // receive the 2.4 GHz identity.
  for (const auto& copy : kSteeringIdentity) copy_key(copy[0], copy[1]);
}

void steering_off() {
  for (const char* key : {"enable_band_steering", "wl_5g_bandsteering", "wl_tri_bandsteering"}) set(key, "0");
  // The 5 GHz network is named after the 2.4 GHz one; the name is cut so
  // that the suffix always fits and the two names differ.
  char ssid[kSsidMax + 1];
  // At most 32 - 3 = 29 characters of the name are kept: "Home" becomes "Home-5G", and a
  // 32-character name loses its last three. The cast is needed because "%.*s" takes its precision
  // as an int.
  std::snprintf(ssid, sizeof ssid, "%.*s%s", static_cast<int>(kSsidMax - std::strlen(k5GSuffix)),
                zeloNvramConfig_get("wla_ssid"), k5GSuffix);
  set("wlg_ssid", ssid);
  copy_key("wlg_passphrase", "wla_passphrase");
  copy_key("wlg_secu_type", "wla_secu_type");
  // The RADIUS and rekey settings are copied only for enterprise security; with other types the 5
  // GHz ones stay as they are.
  if (!is("wla_secu_type", "WPA-ENTERPRISE")) return;
  for (const char* setting : kEnterpriseSettings) copy_key(RadioKey("wlg", setting), RadioKey("wla", setting));
}

// ---- Advanced settings ----------------------------------------------------------

struct AdvancedStash {
  int coexistence = 0;
  int rts_24 = 0;
  int rts_5 = 0;
  int preamble_24 = 0;
  int preamble_5 = 0;
  int implicit_beamforming = 0;
  int mu_mimo = 0;
};
// Keeps its values between requests. The argument count, not the stash, tells sa_setWLANsettings
// whether a request was complete.
AdvancedStash g_advanced;
int advancedWirelessItems = 0;
// One for each advanced setter, including the two for transmit power that stash nothing. Adding or
// removing a setter means changing this number.
constexpr int kAdvancedItems = 9;
constexpr int kRtsMax = 2347;

// Counts the argument; a value other than one digit from 0 to high is
// refused.
int stash_digit(const char* log_name, const char* value, int high, int* slot) {
  log_value(log_name, value);
  // Counted before the check, so a refused value counts too, while its slot keeps the earlier
  // value.
  ++advancedWirelessItems;
  // The tests run from left to right, so an empty text is refused on value[0] before value[1] is
  // read. With high at 1, "2" and "10" are both refused.
  if (value[0] < '0' || value[0] > '0' + high || value[1] != '\0') return rc::kUnknownArgument;
  *slot = value[0] - '0';
  return rc::kSuccess;
}

int stash_rts(const char* log_name, const char* value, int* slot) {
  log_value(log_name, value);
  ++advancedWirelessItems;
  // Text that does not start with a number reads as 0 and is refused; 1 and 2347 are the accepted
  // ends.
  int n = std::atoi(value);
  if (n < 1 || n > kRtsMax) return rc::kUnknownArgument;
  *slot = n;
  return rc::kSuccess;
}

// Preamble code 0 automatic, 2 long; 1 leaves the setting as it is.
void set_preamble(const char* key, int code) {
  if (code == 0) set(key, "auto");
  else if (code == 2) set(key, "long");
}

}  // namespace

// ---- Switches ---------------------------------------------------------------

int sa_setWLANEnableOrDisable(const char* value) { return set_radio_switch("sa_setWLANEnableOrDisable", "wla", value); }
int sa_setWLAN5GEnableOrDisable(const char* value) {
  return set_radio_switch("sa_setWLAN5GEnableOrDisable", "wlg", value);
}
int sa_setWMMEnableOrDisable(const char* value) { return set_wmm("sa_setWMMEnableOrDisable", "wl_wme_2g", value); }
int sa_set5GWMMEnableOrDisable(const char* value) { return set_wmm("sa_set5GWMMEnableOrDisable", "wl_wme_5g", value); }

// ---- SSIDs ------------------------------------------------------------------

int sa_setWLANSSID(const char* value) { return set_ssid(kSsid24, value); }
// Every band number other than 2 is treated as band 1.
int sa_set5GWLANSSID(int band, const char* value) { return set_ssid(band == 2 ? kSsid5GBand2 : kSsid5GBand1, value); }
int sa_setWLANGSSID_5GOnly(const char* value) { return set_ssid(kSsid5GOnly, value); }
int sa_setWLANGSSID_5G1Only(const char* value) { return set_ssid(kSsid5G1Only, value); }

int sa_setWLANBroadcast(const char* value) {
  return set_broadcast("sa_setWLANBroadcast", "wla_temp_broadcast", "ssid_24G_bc", value);
}
int sa_set5GWLANBroadcast(const char* value) {
  return set_broadcast("sa_set5GWLANBroadcast", "wlg_temp_broadcast", "ssid_5G_bc", value);
}

// ---- Region, mode and channel --------------------------------------------------

int sa_setWLANRegion(const char* value) {
  log_value("sa_setWLANRegion", value);
  // With "sku_name" at "NA" the region is fixed: the value is answered as a success but not
  // stored.
  if (is("sku_name", "NA")) return rc::kSuccess;
  int number = region_number(value);
  // An empty setting reads as 0, a number no region has, so the first region sent is stored.
  if (number == std::atoi(zeloNvramConfig_get("wla_region"))) return rc::kSuccess;
  store_number("wla_region", number);
  raise_changed();
  return rc::kSuccessReported;
}

int sa_setWirelessMode(const char* value) {
  log_value("sa_setWirelessMode", value);
  // A speed found nowhere in the list is taken as "450Mbps", so "600Mbps" selects the stored mode
  // "300Mbps". A fragment such as "50Mbps" is found inside "450Mbps", passes this test and is then
  // refused by mode_of.
  if (stristr(kSupportedModes24, value) == nullptr) {
    dbg_print(3, "%s:%d\n", "sa_setWirelessMode", __LINE__);
    value = "450Mbps";
  }
  const char* mode = mode_of(kModes24, value);
  if (mode == nullptr) return rc::kInvalidValue;
  if (is("wla_mode", mode)) return rc::kSuccess;
  set("wla_mode", mode);
  raise_changed();
  return rc::kSuccess;
}

int sa_set5GWirelessMode(int band, const char* value) {
  log_value("sa_set5GWirelessMode", value);
  const char* mode_key = band == 2 ? "wlh_mode" : "wlg_mode";
  const char* mode = mode_of(kModes5G, value);
  if (mode == nullptr) return refuse_5g_mode(band);
  if (std::strcmp(mode, kModeGAndB) == 0) {
    // Returns before preset_g_and_b, which can also rewrite the 2.4 GHz mode.
    if (is(mode_key, kModeGAndB)) return rc::kSuccess;
    preset_g_and_b(mode_key, value);
  }
  // Choosing a mode for band 2 also moves that radio to 5 GHz.
  if (band == 2) set_if_differs("wlh_band", "5G");
  set_if_differs(mode_key, mode);
  return rc::kSuccess;
}

int sa_setChannel(const char* value) {
  log_value("sa_setChannel", value);
  char current[8];
  zeloNvramConfig_read("wla_channel", current, sizeof current);
  // "auto" is handled here while the live channel is a fixed one. With "0" stored it goes on as a
  // number, since atoi reads "auto" as 0.
  if (stristr(value, "auto") != nullptr && std::strcmp(current, "0") != 0) {
    set_auto_channel("wla", temp_setting_on() ? "wla_temp_channel" : "wla_channel");
    raise_changed();
    return rc::kSuccess;
  }
  // Compares with the live channel only; the temp mirror comes in through current_channel below.
  if (std::strcmp(current, value) == 0) return rc::kSuccess;
  int n = std::atoi(value);
  // kSuccess is 0, so any other status is a refusal and ends the call before a write.
  if (int r = check_channel_24(n)) return r;
  int cur = current_channel("wla");
  // With channel 1 set and "6" sent, n is 6 and both the live and the temp key become 6. "0" sent
  // over a fixed channel takes the automatic branch instead.
  if (n != cur && n >= 1) set_fixed_channel("wla", n);
  else if (n == 0 && cur != 0) set_auto_channel_both("wla");
  raise_changed();
  return rc::kSuccess;
}

int sa_set5GChannel_5GOnly(const char* value) {
  log_value("sa_set5GChannel_5GOnly", value);
  int cur = current_channel("wlg");
  int n = std::atoi(value);
  char list[256];
  values::getAvailableChannelList("5G1", list, sizeof list);
  // 0 and "Auto" always mean the automatic channel; any other channel must
  // be one whole entry of the list ("4" is not "44").
  if (n >= 1 && list_has_entry(list, value)) {
    if (n != cur) set_fixed_channel("wlg", n);
  } else if (n == 0) {
    // Nothing is written if the channel is automatic already.
    if (cur != 0) set_auto_channel_both("wlg");
  } else if (n != cur) {
    // Reached only for a channel outside the list that also differs from the current one; an
    // unlisted channel that is already set is accepted.
    dbg_print(3, "Error: invaild 5G channel , and channel = %d!!\n", n);
    return rc::kInvalidChannel;
  }
  raise_changed();
  return rc::kSuccess;
}

// ---- Security ----------------------------------------------------------------

int sa_setWPAPassphrase(const char* value) { return set_wpa_passphrase("sa_setWPAPassphrase", "wla", true, value); }
int sa_set5GWPAPassphrase(int band, const char* value) {
  return set_wpa_passphrase("sa_set5GWPAPassphrase", band == 2 ? "wlh" : "wlg", false, value);
}
int sa_setWPAEncryptionMode(const char* value) {
  return set_wpa_encryption("sa_setWPAEncryptionMode", "wla", true, value);
}
int sa_set5GWPAEncryptionMode(int band, const char* value) {
  return set_wpa_encryption("sa_set5GWPAEncryptionMode", band == 2 ? "wlh" : "wlg", false, value);
}

int sa_setWPSEnableOrDisable(const char* value) {
  log_value("sa_setWPSEnableOrDisable", value);
  bool on = false;
  // The value is only checked: a valid switch is answered as a success and nothing is stored.
  if (!parse_switch(value, &on)) return rc::kInvalidValue;
  dbg_print(3, "This project's WPS always enable!!\n");
  return rc::kSuccess;
}

int sa_setSmartConnectEnable(const char* value) {
  log_value("sa_setSmartConnectEnable", value);
  long v = std::strtol(value, nullptr, 10);
  // Copied before any change, so the "_pre" key holds the state that the request found.
  copy_key("enable_band_steering_pre", "enable_band_steering");
  // This test compares text, while v decides the direction: only the number 1 switches steering
  // on, and any other number or word switches it off.
  if (is("enable_band_steering", value)) {
    dbg_print(3, "no change\n");
    return rc::kSuccess;
  }
  if (v == 1) steering_on();
  else steering_off();
  raise_changed();
  // Among the setters here only this one saves by itself, after all the copied keys have been
  // written.
  zeloNvramConfig_save();
  return rc::kSuccess;
}

// ---- Advanced settings ----------------------------------------------------------

void sa_advancedWirelessBeginRequest() { advancedWirelessItems = 0; }

int sa_set2040MHzCoexistence(const char* value) {
  return stash_digit("sa_set2040MHzCoexistence", value, 1, &g_advanced.coexistence);
}
int sa_setCTSRTSThreshold(const char* value) { return stash_rts("sa_setCTSRTSThreshold", value, &g_advanced.rts_24); }
int sa_set5GCTSRTSThreshold(const char* value) {
  return stash_rts("sa_set5GCTSRTSThreshold", value, &g_advanced.rts_5);
}
int sa_setPreambleMode(const char* value) {
  return stash_digit("sa_setPreambleMode", value, 2, &g_advanced.preamble_24);
}
int sa_set5GPreambleMode(const char* value) {
  return stash_digit("sa_set5GPreambleMode", value, 2, &g_advanced.preamble_5);
}
// Counts as one of the expected arguments, but the value is neither checked nor kept.
int sa_setTransmitPower(const char* value) {
  log_value("sa_setTransmitPower", value);
  ++advancedWirelessItems;
  return rc::kSuccess;
}
int sa_set5GTransmitPower(const char* value) {
  log_value("sa_set5GTransmitPower", value);
  ++advancedWirelessItems;
  return rc::kSuccess;
}
int sa_setImplicitBeamforming(const char* value) {
  return stash_digit("sa_setImplicitBeamforming", value, 1, &g_advanced.implicit_beamforming);
}
int sa_setMultiUserMIMO(const char* value) {
  return stash_digit("sa_setMultiUserMIMO", value, 1, &g_advanced.mu_mimo);
}

int sa_setWLANsettings(int) {
  dbg_print(3, "%s()\n", "sa_setWLANsettings");
  // Too few or too many arguments are refused before the first write, so an incomplete request
  // cannot store values left in the stash by an earlier one.
  if (advancedWirelessItems != kAdvancedItems) return rc::kUnknownArgument;
  store_number("wl0_obss_coex", g_advanced.coexistence);
  store_number("wla_rts", g_advanced.rts_24);
  store_number("wlg_rts", g_advanced.rts_5);
  set_preamble("wla_preamble", g_advanced.preamble_24);
  set_preamble("wlg_preamble", g_advanced.preamble_5);
  store_number("enable_implicit_beamforming", g_advanced.implicit_beamforming);
  store_number("enable_mu_mimo", g_advanced.mu_mimo);
  return rc::kSuccess;
}

// ---- Open security ----------------------------------------------------------------

void sa_applyOpenSecurity(int action) {
  // The parameter has the same name as the namespace. This compiles because a name before "::" is
  // looked up among namespaces and types only, not variables.
  if (action != action::SetWLANNoSecurity && action != action::Set5GWLANNoSecurity &&
      action != action::Set5G1WLANNoSecurity)
    return;
  bool radio_24 = action == action::SetWLANNoSecurity;
  dbg_print(3, "%s()\n", radio_24 ? "sa_setWLANNoSecurity" : "sa_set5GWLANNoSecurity");
  if (radio_24) {
    set("wla_secu_type", "None");
    set("wla_wps_enable", "1");
  }
  // A 2.4 GHz request reaches the 5 GHz keys only while band steering is on; a 5 GHz request
  // leaves the 2.4 GHz keys alone.
  if (!radio_24 || band_steering_on()) {
    set("wlg_secu_type", "None");
    set("wlg_wps_enable", "1");
  }
  // Raised for each of the three actions, without comparing the old settings with the new ones.
  raise_changed();
}
