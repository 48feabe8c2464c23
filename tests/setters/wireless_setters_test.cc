// Setters of the main wireless networks, through the engine as a client
// reaches them, and the WEP key derivation.
#include <gtest/gtest.h>

#include <string>

#include "log.h"
#include "setters_test_support.h"
#include "vocabulary.h"
#include "wireless_rows.h"
#include "wireless_security.h"
#include "wireless_setters.h"

namespace {

using namespace setters_test;
constexpr int kWlan = kServiceWLANConfiguration;

// Fixture with a complete set of radio settings. The tests send single arguments through the
// engine and compare the result code, the NVRAM keys and applyFlags. Key prefixes name the radio:
// wla is 2.4 GHz, wlg is 5 GHz and wlh the second 5 GHz radio, which shares some of the wlg keys.
class Wireless : public SetterRouter {
 protected:
  Wireless() {
    // The list type is written out because nested braces alone give the compiler nothing to deduce
    // it from. The two WEP lengths differ so that a key derived with the wrong radio's length
    // shows, and wlg_passphrase is left unset so that an unwanted mirror copy shows.
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"wla_ssid", "Home"},         {"wlg_ssid", "Home-5G"},     {"wlh_ssid", "Home-5G1"},
             {"wla_ssid_2", "Guest"},      {"wlg_ssid_2", "Guest-5G"},  {"wla_region", "5"},
             {"wla_channel", "6"},         {"wlg_channel", "36"},       {"wla_mode", "300Mbps"},
             {"wlg_mode", "HT80"},         {"wlh_mode", "HT80"},        {"wlh_band", "5G"},
             {"wla_wlanstate", "Enable"},  {"wlg_wlanstate", "Enable"}, {"wla_secu_type", "WPA2-PSK"},
             {"wlg_secu_type", "WPA2-PSK"}, {"wla_passphrase", "oldpass1"}, {"enable_band_steering", "0"},
             {"wla_wep_length", "2"},      {"wlg_wep_length", "1"}})
      zeloNvramConfig_set(k, v);
  }
};

// Which keys each band's form of a keyword writes.
TEST_F(Wireless, EachBandWritesItsOwnKeys) {
  // One request with a single argument, the key it must write, and a key that must not move.
  struct Case {
    int action;
    const char* keyword;
    const char* value;
    const char* key;
    const char* stored;
    const char* untouched;  // a key of another radio that stays as it was
  };
  // The second 5 GHz radio has its own SSID, passphrase, security type and mode under wlh, but its
  // enable switch and channel are those of wlg. The rows build on each other, since NVRAM is not
  // reset between them.
  const Case cases[] = {
      {action::SetEnable, "NewEnable", "0", "wla_wlanstate", "Disable", "wlg_wlanstate"},
      {action::Set5GEnable, "NewEnable", "0", "wlg_wlanstate", "Disable", "wla_wlanstate"},
      {action::Set5G1Enable, "NewEnable", "0", "wlg_wlanstate", "Disable", "wla_wlanstate"},
      {action::SetSSID, "NewSSID", "Attic", "wla_ssid", "Attic", "wlg_ssid"},
      {action::Set5GSSID, "New5GSSID", "Attic", "wlg_ssid", "Attic", "wla_ssid"},
      {action::Set5G1SSID, "New5G1SSID", "Attic", "wlh_ssid", "Attic", "wlg_ssid"},
      {action::Set5GWLANNoSecurity, "NewSSID", "Attic", "wlg_ssid", "Attic", "wla_ssid"},
      {action::Set5G1WLANNoSecurity, "NewSSID", "Attic", "wlh_ssid", "Attic", "wlg_ssid"},
      {action::SetWLANWPAPSKByPassphrase, "NewWPAPassphrase", "newpass123", "wla_passphrase", "newpass123",
       "wlg_passphrase"},
      {action::Set5GWLANWPAPSKByPassphrase, "NewWPAPassphrase", "newpass123", "wlg_passphrase", "newpass123",
       "wla_passphrase"},
      {action::Set5G1WLANWPAPSKByPassphrase, "NewWPAPassphrase", "newpass123", "wlh_passphrase", "newpass123",
       "wlg_passphrase"},
      {action::Set5G1WLANWPAPSKByPassphrase, "NewWPAEncryptionModes", "WPA-PSK/WPA2-PSK", "wlh_secu_type",
       "WPA-AUTO-PSK", "wlg_secu_type"},
      {action::SetWLANWEPByKeys, "NewKey2", "0123456789", "gui_2g_wep_key2", "0123456789", "wlg_key2"},
      {action::Set5GWLANWEPByKeys, "NewKey2", "0123456789", "wlg_key2", "0123456789", "wla_key2"},
      {action::Set5GWLANWEPByKeys, "NewWEPLength", "64", "wlg_wep_length", "1", "wla_wep_length"},
      {action::Set5GWLANWEPByPassphrase, "NewWEPAuthType", "Shared", "wlg_auth_type", "sharedkey", "wla_auth_type"},
      {action::Set5GChannel, "New5GChannel", "44", "wlg_channel", "44", "wla_channel"},
      {action::Set5G1Channel, "New5G1Channel", "44", "wlg_channel", "44", "wla_channel"},
      {action::Set5G1WLANNoSecurity, "NewChannel", "44", "wlg_channel", "44", "wla_channel"},
      {action::Set5G1WLANNoSecurity, "NewWirelessMode", "600Mbps", "wlh_mode", "300Mbps", "wlg_mode"},
      {action::Set5GWMMEnable, "NewEnable", "1", "wl_wme_5g", "1", "wl_wme_2g"},
  };
  for (const auto& c : cases) {
    // Read anew for each row, because earlier rows may have changed this key.
    std::string before = get(c.untouched);
    zeloNvramConfig_set("wla_region", "5");
    // 0 and 1 both mean accepted, 1 standing for a changed value that needs its own answer; the
    // refusal codes are far above.
    EXPECT_LE(apply(kWlan, c.action, {{c.keyword, c.value}}), 1) << c.action << " " << c.keyword;
    EXPECT_EQ(get(c.key), c.stored) << c.action << " " << c.keyword;
    EXPECT_EQ(get(c.untouched), before) << c.action << " " << c.keyword;
  }
}

TEST_F(Wireless, SsidMustDifferFromTheOtherNetworks) {
  struct Case {
    int action;
    const char* keyword;
    const char* value;
    int result;
  };
  // Guest names count as taken as well. Whether a 5 GHz name is compared with the 2.4 GHz one
  // depends on the action, not just on the radio.
  const Case cases[] = {
      {action::SetSSID, "NewSSID", "Home-5G", 702},       {action::SetSSID, "NewSSID", "Guest", 702},
      {action::SetSSID, "NewSSID", "Guest-5G", 702},      {action::Set5GSSID, "New5GSSID", "Guest", 702},
      {action::Set5GSSID, "New5GSSID", "Home", 0},        // the 5G-only form does not compare with 2.4 GHz
      {action::Set5GWLANNoSecurity, "NewSSID", "Home", 702},
      {action::Set5G1WLANNoSecurity, "NewSSID", "Home", 0},  // the second radio's form neither
  };
  for (const auto& c : cases) {
    // Accepted rows rename the 5 GHz radios, so both names are put back. Without this, "Home"
    // would already be the radio's own name at the row expecting 702, and setting one's own name
    // again is accepted.
    zeloNvramConfig_set("wlg_ssid", "Home-5G");
    zeloNvramConfig_set("wlh_ssid", "Home-5G1");
    EXPECT_EQ(apply(kWlan, c.action, {{c.keyword, c.value}}), c.result) << c.action << " " << c.value;
  }
  // The three refused requests for the 2.4 GHz radio have left its name alone.
  EXPECT_EQ(get("wla_ssid"), "Home");
}

TEST_F(Wireless, OwnSsidAgainWritesNothing) {
  zeloNvramConfig_set("wla_temp_ssid", "Home");
  EXPECT_EQ(apply(kWlan, action::SetSSID, {{"NewSSID", "Home"}}), 0);
  EXPECT_EQ(applyFlags.wirelessChanged, 0);
  // With band steering the 5 GHz radio carries the same name: still no collision.
  zeloNvramConfig_set("enable_band_steering", "1");
  zeloNvramConfig_set("wlg_ssid", "Home");
  // The passphrase travels in the same request to show that the unchanged SSID does not stop the
  // arguments after it.
  EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewSSID", "Home"}, {"NewWPAPassphrase", "stillsame1"}}), 0);
  EXPECT_EQ(get("wla_passphrase"), "stillsame1");
}

TEST_F(Wireless, SsidIsCutTo32AndMirroredWhileSteering) {
  zeloNvramConfig_set("enable_band_steering", "1");
  // 32 characters is the longest SSID that 802.11 allows; it must be stored whole, in the live
  // key, in the temp key and, while steering, in the 5 GHz key.
  std::string long_name(32, 'n');
  EXPECT_EQ(apply(kWlan, action::SetSSID, {{"NewSSID", long_name}}), 0);
  EXPECT_EQ(get("wla_ssid"), long_name);
  EXPECT_EQ(get("wla_temp_ssid"), long_name);
  EXPECT_EQ(get("wlg_ssid"), long_name);
  EXPECT_EQ(applyFlags.wirelessChanged, 1);
  EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAPassphrase", "mirrored1"}}), 0);
  EXPECT_EQ(get("wlg_passphrase"), "mirrored1");
  // The security type is mirrored like the passphrase, so both radios offer a client the same
  // login.
  EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAEncryptionModes", "Mixed WPA"}}), 0);
  EXPECT_EQ(get("wla_secu_type"), "WPA-AUTO-PSK");
  EXPECT_EQ(get("wlg_secu_type"), "WPA-AUTO-PSK");
}

TEST_F(Wireless, TempSettingPicksTheCurrentValue) {
  // With this set to "1" a new value is compared with the temp key instead of the live one.
  // "Editing" differs from the live "Home" but equals the temp name, and so counts as unchanged.
  zeloNvramConfig_set("wla_temp_setting", "1");
  zeloNvramConfig_set("wla_temp_ssid", "Editing");
  EXPECT_EQ(apply(kWlan, action::SetSSID, {{"NewSSID", "Editing"}}), 0);
  EXPECT_EQ(get("wla_ssid"), "Home") << "equal to the temp mirror: nothing written";
  zeloNvramConfig_set("wla_temp_channel", "0");
  // "Auto" is stored as channel 0.
  EXPECT_EQ(apply(kWlan, action::SetChannel, {{"NewChannel", "Auto"}}), 0);
  EXPECT_EQ(get("wla_temp_channel"), "0");
  EXPECT_EQ(get("wla_channel"), "6") << "automatic channel goes to the temp mirror while editing";
}

TEST_F(Wireless, RegionCodes) {
  struct Case {
    const char* code;
    const char* stored;
    int result;
  };
  // The order matters, since 1 means that the stored region changed. "SG" changes 5 to 2; "sg" is
  // the same region in lower case and gives 0. The unknown "XX" falls back to 5, which is a change
  // from 11, and "GB" then finds 5 already there.
  const Case cases[] = {{"SG", "2", 1}, {"sg", "2", 0}, {"kr2", "8", 1}, {"US", "11", 1}, {"XX", "5", 1}, {"GB", "5", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, action::SetWLANNoSecurity, {{"NewRegion", c.code}}), c.result) << c.code;
    EXPECT_EQ(get("wla_region"), c.stored) << c.code;
  }
  // With this SKU the region is fixed: the request is answered with success but ignored.
  zeloNvramConfig_set("sku_name", "NA");
  // Cleared so that the flag check below speaks of this request alone.
  applyFlags = {};
  EXPECT_EQ(apply(kWlan, action::SetWLANNoSecurity, {{"NewRegion", "JP"}}), 0);
  EXPECT_EQ(get("wla_region"), "5");
  EXPECT_EQ(applyFlags.wirelessChanged, 0);
}

TEST_F(Wireless, Modes) {
  struct Case {
    int action;
    const char* value;
    int result;
    const char* key;
    const char* stored;
  };
  // Rows run in order on the same NVRAM, and a refused row shows what is stored afterwards. "Mbps"
  // without a number leaves the 145Mbps of the row before. On 5 GHz "b only" is refused too, yet
  // wlg_mode goes from 145Mbps to HT80. The escaped "g &amp; b" sent to the 5 GHz action is looked
  // up in wla_mode.
  const Case cases[] = {
      {action::SetWLANNoSecurity, "g & b", 0, "wla_mode", "300Mbps"},  // not supported: taken as 450Mbps
      {action::SetWLANNoSecurity, "54Mbps", 0, "wla_mode", "g and b"},
      {action::SetWLANNoSecurity, "217MBPS", 0, "wla_mode", "145Mbps"},
      {action::SetWLANNoSecurity, "Mbps", 702, "wla_mode", "145Mbps"},
      {action::Set5GWLANNoSecurity, "1625Mbps", 0, "wlg_mode", "HT80"},
      {action::Set5GWLANNoSecurity, "433mbps", 0, "wlg_mode", "145Mbps"},
      {action::Set5GWLANNoSecurity, "b only", 702, "wlg_mode", "HT80"},
      {action::Set5GWLANNoSecurity, "g &amp; b", 0, "wla_mode", "g and b"},
      {action::Set5G1WLANNoSecurity, "54Mbps", 0, "wlg_mode", "g and b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, c.action, {{"NewWirelessMode", c.value}}), c.result) << c.value;
    EXPECT_EQ(get(c.key), c.stored) << c.value;
  }
  // The last row's 54Mbps reaches the second radio's own key as well as wlg_mode.
  EXPECT_EQ(get("wlh_mode"), "g and b");
}

TEST_F(Wireless, SecondRadioModeFallsBackByItsBand) {
  // The first argument of the setter, 2, selects the second 5 GHz radio, whose band is itself a
  // stored setting.
  zeloNvramConfig_set("wlh_band", "2.4G");
  EXPECT_EQ(sa_set5GWirelessMode(2, "Auto 108Mbps"), 702);
  EXPECT_EQ(get("wla_mode"), "300Mbps");
  EXPECT_EQ(get("wlh_band"), "2.4G") << "a refused value keeps the band";
  // Moved away from the preset so that a stray write of 300Mbps would be noticed at the end.
  zeloNvramConfig_set("wla_mode", "145Mbps");
  // An accepted 5 GHz mode also moves the radio back to the 5 GHz band, and the speed is stored as
  // HT80.
  EXPECT_EQ(sa_set5GWirelessMode(2, "2165Mbps"), 0);
  EXPECT_EQ(get("wlh_band"), "5G");
  EXPECT_EQ(get("wlh_mode"), "HT80");
  EXPECT_EQ(sa_set5GWirelessMode(2, "nonsense"), 702);
  EXPECT_EQ(get("wlh_mode"), "HT80");
  EXPECT_EQ(get("wla_mode"), "145Mbps");
  EXPECT_EQ(applyFlags.wirelessChanged, 0) << "mode changes raise no flag";
}

TEST_F(Wireless, Channel24) {
  struct Case {
    const char* region;
    const char* current;
    const char* value;
    int result;
    const char* channel;
    const char* autochannel;
  };
  // The region sets the highest channel: 13 is refused in region 11 and 12 in region 9, while
  // region 5 takes 13 but not 14. "Auto" and "0" mean the same. An empty autochannel in a row
  // means that nothing was written, either because the value was refused or because it equals the
  // current channel.
  const Case cases[] = {
      {"11", "6", "13", 728, "6", ""},       {"9", "6", "12", 728, "6", ""},
      {"5", "6", "13", 0, "13", "disable"},  {"5", "6", "14", 728, "6", ""},
      {"5", "6", "Auto", 0, "0", "enable"},  {"5", "0", "Auto", 0, "0", ""},
      {"5", "6", "6", 0, "6", ""},           {"5", "6", "0", 0, "0", "enable"},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("wla_region", c.region);
    zeloNvramConfig_set("wla_channel", c.current);
    // Cleared for each row, so that "enable" or "disable" can come from this request alone.
    zeloNvramConfig_set("wla_autochannel", "");
    EXPECT_EQ(apply(kWlan, action::SetChannel, {{"NewChannel", c.value}}), c.result) << c.value;
    EXPECT_EQ(get("wla_channel"), c.channel) << c.value;
    EXPECT_EQ(get("wla_autochannel"), c.autochannel) << c.value;
  }
  // In this mode channel 3 is refused although the region allows it, and 6 is accepted. The last
  // row left channel 0, so 6 is a real change.
  zeloNvramConfig_set("wla_mode", "dynamic super g");
  EXPECT_EQ(sa_setChannel("3"), 728);
  EXPECT_EQ(sa_setChannel("6"), 0);
}

TEST_F(Wireless, Channel5GMustBeAWholeEntryOfTheList) {
  // Region 2 (Asia) in mode 145Mbps: 36,40,44,48,149,153,157,161,165.
  zeloNvramConfig_set("wla_region", "2");
  zeloNvramConfig_set("wlg_mode", "145Mbps");
  struct Case {
    const char* value;
    int result;
    const char* channel;
    const char* autochannel;
  };
  // "4" is part of 40, 44 and 48, so a text search in the list would accept it. Refused rows must
  // still show the 149 stored by the first. "36" comes before the lower-case "auto" so that the
  // switch back to automatic is visible.
  const Case cases[] = {{"149", 0, "149", "disable"}, {"4", 728, "149", "disable"}, {"52", 728, "149", "disable"},
                        {"0", 0, "0", "enable"},      {"Auto", 0, "0", "enable"},  {"36", 0, "36", "disable"},
                        {"auto", 0, "0", "enable"}};
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, action::Set5GChannel, {{"New5GChannel", c.value}}), c.result) << c.value;
    EXPECT_EQ(get("wlg_channel"), c.channel) << c.value;
    // The temp key follows the live one, for refused values too.
    EXPECT_EQ(get("wlg_temp_channel"), c.channel) << c.value;
    EXPECT_EQ(get("wlg_autochannel"), c.autochannel) << c.value;
  }
}

TEST_F(Wireless, WepKeysAreUpperCaseOfTwoLengths) {
  // 10 hex digits make a 64-bit key and 26 a 128-bit key, the other 24 bits being the
  // initialization vector that WEP adds itself.
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewKey1", "abcdef0123"}, {"NewKey3", std::string(26, 'c')}}), 0);
  EXPECT_EQ(get("wla_key1"), "ABCDEF0123");
  EXPECT_EQ(get("gui_2g_wep_key1"), "ABCDEF0123");
  EXPECT_EQ(get("wla_key3"), std::string(26, 'C'));
  // The default key is stored counting from 0, so "0" is key 1 even though key 3 was set after it.
  EXPECT_EQ(get("wla_defaKey"), "0") << "key 1 stays the default key";
  // Seeded as a marker: it must survive both the refused key and the repeated one below.
  zeloNvramConfig_set("wla_temp_passphrase", "phrase");
  // 12 digits fit neither length.
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewKey2", "abcdef012345"}}), 702);
  EXPECT_EQ(get("wla_key2"), "");
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewKey1", "ABCDEF0123"}}), 0);
  EXPECT_EQ(get("wla_temp_passphrase"), "phrase") << "the same key changes nothing";
}

// Expected keys computed by hand outside this project:
// 64-bit with Python (seed folding and the LCG written out), 128-bit with
//   printf 'TestPhraseTestPhrase...Test' (64 bytes) | openssl md5
// and the first 26 digits upper-cased.
TEST(WepKeys, KnownPassphrases) {
  // A passphrase, the stored length code and the four keys it must give.
  struct Case {
    const char* passphrase;
    int length_code;
    const char* keys[4];
  };
  // Length code 1 gives four different keys of 10 digits. Codes 2 and 0 both give one 26-digit
  // key, repeated four times. For "TestPhrase" the hashed 64 bytes are six whole copies and the
  // first four letters (6 * 10 + 4); MD5 yields 32 digits, of which 26 are used. An empty
  // passphrase gives empty keys.
  const Case cases[] = {
      {"TestPhrase", 1, {"47C8BC250B", "27D76EA24E", "E309D4F096", "65A415A8E7"}},
      {"Home Wi-Fi 2024", 1, {"A387B58F02", "1161EC06F5", "229C5EF643", "0ECE99C48D"}},
      {"x", 1, {"AE78CA328C", "BCA3F4A1AC", "886A0F30CD", "6CE080DB88"}},
      {"TestPhrase", 2, {"4A516037121DBB3F5E5E3C9EC1", "4A516037121DBB3F5E5E3C9EC1", "4A516037121DBB3F5E5E3C9EC1",
                         "4A516037121DBB3F5E5E3C9EC1"}},
      {"x", 0, {"C1BB4F81D892B2D57947682AEB", "C1BB4F81D892B2D57947682AEB", "C1BB4F81D892B2D57947682AEB",
                "C1BB4F81D892B2D57947682AEB"}},
      {"", 1, {"", "", "", ""}},
  };
  for (const auto& c : cases) {
    // Zeroed first, so a key the generator does not write reads as an empty string.
    WepKeys keys{};
    generateWepKeys(c.passphrase, c.length_code, &keys);
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(keys.key[k], c.keys[k]) << c.passphrase << " " << c.length_code;
  }
}

TEST_F(Wireless, WepPassphraseDerivesTheKeysOfItsRadio) {
  // The request carries no length; the generator takes the one stored for the radio, here code 2
  // from the fixture.
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByPassphrase, {{"NewWEPPassphrase", "TestPhrase"}}), 0);
  EXPECT_EQ(get("wla_key1"), "4A516037121DBB3F5E5E3C9EC1") << "wla_wep_length 2: 128-bit";
  EXPECT_EQ(get("wla_key4"), "4A516037121DBB3F5E5E3C9EC1");
  EXPECT_EQ(get("wla_defaKey"), "0");
  EXPECT_EQ(get("wla_temp_passphrase"), "TestPhrase");
  // The same kind of request on 5 GHz uses code 1, so key 2 is the second of the four different
  // keys for "x" in the table above.
  EXPECT_EQ(apply(kWlan, action::Set5GWLANWEPByPassphrase, {{"NewWEPPassphrase", "x"}}), 0);
  EXPECT_EQ(get("wlg_key2"), "BCA3F4A1AC") << "wlg_wep_length 1: 64-bit";
  EXPECT_EQ(get("wla_temp_passphrase"), "x") << "both radios keep the passphrase in the 2.4 GHz key";
  // 33 characters are refused as too long.
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByPassphrase, {{"NewWEPPassphrase", std::string(33, 'p')}}), 702);
}

TEST_F(Wireless, WepAuthTypeSwitchesToWepOnlyForAKnownValue) {
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewWEPAuthType", "Other"}}), 702);
  EXPECT_EQ(get("wla_secu_type"), "WPA2-PSK") << "a refused value writes nothing";
  // A known value does more than set the authentication type: it moves the radio from WPA2 to WEP,
  // turns WPS off and brings the temp keys into line.
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewWEPAuthType", "open system"}}), 0);
  EXPECT_EQ(get("wla_secu_type"), "WEP");
  EXPECT_EQ(get("wla_temp_secu_type"), "WEP");
  EXPECT_EQ(get("wla_auth_type"), "opensystem");
  EXPECT_EQ(get("wla_wps_enable"), "0");
  EXPECT_EQ(get("wla_temp_wep"), "1");
  EXPECT_EQ(get("wla_temp_psk"), "0");
}

TEST_F(Wireless, SharedKeyWepSwitchesWpsOffWhenTheSessionEnds) {
  EXPECT_EQ(apply(kWlan, action::SetWLANWEPByKeys, {{"NewWEPAuthType", "Shared"}, {"NewKey1", "0123456789"}}), 0);
  EXPECT_EQ(applyFlags.wirelessChanged, 1);
  // Closes the configuration session. The rest of the shared-key handling happens here and not in
  // the setters: WPS is disabled and the mode drops from the preset 300Mbps to "g and b".
  EXPECT_EQ(sa_setDeviceReboot("ChangesApplied"), 0);
  EXPECT_EQ(get("wps_mode"), "disabled");
  EXPECT_EQ(get("wla_wps_enable"), "0");
  EXPECT_EQ(get("wla_mode"), "g and b");
  // Shows that the pending wireless change was taken up when the session ended.
  EXPECT_EQ(applyFlags.wirelessApplied, 1);
}

TEST_F(Wireless, WpaPassphraseAndEncryption) {
  // WPA needs at least 8 characters; this has 5.
  EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAPassphrase", "short"}}), 702);
  // 64 characters is one more than a WPA passphrase may have; it is the length of a raw key in hex
  // digits, and "a" is such a digit.
  EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAPassphrase", std::string(64, 'a')}}), 0);
  EXPECT_EQ(get("wla_passphrase"), std::string(64, 'a'));
  EXPECT_EQ(get("wlg_passphrase"), "") << "no mirror without band steering";
  struct Case {
    const char* value;
    int result;
    const char* stored;
  };
  // Both WPA2-PSK/WPA-PSK and the alias "Mixed WPA" are stored as WPA-AUTO-PSK. Plain WPA-PSK is
  // not offered, and the comparison minds upper and lower case. Refused rows show the value stored
  // by the row before.
  const Case cases[] = {{"WPA2-PSK/WPA-PSK", 0, "WPA-AUTO-PSK"}, {"WPA2-PSK", 0, "WPA2-PSK"}, {"WPA-PSK", 702, "WPA2-PSK"},
                        {"Mixed WPA", 0, "WPA-AUTO-PSK"}, {"wpa2-psk", 702, "WPA-AUTO-PSK"}};
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAEncryptionModes", c.value}}), c.result) << c.value;
    EXPECT_EQ(get("wla_secu_type"), c.stored) << c.value;
  }
  // Accepting a WPA type also turns WPS on, the opposite of what WEP does.
  EXPECT_EQ(get("wla_wps_enable"), "1");
}

TEST_F(Wireless, SwitchesWmmBroadcastAndWps) {
  // The fixture has the radio enabled, so this is no change and must not raise the flag.
  EXPECT_EQ(apply(kWlan, action::SetEnable, {{"NewEnable", "1"}}), 0);
  EXPECT_EQ(applyFlags.wirelessChanged, 0) << "already on";
  EXPECT_EQ(apply(kWlan, action::SetEnable, {{"NewEnable", "2"}}), 702);
  EXPECT_EQ(apply(kWlan, action::Set5GEnable, {{"NewEnable", "0"}}), 0);
  // The temp keys hold form values rather than the live spelling: "disable_ap" stands for the live
  // "Disable".
  EXPECT_EQ(get("wlg_temp_enable"), "disable_ap");
  EXPECT_EQ(apply(kWlan, action::SetWMMEnable, {{"NewEnable", "1"}}), 1) << "a changed WMM switch answers 001";
  EXPECT_EQ(apply(kWlan, action::SetWMMEnable, {{"NewEnable", "1"}}), 0);
  EXPECT_EQ(get("wl_wme_2g"), "1");
  EXPECT_EQ(apply(kWlan, action::SetSSIDBroadcast, {{"NewSSIDBroadcast", "1"}}), 0);
  // The broadcast mirror works like a checkbox, holding its field name when on and an empty string
  // when off.
  EXPECT_EQ(get("wla_temp_broadcast"), "ssid_24G_bc");
  EXPECT_EQ(apply(kWlan, action::Set5GSSIDBroadcast, {{"New5GSSIDBroadcast", "1"}}), 0);
  EXPECT_EQ(get("wlg_temp_broadcast"), "ssid_5G_bc");
  EXPECT_EQ(apply(kWlan, action::SetSSIDBroadcast, {{"NewSSIDBroadcast", "0"}}), 0);
  EXPECT_EQ(get("wla_temp_broadcast"), "");
  EXPECT_EQ(apply(kWlan, action::SetWPSMode, {{"NewWPSEnable", "0"}}), 0);
  EXPECT_EQ(apply(kWlan, action::SetWPSMode, {{"NewWPSEnable", "x"}}), 702);
}

TEST_F(Wireless, SmartConnect) {
  // The three 2.4 GHz values set here differ from those of the 5 GHz radio, so each copy can be
  // told from a value that was already there.
  zeloNvramConfig_set("wla_preamble", "long");
  zeloNvramConfig_set("wlg_passphrase", "fivepass1");
  zeloNvramConfig_set("wla_passphrase", "twopass12");
  EXPECT_EQ(apply(kWlan, action::SetSmartConnectEnable, {{"NewSmartConnectEnable", "1"}}), 0);
  EXPECT_EQ(get("enable_band_steering"), "1");
  // Keeps the switch as it was before the request: "0" after the first call, "1" after the second,
  // which found steering already on.
  EXPECT_EQ(get("enable_band_steering_pre"), "0");
  EXPECT_EQ(get("wlg_ssid"), "Home");
  EXPECT_EQ(get("wlg_temp_ssid"), "Home-5G") << "the 5 GHz name is kept";
  EXPECT_EQ(get("wlg_temp_passphrase"), "fivepass1");
  EXPECT_EQ(get("wlg_passphrase"), "twopass12");
  EXPECT_EQ(get("wlh_preamble"), "long") << "copied on through the 5 GHz radio";
  EXPECT_EQ(get("gbsd_msglevel"), "0x000010f0");
  EXPECT_EQ(apply(kWlan, action::SetSmartConnectEnable, {{"NewSmartConnectEnable", "1"}}), 0);
  EXPECT_EQ(get("enable_band_steering_pre"), "1");

  // Switching off must give the 5 GHz radio a name of its own again, since both share "Home" while
  // steering.
  EXPECT_EQ(apply(kWlan, action::SetSmartConnectEnable, {{"NewSmartConnectEnable", "0"}}), 0);
  EXPECT_EQ(get("enable_band_steering"), "0");
  EXPECT_EQ(get("wlg_ssid"), "Home-5G");
  zeloNvramConfig_set("enable_band_steering", "1");
  // With the suffix, 32 letters would make 35 characters; the name is cut to 29 first, and 29 + 3
  // is again 32.
  zeloNvramConfig_set("wla_ssid", std::string(32, 'L').c_str());
  EXPECT_EQ(apply(kWlan, action::SetSmartConnectEnable, {{"NewSmartConnectEnable", "0"}}), 0);
  EXPECT_EQ(get("wlg_ssid"), std::string(29, 'L') + "-5G") << "the suffix always fits";
}

TEST_F(Wireless, AdvancedSettingsNeedAllNine) {
  Args nine = {{"New2040MHzCoexistence", "1"}, {"NewCTSRTSThreshold", "2347"}, {"New5GCTSRTSThreshold", "1"},
               {"SetPreambleMode", "2"},       {"Set5GPreambleMode", "1"},     {"NewTransmitPower", "100"},
               {"New5GTransmitPower", "75"},   {"NewImplicitBeamforming", "0"}, {"NewMultiUserMIMO", "1"}};
  zeloNvramConfig_set("wlg_preamble", "auto");
  // Drops the last argument, so the first eight are valid and have been seen by the time the gap
  // is noticed. The empty keys below show that nothing is stored before the set is complete.
  Args eight(nine.begin(), nine.end() - 1);
  EXPECT_EQ(apply(kWlan, action::SetAdvancedWirelessSettings, eight), 402);
  EXPECT_EQ(get("wla_rts"), "");
  EXPECT_EQ(get("wl0_obss_coex"), "");
  Args bad = nine;
  // One above 2347, the highest threshold accepted; the entry at index 1 is the 2.4 GHz CTS/RTS
  // threshold.
  bad[1].second = "2348";
  EXPECT_EQ(apply(kWlan, action::SetAdvancedWirelessSettings, bad), 402);
  EXPECT_EQ(apply(kWlan, action::SetAdvancedWirelessSettings, nine), 0);
  EXPECT_EQ(get("wl0_obss_coex"), "1");
  EXPECT_EQ(get("wla_rts"), "2347");
  EXPECT_EQ(get("wlg_rts"), "1");
  // Preamble code 2 is stored as "long". The 5 GHz radio gets code 1, and the "auto" seeded above
  // shows that this code does not write.
  EXPECT_EQ(get("wla_preamble"), "long");
  EXPECT_EQ(get("wlg_preamble"), "auto") << "code 1 leaves it";
  EXPECT_EQ(get("enable_implicit_beamforming"), "0");
  EXPECT_EQ(get("enable_mu_mimo"), "1");
  // These settings are stored without marking the wireless configuration as changed.
  EXPECT_EQ(applyFlags.wirelessChanged, 0);
}

TEST_F(Wireless, OpenSecurityCompletion) {
  sa_applyOpenSecurity(action::SetWLANNoSecurity);
  EXPECT_EQ(get("wla_secu_type"), "None");
  EXPECT_EQ(get("wla_wps_enable"), "1");
  EXPECT_EQ(get("wlg_secu_type"), "WPA2-PSK");
  EXPECT_EQ(applyFlags.wirelessChanged, 1);
  // Put back to WPA2 so that the second call has something to open again.
  zeloNvramConfig_set("wla_secu_type", "WPA2-PSK");
  zeloNvramConfig_set("enable_band_steering", "1");
  sa_applyOpenSecurity(action::SetWLANNoSecurity);
  EXPECT_EQ(get("wlg_secu_type"), "None") << "mirrored while steering";
  zeloNvramConfig_set("wlg_secu_type", "WPA2-PSK");
  zeloNvramConfig_set("wlh_secu_type", "WPA2-PSK");
  sa_applyOpenSecurity(action::Set5G1WLANNoSecurity);
  EXPECT_EQ(get("wlg_secu_type"), "None") << "both 5 GHz forms open the wlg radio";
  EXPECT_EQ(get("wlh_secu_type"), "WPA2-PSK");
}

TEST_F(Wireless, SecretsNeverReachTheLog) {
  // The most talkative setting in use here, so that the setters really log; it goes back to 0
  // before the checks to keep later tests quiet.
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  apply(kWlan, action::SetWLANWPAPSKByPassphrase, {{"NewWPAPassphrase", "SecretWpa77"}});
  apply(kWlan, action::Set5G1WLANWPAPSKByPassphrase, {{"NewWPAPassphrase", "SecretWpa88"}});
  apply(kWlan, action::SetWLANWEPByKeys, {{"NewKey1", "5ec7e7a001"}, {"NewKey4", "5ec7e7a004"}});
  apply(kWlan, action::Set5GWLANWEPByKeys, {{"NewKey2", "5ec7e7a002"}});
  // Comes after the keys sent by hand on purpose: it replaces wla_key1 with a derived key, which
  // is then searched for as well.
  apply(kWlan, action::SetWLANWEPByPassphrase, {{"NewWEPPassphrase", "SecretWep99"}});
  apply(kWlan, action::Set5GWLANWEPByPassphrase, {{"NewWEPPassphrase", "SecretWep98"}});
  std::string out = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  std::string derived = get("wla_key1");
  // ASSERT guards the search below. 26 digits prove that the key was derived with length code 2;
  // the key sent by hand has 10, and an empty string would be found in any text.
  ASSERT_EQ(derived.size(), 26u);
  // Shared beginnings cover several secrets at once: "5ec7e7a0" stands for all three keys sent by
  // hand, in both cases, and "SecretWep9" for both WEP passphrases.
  for (const std::string& secret : {std::string("SecretWpa77"), std::string("SecretWpa88"), std::string("5ec7e7a0"),
                                    std::string("5EC7E7A0"), std::string("SecretWep9"), derived})
    EXPECT_EQ(out.find(secret), std::string::npos) << secret << "\n" << out;
  // Without this, a log that stayed empty would pass the loop above.
  EXPECT_NE(out.find("sa_setWPAPassphrase()"), std::string::npos) << "the name alone is logged";
}

TEST(WirelessRows, BandsMatchTheEngine) {
  // The table and the engine each map an action to its band. A new table row is checked here
  // without further work, but an action that is not in the table is not covered.
  for (const auto& b : wireless_rows::kActionBands) EXPECT_EQ(actionBand(b.action), b.band) << b.action;
}

}  // namespace
