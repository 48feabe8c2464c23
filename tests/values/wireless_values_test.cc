// Wireless, QoS, remote-management and language value handlers.
#include <string>

#include "value_test_support.h"
#include "wireless_values.h"

namespace {

using namespace values;

// Gives these tests the ValuesTest helpers under their own suite name. In the tables passed to
// check, a row holds a label, the handler, the keys to store and the expected text.
class WirelessValues : public ValuesTest {};

// The on/off words are compared whole and without regard to case: "ENABLE" counts as on, "Enabled"
// does not. The broadcast word also has to name the right band, so ssid_24G_bc under the 5G key
// reads as hidden.
TEST_F(WirelessValues, RadioStateAndBroadcast) {
  // Rows must not see each other's keys: "link off" stores nothing, follows rows that stored
  // Enable, and still expects Disabled.
  check({
      {"2.4 on", wlan_enabed, {{"wla_wlanstate", "Enable"}}, "1"},
      {"2.4 any case", wlan_enabed, {{"wla_wlanstate", "ENABLE"}}, "1"},
      {"2.4 off", wlan_enabed, {{"wla_wlanstate", "Disable"}}, "0"},
      {"2.4 prefix only", wlan_enabed, {{"wla_wlanstate", "Enabled"}}, "0"},
      {"5 on", wlan_5G_enabed, {{"wlg_wlanstate", "enable"}}, "1"},
      {"5 via getIs5GEnabled", getIs5GEnabled, {{"wlg_wlanstate", "Enable"}}, "1"},
      {"5G1", getIs5G1Enabled, {{"wlg_wlanstate", "Disable"}}, "0"},
      {"link up", wlan_llinkstatus, {{"wla_wlanstate", "Enable"}}, "Up"},
      {"link off", wlan_llinkstatus, {}, "Disabled"},
      {"5 link", get5GStatus, {{"wlg_wlanstate", "Enable"}}, "Up"},
      {"5G1 link", get5G1Status, {{"wlg_wlanstate", "x"}}, "Disabled"},
      {"broadcast", wlan_broardcast, {{"wla_temp_broadcast", "SSID_24G_BC"}}, "1"},
      {"hidden", wlan_broardcast, {{"wla_temp_broadcast", "ssid_24G_nobc"}}, "0"},
      {"5 broadcast", get5GSSIDBroadcast, {{"wlg_temp_broadcast", "ssid_5G_bc"}}, "1"},
      {"5 wrong band word", get5G1SSIDBroadcast, {{"wlg_temp_broadcast", "ssid_24G_bc"}}, "0"},
      {"steering on", getIsSmartConnectEnabled, {{"enable_band_steering", "1"}}, "1"},
      {"steering off", getIsSmartConnectEnabled, {{"enable_band_steering", "01"}}, "0"},
      {"wps", wlan_wps_enable, {}, "1"},
  });
  // Support depends on the file /usr/sbin/gbsd being there, and an empty one is enough. The first
  // call has to come before the file is written, or the 0 case would not be tested.
  EXPECT_EQ(run_handler(getIsSmartConnectSupported), "0");
  router_.write_file("/usr/sbin/gbsd", "");
  EXPECT_EQ(run_handler(getIsSmartConnectSupported), "1");
}

// The cut comes before the escaping, so the limit counts stored characters. With 31 letters and
// two quotes, the cut at 32 keeps one quote, and the result is 31 letters plus &quot;, 37
// characters in all. Cutting afterwards could split an entity. Other markup passes through raw at
// this level.
TEST_F(WirelessValues, SsidsAreCutAndQuotesEscaped) {
  // Forty lies between the two limits of 32 and 63, so it tells apart the handlers that use one or
  // the other; seventy exceeds both.
  const std::string forty(40, 's');
  const std::string seventy(70, 't');
  // With band steering on, get5GSSID and get5G1SSID report the 2.4G name, while wlan_5G_ssid keeps
  // reading wlg_ssid.
  check({
      {"40 cut to 32", wlan_ssid, {{"wla_ssid", forty}}, forty.substr(0, 32)},
      {"40 kept at 63", wlan_5G_ssid, {{"wlg_ssid", forty}}, forty},
      {"70 cut to 63", wlan_5G1_ssid, {{"wlg_ssid", seventy}}, seventy.substr(0, 63)},
      {"5G cut to 32", get5GSSID, {{"wlg_ssid", forty}}, forty.substr(0, 32)},
      {"quote", wlan_ssid, {{"wla_ssid", "My \"Home\""}}, "My &quot;Home&quot;"},
      {"other markup raw", wlan_ssid, {{"wla_ssid", "a<b>&c'"}}, "a<b>&c'"},
      {"quote cut first", wlan_ssid, {{"wla_ssid", std::string(31, 'a') + "\"\""}}, std::string(31, 'a') + "&quot;"},
      {"all quotes", wlan_5G_ssid, {{"wlg_ssid", std::string(63, '"')}}, [] {
         // The largest growth under the 63 limit: every character turns into six, 378 in total.
         std::string s;
         for (int i = 0; i < 63; ++i) s += "&quot;";
         return s;
       }()},
      {"empty", wlan_ssid, {}, ""},
      {"steering 5G", get5GSSID, {{"wla_ssid", "two"}, {"wlg_ssid", "five"}, {"enable_band_steering", "1"}}, "two"},
      {"steering 5G1", get5G1SSID, {{"wla_ssid", "two"}, {"wlg_ssid", "five"}, {"enable_band_steering", "1"}}, "two"},
      {"no steering", get5GSSID, {{"wla_ssid", "two"}, {"wlg_ssid", "five"}}, "five"},
      {"steering keeps 5G ssid", wlan_5G_ssid, {{"wla_ssid", "two"}, {"wlg_ssid", "five"}, {"enable_band_steering", "1"}},
       "five"},
  });
}

// The 2.4G channel is padded to two digits, the 5G one is not. Zero, an unset key and text all
// count as 0 and give Auto, and a number too large for an int is held at 2147483647.
// wlan_5Gband_channel skips all this and returns the stored text.
TEST_F(WirelessValues, ChannelsAndRegion) {
  // Regions 13, 15, 25 and -1 have no name and give an empty string. The 5G region handler reads
  // wla_region too, as there is one region for both bands.
  check({
      {"6 -> 06", wlan_channel, {{"wla_channel", "6"}}, "06"},
      {"11", wlan_channel, {{"wla_channel", "11"}}, "11"},
      {"0 -> Auto", wlan_channel, {{"wla_channel", "0"}}, "Auto"},
      {"unset -> Auto", wlan_channel, {}, "Auto"},
      {"text -> Auto", wlan_channel, {{"wla_channel", "auto"}}, "Auto"},
      {"huge", wlan_channel, {{"wla_channel", "99999999999999"}}, "2147483647"},
      {"5G 0 -> Auto", wlan_5G_channel, {{"wlg_channel", "0"}}, "Auto"},
      {"5G 36", get5GChannel, {{"wlg_channel", "36"}}, "36"},
      {"5G 6 no padding", get5G1Channel, {{"wlg_channel", "6"}}, "6"},
      {"5G1", wlan_5G1_channel, {{"wlg_channel", "149"}}, "149"},
      {"band channel as stored", wlan_5Gband_channel, {{"wlg_channel", "0"}}, "0"},
      {"region 5", wlan_region, {{"wla_region", "5"}}, "Europe"},
      {"region 11", get5GRegion, {{"wla_region", "11"}}, "United States"},
      {"region 0", wlan_region, {{"wla_region", "0"}}, "United States"},
      {"region 19", wlan_region, {{"wla_region", "19"}}, "Israel"},
      {"region 12", wlan_region, {{"wla_region", "12"}}, "Middle East (Algeria/Syria/Yemen)"},
      {"region 24", wlan_region, {{"wla_region", "24"}}, "Taiwan"},
      {"region 13 unlisted", wlan_region, {{"wla_region", "13"}}, ""},
      {"region 15 unlisted", wlan_region, {{"wla_region", "15"}}, ""},
      {"region 25", wlan_region, {{"wla_region", "25"}}, ""},
      {"region -1", wlan_region, {{"wla_region", "-1"}}, ""},
  });
}

// The bands treat an unknown mode differently: 2.4G falls back to 600Mbps, even for an empty
// value, while 5G returns an empty string. A match needs the whole value, so HT80 followed by 100
// spaces is unknown. The 5G text for "g and b" is already escaped for XML.
TEST_F(WirelessValues, WirelessModes) {
  check({
      {"g and b", wlan_wireless_mode, {{"wla_mode", "g and b"}}, "54Mbps"},
      {"145", wlan_wireless_mode, {{"wla_mode", "145Mbps"}}, "289Mbps"},
      {"other", wlan_wireless_mode, {{"wla_mode", "300Mbps"}}, "600Mbps"},
      {"empty", wlan_wireless_mode, {}, "600Mbps"},
      {"5 g and b", get5GWirelessMode, {{"wlg_mode", "g and b"}}, "g &amp; b"},
      {"5 145", get5GWirelessMode, {{"wlg_mode", "145Mbps"}}, "289Mbps"},
      {"5 300", get5G1WirelessMode, {{"wlg_mode", "300Mbps"}}, "600Mbps"},
      {"5 HT80", get5GWirelessMode, {{"wlg_mode", "HT80"}}, "1300Mbps"},
      {"5 HT160", get5GWirelessMode, {{"wlg_mode", "HT160"}}, ""},
      {"5 long", get5GWirelessMode, {{"wlg_mode", "HT80" + std::string(100, ' ')}}, ""},
      {"support", getSupportMode, {}, "54Mbps,217Mbps,450Mbps"},
      {"5 support", get5GSupportMode, {}, "289Mbps,600Mbps,1300Mbps"},
      {"5G1 support", get5G1SupportMode, {}, "289Mbps,600Mbps,1300Mbps"},
  });
}

// Security types match without regard to case. The two maps differ on WEP: the basic one reports
// it, the WPA one says None. With band steering on, the 5G handlers take the type from
// wla_secu_type and ignore the 5G key. An unknown authentication type gives an empty string, not a
// default.
TEST_F(WirelessValues, SecurityMaps) {
  check({
      {"wpa2", wlan_WPAencry, {{"wla_secu_type", "WPA2-PSK"}}, "WPA2-PSK"},
      {"wpa2 lower", wlan_WPAencry, {{"wla_secu_type", "wpa2-psk"}}, "WPA2-PSK"},
      {"auto", wlan_WPAencry, {{"wla_secu_type", "WPA-AUTO-PSK"}}, "WPA-PSK/WPA2-PSK"},
      {"wpa", wlan_WPAencry, {{"wla_secu_type", "WPA-PSK"}}, "WPA-PSK"},
      {"wep in wpa map", wlan_WPAencry, {{"wla_secu_type", "WEP"}}, "None"},
      {"none", wlan_WPAencry, {}, "None"},
      {"basic wep", wlan_basencryp, {{"wla_secu_type", "wep"}}, "WEP"},
      {"basic wpa2", wlan_basencryp, {{"wla_secu_type", "WPA2-PSK"}}, "WPA2-PSK"},
      {"basic 5", wlan_5G_basencryp, {{"wlg_secu_type", "WPA-AUTO-PSK"}}, "WPA-PSK/WPA2-PSK"},
      {"steering basic",
       get5GBasicEncryptionModes,
       {{"wla_secu_type", "WEP"}, {"wlg_secu_type", "WPA2-PSK"}, {"enable_band_steering", "1"}},
       "WEP"},
      {"no steering basic", get5G1BasicEncryptionModes, {{"wla_secu_type", "WEP"}, {"wlg_secu_type", "WPA2-PSK"}},
       "WPA2-PSK"},
      {"steering wpa",
       get5GWPAEncryptionModes,
       {{"wla_secu_type", "WPA-PSK"}, {"wlg_secu_type", "None"}, {"enable_band_steering", "1"}},
       "WPA-PSK"},
      {"no steering wpa", get5G1WPAEncryptionModes, {{"wla_secu_type", "WPA-PSK"}, {"wlg_secu_type", "None"}}, "None"},
      {"auth open", wlan_wep_authtype, {{"wla_auth_type", "OpenSystem"}}, "Open"},
      {"auth shared", wlan_wep_authtype, {{"wla_auth_type", "sharedkey"}}, "Shared"},
      {"auth auto", get5GWEPAuthType, {{"wlg_auth_type", "AUTOMATIC"}}, "Automatic"},
      {"auth other", get5G1WEPAuthType, {{"wlg_auth_type", "psk"}}, ""},
  });
}

// The stored default index counts from 0 but the key names from 1, so wla_defaKey 1 selects
// wla_key2. An unset or non-numeric index counts as 0 and selects the first key; an index out of
// range gives an empty string.
TEST_F(WirelessValues, KeysAndPassphrases) {
  // The gaps are deliberate: each stored key has its own value, so a wrong index shows up as
  // another key's text or as nothing.
  const KeyValues wep = {{"wla_key1", "k1"}, {"wla_key2", "k2"}, {"wla_key4", "k4"}, {"wlg_key1", "g1"},
                         {"wlg_key3", "g3"}};
  // Works on a copy, so the extra keys of one row do not reach the next one through the shared
  // list.
  auto with = [&](KeyValues extra) {
    KeyValues all = wep;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  // wlan_passphrase compares the type exactly, unlike the encryption maps: "wpa2-psk" gives an
  // empty string here. For WEP it returns the default key instead of a passphrase, and for None
  // nothing, even if a passphrase is stored. Passphrases come back unescaped. A MAC address loses
  // its colons and gets upper-case letters, and an unreadable one becomes twelve zeros.
  check({
      {"default index 0", wlan_wepkey, with({{"wla_defaKey", "0"}}), "k1"},
      {"default index 1", wlan_wepkey, with({{"wla_defaKey", "1"}}), "k2"},
      {"default index 3", wlan_wepkey, with({{"wla_defaKey", "3"}}), "k4"},
      {"unset index", wlan_wepkey, wep, "k1"},
      {"non-numeric index", wlan_wepkey, with({{"wla_defaKey", "two"}}), "k1"},
      {"out of range", wlan_wepkey, with({{"wla_defaKey", "99999999999"}}), ""},
      {"5G key", get5GWEPKey, with({{"wlg_defaKey", "2"}}), "g3"},
      {"passphrase wpa2", wlan_passphrase, {{"wla_secu_type", "WPA2-PSK"}, {"wla_passphrase", "secret"}}, "secret"},
      {"passphrase exact only", wlan_passphrase, {{"wla_secu_type", "wpa2-psk"}, {"wla_passphrase", "secret"}}, ""},
      {"passphrase auto", wlan_passphrase, {{"wla_secu_type", "WPA-AUTO-PSK"}, {"wla_passphrase", "s"}}, "s"},
      {"passphrase wep", wlan_passphrase, with({{"wla_secu_type", "WEP"}, {"wla_defaKey", "1"}}), "k2"},
      {"passphrase none", wlan_passphrase, {{"wla_secu_type", "None"}, {"wla_passphrase", "s"}}, ""},
      {"5G passphrase", wlan_5G_passphrase, {{"wlg_secu_type", "WPA-PSK"}, {"wlg_passphrase", "p5"}}, "p5"},
      {"5G passphrase wep", wlan_5G_passphrase, with({{"wlg_secu_type", "WEP"}}), "g1"},
      {"wpa passphrase raw", wlan_wpa_passphrase, {{"wla_passphrase", "a\"<b>"}}, "a\"<b>"},
      {"wep passphrase", wlan_wep_passphrase, {{"wla_temp_passphrase", "tp"}}, "tp"},
      {"5G wpa", get5GWPAPassphrase, {{"wlg_passphrase", "p"}}, "p"},
      {"5G1 wpa", get5G1WPAPassphrase, {{"wlg_passphrase", "p"}}, "p"},
      {"5G wep passphrase", get5GWEPPassphrase, {{"wlg_temp_passphrase", "t5"}}, "t5"},
      {"mac", wlan_macaddr, {{"lan_hwaddr", "02:1a:2b:3c:4d:01"}}, "021A2B3C4D01"},
      {"5G mac", get5GWLANMACAddress, {{"lan_hwaddr", "02:1A:2B:3C:4D:01"}}, "021A2B3C4D01"},
      {"5G1 mac bad", get5G1WLANMACAddress, {{"lan_hwaddr", "bad"}}, "000000000000"},
  });
}

// Several stored states share one reported code: 1, 5, 6 and 7 report 1, while 3, 4 and 8 report
// 2. Values are matched as text, so "00" is unknown and gives an empty string although "0" gives
// 3.
TEST_F(WirelessValues, WpsStatus) {
  struct WpsCase {
    const char* stored;
    const char* reported;
  } cases[] = {{"0", "3"}, {"1", "1"}, {"5", "1"}, {"6", "1"}, {"7", "1"}, {"2", "0"},
               {"3", "2"}, {"4", "2"}, {"8", "2"}, {"9", ""},  {"", ""},   {"00", ""}};
  for (const auto& c : cases) {
    // A new router for each case, built before set_keys, so that no case starts from another's
    // state.
    TempRouter r;
    set_keys({{"wps_status", c.stored}, {"wps_sta_mac", "00:11:22:33:44:55"}});
    EXPECT_EQ(run_handler(wlan_wps_status), c.reported) << c.stored;
    // The station's address is stored in all cases but reported just for state 2. Wrapping the
    // value in std::string compares the text; two char pointers would compare addresses.
    EXPECT_EQ(run_handler(wlan_wps_new_mac), std::string(c.stored) == "2" ? "00:11:22:33:44:55" : "") << c.stored;
  }
}

// A temp key wins over the plain one whenever it is set, even if it holds "0". With neither set
// the result is empty. The key handlers are the exception: wlanProfileKey ignores
// wla_temp_secu_type_2 and looks at the plain type.
TEST_F(WirelessValues, GuestProfilesTempWins) {
  // WEP is reported with its length, 1 as WEP64 and 2 as WEP128; another length gives an empty
  // string. Band steering replaces the 5G type with the 2.4G one, ahead even of the 5G temp key,
  // but the length and the key still come from the 5G keys. So 2.4G WEP with wla length 2 and wlg
  // length 1 reports WEP64. Guest names are cut at 63 on 2.4G as well, not at 32.
  check({
      {"enabled temp", getGuestAccessEnabled, {{"wla_temp_sec_profile_enable_2", "1"}, {"wla_sec_profile_enable_2", "0"}},
       "1"},
      {"enabled plain", getGuestAccessEnabled, {{"wla_sec_profile_enable_2", "0"}}, "0"},
      {"enabled none", getGuestAccessEnabled, {}, ""},
      {"5G enabled", get5GGUESTACCESSEnabled, {{"wlg_sec_profile_enable_2", "1"}}, "1"},
      {"5G1 enabled temp", get5G1GUESTACCESSEnabled,
       {{"wlg_temp_sec_profile_enable_2", "0"}, {"wlg_sec_profile_enable_2", "1"}}, "0"},
      {"ssid temp", wlanProfileSsid, {{"wla_temp_ssid_2", "Temp \"G\""}, {"wla_ssid_2", "Guest"}}, "Temp &quot;G&quot;"},
      {"ssid plain", wlanProfileSsid, {{"wla_ssid_2", std::string(70, 'g')}}, std::string(63, 'g')},
      {"5G ssid", wlan5GProfileSsid, {{"wlg_ssid_2", "G5"}}, "G5"},
      {"5G1 ssid temp", wlan5G1ProfileSsid, {{"wlg_temp_ssid_2", "T5"}, {"wlg_ssid_2", "G5"}}, "T5"},
      {"security auto", wlanSecurityMode, {{"wla_secu_type_2", "WPA-AUTO-PSK"}}, "WPA-PSK/WPA2-PSK"},
      {"security wep64", wlanSecurityMode, {{"wla_secu_type_2", "WEP"}, {"wla_wep_length_2", "1"}}, "WEP64"},
      {"security wep128", wlanSecurityMode, {{"wla_secu_type_2", "WEP"}, {"wla_wep_length_2", "2"}}, "WEP128"},
      {"security wep odd", wlanSecurityMode, {{"wla_secu_type_2", "WEP"}, {"wla_wep_length_2", "3"}}, ""},
      {"security as is", wlanSecurityMode, {{"wla_secu_type_2", "None"}}, "None"},
      {"security temp", wlanSecurityMode, {{"wla_temp_secu_type_2", "WPA2-PSK"}, {"wla_secu_type_2", "None"}}, "WPA2-PSK"},
      {"5G security", wlan5GSecurityMode, {{"wlg_temp_secu_type_2", "WEP"}, {"wlg_wep_length_2", "2"}}, "WEP128"},
      {"5G security steering",
       wlan5GSecurityMode,
       {{"wla_secu_type_2", "WPA-PSK"}, {"wlg_temp_secu_type_2", "WEP"}, {"enable_band_steering", "1"}},
       "WPA-PSK"},
      {"5G1 security steering wep uses 5G length",
       wlan5G1SecurityMode,
       {{"wla_secu_type_2", "WEP"}, {"wla_wep_length_2", "2"}, {"wlg_wep_length_2", "1"}, {"enable_band_steering", "1"}},
       "WEP64"},
      {"key wep", wlanProfileKey, {{"wla_secu_type_2", "WEP"}, {"wla_key1_2", "wk"}, {"wla_passphrase_2", "pp"}}, "wk"},
      {"key wpa", wlanProfileKey, {{"wla_secu_type_2", "WPA-PSK"}, {"wla_passphrase_2", "pp"}}, "pp"},
      {"key temp ignored", wlanProfileKey, {{"wla_temp_secu_type_2", "WPA-PSK"}, {"wla_passphrase_2", "pp"}}, ""},
      {"key none", wlanProfileKey, {{"wla_secu_type_2", "None"}, {"wla_passphrase_2", "pp"}}, ""},
      {"5G key", wlan5GProfileKey, {{"wlg_secu_type_2", "WPA2-PSK"}, {"wlg_passphrase_2", "p5"}}, "p5"},
      {"5G key steering",
       wlan5G1ProfileKey,
       {{"wla_secu_type_2", "WEP"}, {"wlg_secu_type_2", "None"}, {"wlg_key1_2", "g1"}, {"enable_band_steering", "1"}},
       "g1"},
  });
}

TEST_F(WirelessValues, GuestUserSetSchedule) {
  // One number and one word, to cover both the value returned as stored and the fallback to 0.
  set_keys({{"wifi_2g_guest_user_set_sche", "3600"}, {"wifi_5g_guest_user_set_sche", "soon"}});
  EXPECT_EQ(run_handler(wlanGuestUserSetSchedule, {"2G"}), "3600");
  EXPECT_EQ(run_handler(wlanGuestUserSetSchedule, {"5G"}), "0");
  EXPECT_EQ(run_handler(wlanGuestUserSetSchedule, {"5G1"}), "0");
  // Without a band argument the handler must still answer, with 0.
  EXPECT_EQ(run_handler(wlanGuestUserSetSchedule), "0");
}

// One row of the channel table. The band picks both the handler to call and the key that receives
// the mode.
struct ChannelCase {
  const char* band;
  const char* region;
  const char* mode;  // wlg_mode for 5G1, wlh_mode for 5G
  // The DFS switches to store; an empty list leaves them all unset, which must give the same list
  // as switched off.
  KeyValues dfs;
  const char* expected;
};

// The list depends on region, radio, mode and the DFS switch of the region's rule set: fcc for
// region 11, ce for 5, telec for 6 and 7. Just the value "1" turns a switch on; "on" behaves like
// "0". For region 5 at 145Mbps the list is 36 to 48 without DFS, and with it 5G1 runs to 140 while
// 5G lacks 120, 124 and 128.
TEST_F(WirelessValues, AvailableChannelLists) {
  // Regions 0, 12 and 25 have no 5G list, and neither does an unknown mode such as "g and b". On
  // 2.4G, regions 11 and 24 stop at channel 11, while region 5 and an empty region go to 13. Auto
  // opens the 2.4G lists and just some of the 5G1 ones, so it cannot be assumed for a new row.
  const ChannelCase cases[] = {
      {"2.4G", "11", "", {}, "Auto,1,2,3,4,5,6,7,8,9,10,11"},
      {"2.4G", "24", "", {}, "Auto,1,2,3,4,5,6,7,8,9,10,11"},
      {"2.4G", "5", "", {}, "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13"},
      {"2.4G", "", "", {}, "Auto,1,2,3,4,5,6,7,8,9,10,11,12,13"},
      {"5G1", "11", "145Mbps", {{"fcc_dfs_ch_enable", "1"}},
       "Auto,36,40,44,48,52,56,60,64,100,104,108,112,116,132,136,140,149,153,157,161,165"},
      {"5G", "11", "145Mbps", {{"fcc_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,132,136,140,149,153,157,161,165"},
      {"5G1", "11", "300Mbps", {{"fcc_dfs_ch_enable", "1"}},
       "Auto,36,40,44,48,52,56,60,64,100,104,108,112,116,149,153,157,161"},
      {"5G", "11", "300Mbps", {{"fcc_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136,149,153,157,161"},
      {"5G1", "11", "HT80", {{"fcc_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64,100,104,108,112,116,149,153,157,161"},
      {"5G", "11", "HT80", {{"fcc_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,149,153,157,161"},
      {"5G1", "11", "HT160", {{"fcc_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64,100,104,108,112,116,149,153,157,161"},
      {"5G", "11", "HT160", {{"fcc_dfs_ch_enable", "1"}}, ""},
      {"5G1", "11", "145Mbps", {{"fcc_dfs_ch_enable", "0"}}, "36,40,44,48,149,153,157,161,165"},
      {"5G1", "11", "145Mbps", {{"fcc_dfs_ch_enable", "on"}}, "36,40,44,48,149,153,157,161,165"},
      {"5G1", "2", "300Mbps", {}, "36,40,44,48,149,153,157,161"},
      {"5G1", "23", "HT160", {}, "36,40,44,48,149,153,157,161,165"},
      {"5G", "3", "HT160", {}, ""},
      {"5G1", "8", "145Mbps", {}, "36,40,44,48,149,153,157,161"},
      {"5G1", "8", "HT160", {}, "36,40,44,48,149,153,157,161,165"},
      {"5G1", "5", "145Mbps", {}, "36,40,44,48"},
      {"5G1", "5", "145Mbps", {{"ce_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136,140"},
      {"5G", "5", "145Mbps", {{"ce_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64,100,104,108,112,116,132,136,140"},
      {"5G", "5", "300Mbps", {{"ce_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136"},
      {"5G1", "5", "HT160", {{"ce_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128"},
      {"5G1", "7", "HT80", {}, "36,40,44,48"},
      {"5G1", "7", "145Mbps", {{"telec_dfs_ch_enable", "1"}},
       "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128,132,136,140"},
      {"5G", "7", "HT80", {{"telec_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64,100,104,108,112,116,120,124,128"},
      {"5G1", "6", "300Mbps", {{"telec_dfs_ch_enable", "1"}}, "36,40,44,48,52,56,60,64"},
      {"5G1", "6", "300Mbps", {}, "36,40,44,48"},
      {"5G1", "14", "HT80", {}, "36,40,44,48"},
      {"5G", "22", "145Mbps", {}, "36,40,44,48"},
      {"5G1", "16", "145Mbps", {}, "149,153,157,161,165"},
      {"5G", "19", "HT80", {}, "149,153,157,161"},
      {"5G1", "24", "145Mbps", {}, "56,60,64,149,153,157,161,165"},
      {"5G1", "24", "300Mbps", {}, "60,64,149,153,157,161"},
      {"5G1", "24", "HT160", {}, "149,153,157,161"},
      {"5G1", "0", "145Mbps", {}, ""},
      {"5G1", "12", "HT80", {}, ""},
      {"5G1", "25", "HT80", {}, ""},
      {"5G1", "2", "g and b", {}, ""},
      {"5G1", "2", "", {}, ""},
  };
  for (const auto& c : cases) {
    // A leftover DFS switch would change later results: the region 6 row without one follows a row
    // that turned telec_dfs_ch_enable on and expects the shorter list.
    TempRouter r;
    // Both radios start with a mode that has no channels. The next call then sets the one under
    // test, so a handler reading the other radio's key would get no list where one is expected.
    set_keys({{"wla_region", c.region}, {"wlg_mode", "none"}, {"wlh_mode", "none"}});
    set_keys({{std::string(c.band) == "5G" ? "wlh_mode" : "wlg_mode", c.mode}});
    set_keys(c.dfs);
    ValueHandler h = std::string(c.band) == "2.4G" ? getAvailableChannel
                     : std::string(c.band) == "5G" ? get5GAvailableChannel
                                                   : get5G1AvailableChannel;
    // All rows share this line, so the message has to name the failing one by band, region, mode
    // and switches.
    EXPECT_EQ(run_handler(h), c.expected) << c.band << " region " << c.region << " " << c.mode << " "
                                          << describe(c.dfs);
  }
  // Calls the list builder directly, since no handler passes an unknown band. It must write the
  // word Null, not leave the buffer as it was.
  char out[512];
  getAvailableChannelList("6G", out, sizeof out);
  EXPECT_STREQ(out, "Null");
}

// The two handlers share the region but read different mode keys: get5G1AvailableChannel uses
// wlg_mode and get5GAvailableChannel uses wlh_mode.
TEST_F(WirelessValues, BandSteeringDoesNotReadTheSecondRadioForIts5GList) {
  // The modes are chosen so that the lists differ: in region 2, HT80 ends at 161 and 145Mbps adds
  // 165. If either handler read the other's key, one of the checks would fail.
  set_keys({{"wla_region", "2"}, {"wlg_mode", "HT80"}, {"wlh_mode", "145Mbps"}});
  EXPECT_EQ(run_handler(get5G1AvailableChannel), "36,40,44,48,149,153,157,161");
  EXPECT_EQ(run_handler(get5GAvailableChannel), "36,40,44,48,149,153,157,161,165");
}

// The uplink is stored in units a million times smaller than reported, and printed with six
// decimals: 1500000 gives 1.500000. Text or an unset key gives 0.000000, but the automatic setting
// gives a plain 0 and ignores the stored rate.
TEST_F(WirelessValues, QosAndRemoteManagement) {
  // Remote management reduces a number to 0 or 1, with 2 becoming 0, but returns a value that is
  // not wholly numeric as stored, such as "on" or "1x".
  check({
      {"qos on", getQoSEnableStatus, {{"qos_enable", "1"}}, "1"},
      {"qos off", getQoSEnableStatus, {{"qos_enable", "yes"}}, "0"},
      {"bw on", getBWCtrlEnableStatus, {{"qos_bw_enable", "1"}}, "1"},
      {"bw option uplink", getBWCtrlOption, {{"qos_bw_set_sel", "1"}}, "UplinkBandwidth"},
      {"bw option auto", getBWCtrlOption, {{"qos_bw_set_sel", "2"}}, "AutoBandwidth"},
      {"uplink auto", getUplinkBandwidth, {{"qos_bw_set_sel", "2"}, {"qos_bw_uplink", "10000000"}}, "0"},
      {"uplink 10", getUplinkBandwidth, {{"qos_bw_set_sel", "1"}, {"qos_bw_uplink", "10000000"}}, "10.000000"},
      {"uplink 1.5", getUplinkBandwidth, {{"qos_bw_set_sel", "1"}, {"qos_bw_uplink", "1500000"}}, "1.500000"},
      {"uplink text", getUplinkBandwidth, {{"qos_bw_set_sel", "1"}, {"qos_bw_uplink", "fast"}}, "0.000000"},
      {"uplink unset", getUplinkBandwidth, {}, "0.000000"},
      {"remote 1", getRemoteManagementEnable, {{"http_rmenable", "1"}}, "1"},
      {"remote 0", getRemoteManagementEnable, {{"http_rmenable", "0"}}, "0"},
      {"remote 2", getRemoteManagementEnable, {{"http_rmenable", "2"}}, "0"},
      {"remote text", getRemoteManagementEnable, {{"http_rmenable", "on"}}, "on"},
      {"remote 1x kept", getRemoteManagementEnable, {{"http_rmenable", "1x"}}, "1x"},
      {"feature list", getSupportFeatureList, {}, "1"},
  });
  // Indexes 2 to 4 have names of their own; 0 and 5, on either side of the range, must fall back
  // to NewNTPServer1.
  for (int index : {1, 2, 3, 4, 5, 0}) {
    ntp_server_index = index;
    EXPECT_EQ(run_handler(ntpserverIndex), "NewNTPServer" + std::to_string(index >= 2 && index <= 4 ? index : 1));
  }
  // ntp_server_index is a global that outlives the test. The loop leaves it at 0, so it is set
  // back to 1 for whatever runs next.
  ntp_server_index = 1;
}

// The GUI language needs an exact match with its case. The supported list is searched for each
// name anywhere in the text and ignoring case, so PortugueseBrazil gives PTB.
TEST_F(WirelessValues, Languages) {
  // The codes come out in a fixed order, not the stored one: "english,German,fr" gives DEU,ENU,
  // and "fr" is too short to match French. In the last row 1020 spaces leave room for just "Turk"
  // within the first 1024 characters, so nothing is found.
  check({
      {"english", getGUILanguage, {{"gui_region", "English"}}, "ENU"},
      {"chinese", getGUILanguage, {{"gui_region", "Chinese"}}, "CHS"},
      {"tchinese", getGUILanguage, {{"gui_region", "TChinese"}}, "CHT"},
      {"case matters", getGUILanguage, {{"gui_region", "english"}}, ""},
      {"unknown", getGUILanguage, {{"gui_region", "Klingon"}}, ""},
      {"long", getGUILanguage, {{"gui_region", "English" + std::string(40, 'x')}}, ""},
      {"supported some", getSupportLanguages, {{"supported_languages", "english,German,fr"}}, "DEU,ENU"},
      {"supported inside a word", getSupportLanguages, {{"supported_languages", "PortugueseBrazil"}}, "PTB"},
      {"supported none", getSupportLanguages, {{"supported_languages", "Esperanto"}}, ""},
      {"supported all",
       getSupportLanguages,
       {{"supported_languages",
         "Arabic,Bulgarian,SimplifiedChinese,TraditionalChinese,Czech,Danish,German,Greek,English,Spanish,Finnish,French,"
         "Hungarian,Croatian,Italian,Japanese,Korean,Dutch,Norwegian,Polish,Portuguese,Romanian,Russian,Slovak,Slovenian,"
         "Swedish,Turkish"}},
       "ARG,BGR,CHS,CHT,CSY,DAN,DEU,ELL,ENU,ESP,FIN,FRA,HUN,HRV,ITA,JPN,KOR,NLD,NOR,PLK,PTB,ROM,RUS,SKY,SLV,SVE,TRK"},
      {"only the first 1024 characters", getSupportLanguages,
       {{"supported_languages", std::string(1020, ' ') + "Turkish"}}, ""},
  });
}

// Values far longer than a real setting must be cut, returned whole or replaced by the fallback,
// depending on the handler.
TEST_F(WirelessValues, OddStoreValuesStayInBounds) {
  // Quotes are the worst input for the SSID handlers, since each one grows to six characters when
  // escaped.
  std::string huge(30000, '"');
  set_keys({{"wla_ssid", huge}, {"wlg_ssid", huge}, {"wla_passphrase", huge}, {"wla_mode", huge}});
  // The limit applies before escaping: 32 quotes make 192 characters here, and 63 make 378 on the
  // next line.
  EXPECT_EQ(run_handler(wlan_ssid).size(), 32u * 6);
  EXPECT_EQ(run_handler(wlan_5G_ssid).size(), 63u * 6);
  // The passphrase handler neither cuts nor escapes, so all 30000 characters must come back.
  EXPECT_EQ(run_handler(wlan_wpa_passphrase), huge);
  // An overlong mode matches no known one and takes the 2.4G fallback.
  EXPECT_EQ(run_handler(wlan_wireless_mode), "600Mbps");
}

}  // namespace
