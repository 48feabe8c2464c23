/*
 * Answers the wireless, guest network, QoS and language tags by reading store keys and turning the
 * stored words into the reported texts. The handlers are thin: many just choose a radio prefix or
 * key and pass it to a put_ helper in the unnamed namespace, which does the lookup and writes
 * value. Many get5G1 handlers forward to a 5 GHz counterpart, so both names give the same answer.
 * With band steering on, several 5 GHz handlers read the 2.4 GHz key instead. Some helpers write
 * nothing for a stored word they do not know, and value then keeps what the caller put there.
 */
#include "wireless_values.h"

#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "api/languages.h"
#include "common/nvram.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

// Starts at the first server. ntpserverIndex reports 2 to 4 as they are and anything else as 1.
int ntp_server_index = 1;

namespace values {

namespace {

// Longest name reported by wlan_ssid and get5GSSID; the count is taken before quotes are escaped.
constexpr std::size_t kSsidChars = 32;
// Limit for wlan_5G_ssid and the guest names, also counted before escaping.
constexpr std::size_t kLongSsidChars = 63;
constexpr std::size_t kModeChars = 63;

// Radio key prefixes.
constexpr const char* k24 = "wla";
// Prefix of the 5 GHz keys, used by the get5G and get5G1 handlers alike.
constexpr const char* k5 = "wlg";

// While this holds, the 5 GHz name and security handlers that check it answer from the wla keys,
// so both bands report the same network.
bool steering() { return zeloNvramConfig_match("enable_band_steering", "1"); }

// "<prefix>_<name>", e.g. "wla_ssid".
const char* radio_key(const char* prefix, const char* name) {
  // One static buffer shared by all calls, so each call overwrites the previous key name. The
  // returned pointer is the one key() gives, not this buffer.
  static char text[64];
  std::snprintf(text, sizeof text, "%s_%s", prefix, name);
  return key(text);
}

// A guest key: the main key with "_2" appended.
const char* guest_key(const char* prefix, const char* name) {
  char main_name[64], text[72];
  std::snprintf(main_name, sizeof main_name, "%s_%s", prefix, name);
  // With "wla" and "ssid" this gives "wla_ssid" and then "wla_ssid_2".
  std::snprintf(text, sizeof text, "%s_%d", main_name, 2);
  return key(text);
}

// Both arguments must be non-null, which key() ensures by returning "". Callers look up both texts
// before choosing, so the first pointer has to stay readable across the second lookup.
const char* first_non_empty(const char* a, const char* b) { return a[0] ? a : b; }

bool equals_any_case(const char* text, const char* word) { return stricmp(text, word) == 0; }

// Maps a stored type to its reported name, ignoring case. The result is a literal, so it stays
// valid whatever happens to the store. "WEP", an unset key and unknown words all give "None".
const char* security_name(const char* type) {
  if (equals_any_case(type, "WPA2-PSK")) return "WPA2-PSK";
  if (equals_any_case(type, "WPA-AUTO-PSK")) return "WPA-PSK/WPA2-PSK";
  if (equals_any_case(type, "WPA-PSK")) return "WPA-PSK";
  return "None";
}

// WEP has to be tested first, because security_name would report it as "None".
const char* basic_encryption(const char* type) { return equals_any_case(type, "WEP") ? "WEP" : security_name(type); }

// Exact case is required here, while security_name accepts any case.
bool is_wpa_type(const char* type) {
  return std::strcmp(type, "WPA2-PSK") == 0 || std::strcmp(type, "WPA-PSK") == 0 ||
         std::strcmp(type, "WPA-AUTO-PSK") == 0;
}

void put_wep_key(char* value, const char* prefix) {
  char name[16];
  std::snprintf(name, sizeof name, "%s_defaKey", prefix);
  // The stored index counts from 0 and the key names from 1: "wla_defaKey" = "0" selects
  // "wla_key1". The sum is done in long long because key_number can return INT_MAX, and adding 1
  // would overflow a 32-bit long.
  long long index = static_cast<long long>(key_number(name)) + 1;
  char key_name[40];
  std::snprintf(key_name, sizeof key_name, "%s_key%lld", prefix, index);
  put_key(value, key_name);
}

// Chooses by the radio's security type: WEP gives the selected WEP key and the WPA types give the
// passphrase. For any other type, such as an open network, value is left as it was.
void put_passphrase(char* value, const char* prefix) {
  const char* type = radio_key(prefix, "secu_type");
  if (std::strcmp(type, "WEP") == 0)
    put_wep_key(value, prefix);
  else if (is_wpa_type(type))
    put(value, radio_key(prefix, "passphrase"));
}

void put_enabled(char* value, const char* prefix) { put_flag(value, equals_any_case(radio_key(prefix, "wlanstate"), "Enable")); }

void put_link_status(char* value, const char* prefix) {
  put(value, equals_any_case(radio_key(prefix, "wlanstate"), "Enable") ? "Up" : "Disabled");
}

// Reports channel 0 as "Auto"; key_number also returns 0 for an unset or non-numeric key, so those
// read as "Auto" too. With two_digits, channel 6 becomes "06" and 11 stays "11".
void put_channel_number(char* value, const char* prefix, bool two_digits) {
  char name[16];
  std::snprintf(name, sizeof name, "%s_channel", prefix);
  long channel = key_number(name);
  if (channel == 0)
    put(value, "Auto");
  else
    putf(value, two_digits ? "%02d" : "%d", static_cast<int>(channel));
}

// Translates the stored word regardless of case; a word outside these three leaves value
// unchanged.
void put_auth_type(char* value, const char* prefix) {
  const char* type = radio_key(prefix, "auth_type");
  if (equals_any_case(type, "opensystem"))
    put(value, "Open");
  else if (equals_any_case(type, "sharedkey"))
    put(value, "Shared");
  else if (equals_any_case(type, "automatic"))
    put(value, "Automatic");
}

// Turns the stored mode into the reported rate. The 2.4 GHz branch always writes, with "600Mbps"
// for every mode it does not name, an unset one included. The 5 GHz branch writes only for the
// four modes it names.
void put_mode(char* value, const char* prefix, bool five_ghz) {
  char mode[kModeChars + 1];
  // Works on a local copy of at most kModeChars characters, so the comparisons below do not depend
  // on the store's own text.
  copy_text(mode, sizeof mode, radio_key(prefix, "mode"));
  std::string_view m(mode);
  if (!five_ghz) {
    put(value, m == "g and b" ? "54Mbps" : m == "145Mbps" ? "289Mbps" : "600Mbps");
    return;
  }
  if (m == "g and b")
    put(value, "g &amp; b");
  else if (m == "145Mbps")
    put(value, "289Mbps");
  else if (m == "300Mbps")
    put(value, "600Mbps");
  else if (m == "HT80")
    put(value, "1300Mbps");
}

void put_guest_enabled(char* value, const char* prefix) {
  // The temp_ key takes precedence when it has text; otherwise the permanent setting is reported.
  put(value, first_non_empty(guest_key(prefix, "temp_sec_profile_enable"), guest_key(prefix, "sec_profile_enable")));
}

void put_guest_ssid(char* value, const char* prefix) {
  put_quoted(value, first_non_empty(guest_key(prefix, "temp_ssid"), guest_key(prefix, "ssid")), kLongSsidChars);
}

// Takes the type as text so that the caller decides which key it comes from. WEP is split by the
// length key: "1" gives "WEP64" and "2" gives "WEP128", while another length writes nothing. Types
// other than these two are passed on as stored.
void put_guest_security(char* value, const char* type, const char* wep_length) {
  if (std::strcmp(type, "WPA-AUTO-PSK") == 0) {
    put(value, "WPA-PSK/WPA2-PSK");
  } else if (std::strcmp(type, "WEP") == 0) {
    if (std::strcmp(wep_length, "1") == 0) put(value, "WEP64");
    if (std::strcmp(wep_length, "2") == 0) put(value, "WEP128");
  } else {
    put(value, type);
  }
}

// Guest key of a radio, by the security type in type.
void put_guest_key(char* value, const char* type, const char* prefix) {
  // The type is a parameter because the 5 GHz caller picks it according to band steering, whereas
  // the key text comes from prefix. WEP guests use key1 without an index lookup.
  if (std::strcmp(type, "WEP") == 0)
    put(value, guest_key(prefix, "key1"));
  else if (is_wpa_type(type))
    put(value, guest_key(prefix, "passphrase"));
}

// Returns null for codes without a name, which put_region checks before writing. An unset region
// key reads as 0 and so gives "United States".
const char* region_name(long code) {
  switch (code) {
    case 0:
    case 11: return "United States";
    case 1: return "Africa";
    case 2: return "Asia";
    case 3: return "Australia";
    case 4: return "Canada";
    case 5: return "Europe";
    case 6:
    case 19: return "Israel";
    case 7: return "Japan";
    case 8: return "Korea";
    case 9: return "Mexico";
    case 10: return "South America";
    case 12: return "Middle East (Algeria/Syria/Yemen)";
    case 14: return "Russia";
    case 16: return "China";
    case 17: return "India";
    case 18: return "Malaysia";
    case 20: return "Middle East (Turkey/Egypt/Tunisia/Kuwait)";
    case 21: return "Middle East (Saudi Arabia)";
    case 22: return "Middle East (United Arab Emirates)";
    case 23: return "Singapore";
    case 24: return "Taiwan";
    default: return nullptr;
  }
}

void put_region(char* value) {
  if (const char* name = region_name(key_number("wla_region"))) put(value, name);
}

// Channel groups of the 5 GHz lists.
constexpr std::string_view kL = "36,40,44,48";
constexpr std::string_view kM = "52,56,60,64";
constexpr std::string_view kU5 = "149,153,157,161,165";
constexpr std::string_view kU4 = "149,153,157,161";
// The kD groups are channels between 100 and 140, offered in region 11 only with its DFS key set
// and in regions 5 and 7 likewise.
constexpr std::string_view kD11 = "100,104,108,112,116,120,124,128,132,136,140";
constexpr std::string_view kD10 = "100,104,108,112,116,120,124,128,132,136";
constexpr std::string_view kD8 = "100,104,108,112,116,120,124,128";
constexpr std::string_view kD5 = "100,104,108,112,116";
// Leaves out 120, 124 and 128, the channels around 5600 to 5650 MHz where weather radar works.
constexpr std::string_view kD8B = "100,104,108,112,116,132,136,140";
constexpr std::string_view kAuto = "Auto";

using Groups = std::initializer_list<std::string_view>;

enum class Mode { k145, k300, kHT80, kHT160, kOther };

// Exact match; an unset or unlisted mode becomes kOther, for which no 5 GHz list is produced.
Mode mode_of(const char* text) {
  std::string_view m(text);
  if (m == "145Mbps") return Mode::k145;
  if (m == "300Mbps") return Mode::k300;
  if (m == "HT80") return Mode::kHT80;
  if (m == "HT160") return Mode::kHT160;
  return Mode::kOther;
}

// Joins the groups with commas: kL (11 characters) and kU4 (15) give
// "36,40,44,48,149,153,157,161", 27 characters. size must be at least 1, because the NUL is
// written before anything is checked.
void join(Groups groups, char* out, std::size_t size) {
  std::size_t used = 0;
  out[0] = '\0';
  for (std::string_view g : groups) {
    int n = std::snprintf(out + used, size - used, "%s%.*s", used ? "," : "", static_cast<int>(g.size()), g.data());
    // No room for the whole group: snprintf has kept the text terminated, but the last group may
    // be cut short.
    if (n < 0 || static_cast<std::size_t>(n) >= size - used) return;
    used += static_cast<std::size_t>(n);
  }
}

// One row of the region table: the lists for 145Mbps, 300Mbps, HT80, HT160.
void pick(Mode mode, Groups m145, Groups m300, Groups ht80, Groups ht160, char* out, std::size_t size) {
  switch (mode) {
    case Mode::k145: join(m145, out, size); break;
    case Mode::k300: join(m300, out, size); break;
    case Mode::kHT80: join(ht80, out, size); break;
    case Mode::kHT160: join(ht160, out, size); break;
    case Mode::kOther: out[0] = '\0'; break;
  }
}

// Each regulatory domain has its own key, so the caller passes the name.
bool dfs_on(const char* name) { return zeloNvramConfig_match(name, "1"); }

void five_ghz_channels(bool band_5g1, long region, Mode mode, char* out, std::size_t size) {
  out[0] = '\0';
  // HT160 is offered on the 5G1 band only. Because of this return, the HT160 lists in the rows for
  // the other band are never picked.
  if (mode == Mode::kOther || (!band_5g1 && mode == Mode::kHT160)) return;
  switch (region) {
    case 11:
      // With DFS on, region 11 gets its own lists, which differ by band. With it off, control
      // falls through to the row shared with regions such as 2 and 4.
      if (dfs_on("fcc_dfs_ch_enable")) {
        if (band_5g1)
          pick(mode, {kAuto, kL, kM, kD8B, kU5}, {kAuto, kL, kM, kD5, kU4}, {kL, kM, kD5, kU4}, {kL, kM, kD5, kU4}, out,
               size);
        else
          pick(mode, {kL, kM, kD8B, kU5}, {kL, kM, kD10, kU4}, {kL, kM, kD8, kU4}, {}, out, size);
        return;
      }
      [[fallthrough]];
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
    case 17:
    case 18:
    case 21:
    case 23: pick(mode, {kL, kU5}, {kL, kU4}, {kL, kU4}, {kL, kU5}, out, size); return;
    case 8: pick(mode, {kL, kU4}, {kL, kU4}, {kL, kU4}, {kL, kU5}, out, size); return;
    case 5:
      // The bands differ only in the 145Mbps list: kD11 for 5G1 and kD8B for the other.
      if (dfs_on("ce_dfs_ch_enable")) {
        if (band_5g1)
          pick(mode, {kL, kM, kD11}, {kL, kM, kD10}, {kL, kM, kD8}, {kL, kM, kD8}, out, size);
        else
          pick(mode, {kL, kM, kD8B}, {kL, kM, kD10}, {kL, kM, kD8}, {kL, kM, kD8}, out, size);
        return;
      }
      pick(mode, {kL}, {kL}, {kL}, {kL}, out, size);
      return;
    case 7:
      if (dfs_on("telec_dfs_ch_enable"))
        pick(mode, {kL, kM, kD11}, {kL, kM, kD10}, {kL, kM, kD8}, {kL, kM, kD8}, out, size);
      else
        pick(mode, {kL}, {kL}, {kL}, {kL}, out, size);
      return;
    case 6:
      if (dfs_on("telec_dfs_ch_enable"))
        pick(mode, {kL, kM}, {kL, kM}, {kL, kM}, {kL, kM}, out, size);
      else
        pick(mode, {kL}, {kL}, {kL}, {kL}, out, size);
      return;
    case 1:
    case 14:
    case 20:
    case 22: pick(mode, {kL}, {kL}, {kL}, {kL}, out, size); return;
    case 16:
    case 19: pick(mode, {kU5}, {kU4}, {kU4}, {kU4}, out, size); return;
    case 24: pick(mode, {"56,60,64", kU5}, {"60,64", kU4}, {kU4}, {kU4}, out, size); return;
    // A region without a row keeps the empty text set at the top.
    default: return;
  }
}

void put_channel_list(char* value, const char* band) {
  // The longest list built above is "Auto" with kL, kM, kD8B and kU5, 80 characters with commas,
  // so nothing is cut here.
  char list[512];
  getAvailableChannelList(band, list, sizeof list);
  put(value, list);
}

constexpr std::size_t kLanguageListMax = 255;

}  // namespace

// Writes the comma-separated channels of one band for the stored region. A null or unknown band
// gives "Null", while a known 5 GHz band without a list for its region or mode gives empty text.
void getAvailableChannelList(const char* band, char* out, std::size_t size) {
  dbg_print(3, "%s:%d\n", "getAvailableChannelList", __LINE__);
  // Must come before out[0] is written, since a buffer of size 0 has no room even for the NUL.
  if (size == 0) return;
  out[0] = '\0';
  long region = key_number("wla_region");
  std::string_view b(band ? band : "");
  if (b == "2.4G") {
    // These regions stop at channel 11; all others, an unset region among them, get 13.
    bool eleven = region == 4 || region == 9 || region == 11 || region == 24;
    copy_text(out, size, eleven ? "Auto,1,2,3,4,5,6,7,8,9,10,11" : "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13");
  } else if (b == "5G1") {
    five_ghz_channels(true, region, mode_of(key("wlg_mode")), out, size);
  } else if (b == "5G") {
    five_ghz_channels(false, region, mode_of(key("wlh_mode")), out, size);
  } else {
    copy_text(out, size, "Null");
  }
}

PLIND_VALUE_HANDLER(wlan_enabed) {
  put_enabled(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G_enabed) {
  put_enabled(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(getIs5GEnabled) { return wlan_5G_enabed(argc, args, value); }
PLIND_VALUE_HANDLER(getIs5G1Enabled) { return wlan_5G_enabed(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_llinkstatus) {
  put_link_status(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(get5GStatus) {
  put_link_status(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(get5G1Status) { return get5GStatus(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_broardcast) {
  // The flag is on only when the key holds this one word, so an unset key reports "0".
  put_flag(value, equals_any_case(key("wla_temp_broadcast"), "ssid_24G_bc"));
  return 0;
}
PLIND_VALUE_HANDLER(get5GSSIDBroadcast) {
  put_flag(value, equals_any_case(key("wlg_temp_broadcast"), "ssid_5G_bc"));
  return 0;
}
PLIND_VALUE_HANDLER(get5G1SSIDBroadcast) { return get5GSSIDBroadcast(argc, args, value); }

PLIND_VALUE_HANDLER(getIsSmartConnectEnabled) {
  put_flag(value, steering());
  return 0;
}

PLIND_VALUE_HANDLER(getIsSmartConnectSupported) {
  router::Path path("/usr/sbin/gbsd");
  struct stat st {};
  // Support is judged by whether the program file exists under the router root, not by whether it
  // is running.
  put_flag(value, path.ok() && ::stat(path, &st) == 0);
  return 0;
}

PLIND_VALUE_HANDLER(wlan_ssid) {
  put_quoted(value, key("wla_ssid"), kSsidChars);
  return 0;
}
PLIND_VALUE_HANDLER(get5GSSID) {
  // Under steering the 5 GHz name is the 2.4 GHz one; wlan_5G_ssid, by contrast, always reads the
  // wlg key.
  put_quoted(value, key(steering() ? "wla_ssid" : "wlg_ssid"), kSsidChars);
  return 0;
}
PLIND_VALUE_HANDLER(get5G1SSID) { return get5GSSID(argc, args, value); }
PLIND_VALUE_HANDLER(wlan_5G_ssid) {
  put_quoted(value, key("wlg_ssid"), kLongSsidChars);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G1_ssid) { return wlan_5G_ssid(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_channel) {
  put_channel_number(value, k24, true);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G_channel) {
  put_channel_number(value, k5, false);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G1_channel) { return wlan_5G_channel(argc, args, value); }
PLIND_VALUE_HANDLER(get5GChannel) { return wlan_5G_channel(argc, args, value); }
PLIND_VALUE_HANDLER(get5G1Channel) { return wlan_5G_channel(argc, args, value); }
PLIND_VALUE_HANDLER(wlan_5Gband_channel) {
  // The raw stored text: a stored "0" stays "0" here, where wlan_5G_channel reports "Auto".
  put_key(value, "wlg_channel");
  return 0;
}

PLIND_VALUE_HANDLER(wlan_region) {
  put_region(value);
  return 0;
}
PLIND_VALUE_HANDLER(get5GRegion) { return wlan_region(argc, args, value); }

PLIND_VALUE_HANDLER(getAvailableChannel) {
  put_channel_list(value, "2.4G");
  return 0;
}
PLIND_VALUE_HANDLER(get5GAvailableChannel) {
  put_channel_list(value, "5G");
  return 0;
}
PLIND_VALUE_HANDLER(get5G1AvailableChannel) {
  put_channel_list(value, "5G1");
  return 0;
}

PLIND_VALUE_HANDLER(wlan_wireless_mode) {
  put_mode(value, k24, false);
  return 0;
}
PLIND_VALUE_HANDLER(get5GWirelessMode) {
  put_mode(value, k5, true);
  return 0;
}
PLIND_VALUE_HANDLER(get5G1WirelessMode) { return get5GWirelessMode(argc, args, value); }

PLIND_VALUE_HANDLER(getSupportMode) {
  put(value, "54Mbps,217Mbps,450Mbps");
  return 0;
}
PLIND_VALUE_HANDLER(get5GSupportMode) {
  put(value, "289Mbps,600Mbps,1300Mbps");
  return 0;
}
PLIND_VALUE_HANDLER(get5G1SupportMode) { return get5GSupportMode(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_basencryp) {
  put(value, basic_encryption(key("wla_secu_type")));
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G_basencryp) {
  put(value, basic_encryption(key("wlg_secu_type")));
  return 0;
}
PLIND_VALUE_HANDLER(get5GBasicEncryptionModes) {
  put(value, basic_encryption(key(steering() ? "wla_secu_type" : "wlg_secu_type")));
  return 0;
}
PLIND_VALUE_HANDLER(get5G1BasicEncryptionModes) { return get5GBasicEncryptionModes(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_WPAencry) {
  put(value, security_name(key("wla_secu_type")));
  return 0;
}
PLIND_VALUE_HANDLER(get5GWPAEncryptionModes) {
  put(value, security_name(key(steering() ? "wla_secu_type" : "wlg_secu_type")));
  return 0;
}
PLIND_VALUE_HANDLER(get5G1WPAEncryptionModes) { return get5GWPAEncryptionModes(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_wep_authtype) {
  put_auth_type(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(get5GWEPAuthType) {
  put_auth_type(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(get5G1WEPAuthType) { return get5GWEPAuthType(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_wepkey) {
  put_wep_key(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(get5GWEPKey) {
  put_wep_key(value, k5);
  return 0;
}

PLIND_VALUE_HANDLER(wlan_passphrase) {
  put_passphrase(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_5G_passphrase) {
  put_passphrase(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(wlan_wpa_passphrase) {
  put_key(value, "wla_passphrase");
  return 0;
}
PLIND_VALUE_HANDLER(wlan_wep_passphrase) {
  put_key(value, "wla_temp_passphrase");
  return 0;
}
PLIND_VALUE_HANDLER(get5GWPAPassphrase) {
  put_key(value, "wlg_passphrase");
  return 0;
}
PLIND_VALUE_HANDLER(get5G1WPAPassphrase) { return get5GWPAPassphrase(argc, args, value); }
PLIND_VALUE_HANDLER(get5GWEPPassphrase) {
  put_key(value, "wlg_temp_passphrase");
  return 0;
}

PLIND_VALUE_HANDLER(wlan_macaddr) {
  // The LAN address serves for the 2.4 GHz and both 5 GHz tags; "00:1a:2b:3c:4d:5e" is reported as
  // "001A2B3C4D5E".
  put_mac_plain(value, key("lan_hwaddr"));
  return 0;
}
PLIND_VALUE_HANDLER(get5GWLANMACAddress) { return wlan_macaddr(argc, args, value); }
PLIND_VALUE_HANDLER(get5G1WLANMACAddress) { return wlan_macaddr(argc, args, value); }

PLIND_VALUE_HANDLER(wlan_wps_enable) {
  put(value, "1");
  return 0;
}

PLIND_VALUE_HANDLER(wlan_wps_status) {
  struct Status {
    std::string_view stored;
    const char* reported;
  };
  // Several stored states share one reported code, for example "5", "6" and "7" all give "1". The
  // match is on the exact text, so a status outside the table writes nothing.
  static constexpr std::array<Status, 9> kStatuses{{{"0", "3"},
                                                    {"1", "1"},
                                                    {"5", "1"},
                                                    {"6", "1"},
                                                    {"7", "1"},
                                                    {"2", "0"},
                                                    {"3", "2"},
                                                    {"4", "2"},
                                                    {"8", "2"}}};
  std::string_view status(key("wps_status"));
  for (const auto& s : kStatuses)
    if (s.stored == status) {
      put(value, s.reported);
      break;
    }
  return 0;
}

PLIND_VALUE_HANDLER(wlan_wps_new_mac) {
  // The station's MAC is written only in state "2", the state wlan_wps_status reports as "0";
  // otherwise value is left alone.
  if (zeloNvramConfig_match("wps_status", "2")) put_key(value, "wps_sta_mac");
  return 0;
}

PLIND_VALUE_HANDLER(getGuestAccessEnabled) {
  put_guest_enabled(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(get5GGUESTACCESSEnabled) {
  put_guest_enabled(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(get5G1GUESTACCESSEnabled) { return get5GGUESTACCESSEnabled(argc, args, value); }

PLIND_VALUE_HANDLER(wlanProfileSsid) {
  put_guest_ssid(value, k24);
  return 0;
}
PLIND_VALUE_HANDLER(wlan5GProfileSsid) {
  put_guest_ssid(value, k5);
  return 0;
}
PLIND_VALUE_HANDLER(wlan5G1ProfileSsid) { return wlan5GProfileSsid(argc, args, value); }

PLIND_VALUE_HANDLER(wlanSecurityMode) {
  put_guest_security(value, first_non_empty(key("wla_temp_secu_type_2"), key("wla_secu_type_2")),
                     key("wla_wep_length_2"));
  return 0;
}
PLIND_VALUE_HANDLER(wlan5GSecurityMode) {
  const char* type =
      steering() ? key("wla_secu_type_2") : first_non_empty(key("wlg_temp_secu_type_2"), key("wlg_secu_type_2"));
  put_guest_security(value, type, key("wlg_wep_length_2"));
  return 0;
}
PLIND_VALUE_HANDLER(wlan5G1SecurityMode) { return wlan5GSecurityMode(argc, args, value); }

PLIND_VALUE_HANDLER(wlanProfileKey) {
  put_guest_key(value, key("wla_secu_type_2"), k24);
  return 0;
}
PLIND_VALUE_HANDLER(wlan5GProfileKey) {
  put_guest_key(value, key(steering() ? "wla_secu_type_2" : "wlg_secu_type_2"), k5);
  return 0;
}
PLIND_VALUE_HANDLER(wlan5G1ProfileKey) { return wlan5GProfileKey(argc, args, value); }

PLIND_VALUE_HANDLER(wlanGuestUserSetSchedule) {
  const char* name = nullptr;
  // argc is tested first because args[0] may be read only when an argument was passed. With no
  // argument or another band, name stays null and the answer is "0".
  if (argc >= 1 && std::strcmp(args[0], "2G") == 0) name = "wifi_2g_guest_user_set_sche";
  if (argc >= 1 && std::strcmp(args[0], "5G") == 0) name = "wifi_5g_guest_user_set_sche";
  unsigned long long seconds = name ? std::strtoull(key(name), nullptr, 10) : 0;
  putf(value, "%llu", seconds);
  return 0;
}

PLIND_VALUE_HANDLER(getSupportFeatureList) {
  put(value, "1");
  return 0;
}

PLIND_VALUE_HANDLER(getQoSEnableStatus) {
  put_flag(value, zeloNvramConfig_match("qos_enable", "1"));
  return 0;
}

PLIND_VALUE_HANDLER(getBWCtrlEnableStatus) {
  put_flag(value, zeloNvramConfig_match("qos_bw_enable", "1"));
  return 0;
}

PLIND_VALUE_HANDLER(getBWCtrlOption) {
  put(value, zeloNvramConfig_match("qos_bw_set_sel", "1") ? "UplinkBandwidth" : "AutoBandwidth");
  return 0;
}

PLIND_VALUE_HANDLER(getUplinkBandwidth) {
  // Selection "2" has no fixed uplink figure to report, so the stored bandwidth is not read.
  if (zeloNvramConfig_match("qos_bw_set_sel", "2")) {
    put(value, "0");
    return 0;
  }
  unsigned long long bits = std::strtoull(key("qos_bw_uplink"), nullptr, 10);
  // Divides by a million and prints six decimals: a stored 2500000 becomes "2.500000". An unset
  // key gives "0.000000".
  putf(value, "%f", static_cast<double>(bits) / 1000000.0);
  return 0;
}

PLIND_VALUE_HANDLER(getRemoteManagementEnable) {
  long enabled = key_number("http_rmenable");
  // Writes the stored text itself when it reads as 0 or 1; any other number, such as 2, is
  // reported as "0".
  put(value, enabled == 0 || enabled == 1 ? key("http_rmenable") : "0");
  return 0;
}

PLIND_VALUE_HANDLER(ntpserverIndex) {
  // Limits the suffix to 1 to 4, so an out-of-range index still yields a valid name.
  int index = ntp_server_index >= 2 && ntp_server_index <= 4 ? ntp_server_index : 1;
  putf(value, "NewNTPServer%d", index);
  return 0;
}

PLIND_VALUE_HANDLER(getGUILanguage) {
  char name[32];
  copy_text(name, sizeof name, key("gui_region"));
  std::string_view wanted(name);
  // The store uses two short names that differ from the table's; they are mapped first so that the
  // exact comparison below can find them. A name missing from s_Language writes nothing.
  if (wanted == "Chinese") wanted = "SimplifiedChinese";
  if (wanted == "TChinese") wanted = "TraditionalChinese";
  for (const auto& lang : s_Language)
    if (wanted == lang.name) {
      put(value, lang.code);
      break;
    }
  return 0;
}

PLIND_VALUE_HANDLER(getSupportLanguages) {
  char text[1025];
  copy_text(text, sizeof text, key("supported_languages"));
  char list[kLanguageListMax + 1] = "";
  std::size_t used = 0;
  for (const auto& lang : s_Language) {
    // The table holds literals, so each name is NUL-terminated.
    if (stristr(text, lang.name.data()) == nullptr) continue;
    // Stops when at most three characters are left, for example at used = 252, too few for a comma
    // and a three-letter code.
    if (kLanguageListMax - used <= 3) {
      dbg_print(3, "%s:%d The maximum string length is 256 chars\n", "getSupportLanguages", __LINE__);
      break;
    }
    int n = std::snprintf(list + used, sizeof list - used, "%s%.*s", used ? "," : "", static_cast<int>(lang.code.size()),
                          lang.code.data());
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof list - used) break;
    // Advanced only after a complete write, so used always equals the length of the list so far.
    used += static_cast<std::size_t>(n);
  }
  put(value, list);
  return 0;
}

}  // namespace values
