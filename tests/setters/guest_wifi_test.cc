// Guest networks: switch, SSID, security mode and keys, through the engine.
#include <gtest/gtest.h>

#include <string>

#include "guest_wifi.h"
#include "log.h"
#include "setters_test_support.h"
#include "vocabulary.h"

namespace {

using namespace setters_test;
// Sends guest-network requests through the engine and checks which radio's keys they change. SSID,
// security and switch settings go to the wla keys for the plain actions and to the wlg keys for
// the Set5G and Set5G1 ones, while the schedule keeps a third set for Set5G1. Settings persist
// between requests in a test, so many case tables depend on their order.
constexpr int kWlan = kServiceWLANConfiguration;

class GuestWifi : public SetterRouter {
 protected:
  // Gives the two main and two guest networks distinct names, so the duplicate checks have
  // something to meet.
  GuestWifi() {
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"wla_ssid", "Home"}, {"wlg_ssid", "Home-5G"}, {"wla_ssid_2", "Guest"}, {"wlg_ssid_2", "Guest-5G"},
             {"wla_secu_type_2", "None"}, {"wlg_secu_type_2", "None"}})
      zeloNvramConfig_set(k, v);
  }
};

TEST_F(GuestWifi, SsidByBand) {
  struct Case {
    int action;
    const char* value;
    int result;
    const char* key;
    const char* stored;
  };
  // The order matters, as a stored name stays for the next row. A guest name may not equal a main
  // SSID of either band, and the 2.4 GHz guest may not take the 5 GHz guest's name either. The
  // reverse is allowed, which lets "Visitors" end up on both.
  const Case cases[] = {
      {action::SetGuestAccessNetwork, "Home", 702, "wla_ssid_2", "Guest"},
      {action::SetGuestAccessNetwork, "Home-5G", 702, "wla_ssid_2", "Guest"},
      {action::SetGuestAccessNetwork, "Guest-5G", 702, "wla_ssid_2", "Guest"},
      {action::SetGuestAccessEnabled2, "Visitors", 0, "wla_ssid_2", "Visitors"},
      {action::Set5GGuestAccessNetwork, "Visitors", 0, "wlg_ssid_2", "Visitors"},  // 2.4 GHz guest not compared
      {action::Set5GGuestAccessNetwork, "Home", 702, "wlg_ssid_2", "Visitors"},
      {action::Set5G1GuestAccessNetwork, "Visitors", 0, "wlg_ssid_2", "Visitors"},  // its own name again
      {action::Set5G1GuestAccessEnabled2, "Lounge", 0, "wlg_ssid_2", "Lounge"},
      {action::Set5G1GuestAccessEnabled2, "Home-5G", 702, "wlg_ssid_2", "Lounge"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, c.action, {{"NewSSID", c.value}}), c.result) << c.action << " " << c.value;
    EXPECT_EQ(get(c.key), c.stored) << c.action << " " << c.value;
  }
  EXPECT_EQ(get("wla_ssid"), "Home") << "guest actions never reach the main SSID";
}

TEST_F(GuestWifi, Wpa2ThenNewKey1IsThePassphrase) {
  // The mode has to come before the key: once WPA2-PSK is stored, NewKey1 is written as the
  // passphrase and not as the first WEP key.
  EXPECT_EQ(apply(kWlan, action::SetGuestAccessNetwork,
                  {{"NewSSID", "Visitors"}, {"NewSecurityMode", "WPA2-PSK"}, {"NewKey1", "guestpass1"}}),
            0);
  EXPECT_EQ(get("wla_secu_type_2"), "WPA2-PSK");
  EXPECT_EQ(get("wla_passphrase_2"), "guestpass1");
  EXPECT_EQ(get("wla_key1_2"), "");
  EXPECT_EQ(get("wla_defaKey"), "0");
  // With a WEP mode the same NewKey1 goes to the key slot. WEP128 is stored as type WEP with
  // length 2.
  EXPECT_EQ(apply(kWlan, action::Set5G1GuestAccessNetwork, {{"NewSecurityMode", "WEP128"}, {"NewKey1", "1234567890ABC"}, {"NewKey3", "k3"}}), 0);
  EXPECT_EQ(get("wlg_secu_type_2"), "WEP");
  EXPECT_EQ(get("wlg_wep_length_2"), "2");
  EXPECT_EQ(get("wlg_key1_2"), "1234567890ABC");
  EXPECT_EQ(get("wlg_key3_2"), "k3");
  // 65 characters are refused, and the key slot stays empty.
  EXPECT_EQ(sa_setGuestWEPKey(2, std::string(65, 'k').c_str()), 702);
  EXPECT_EQ(get("wla_key2_2"), "");
}

TEST_F(GuestWifi, SecurityModes) {
  struct Case {
    const char* value;
    int result;
    const char* type;
    const char* length;
    int changed;
  };
  // Rows build on each other: WPA modes do not touch the WEP length, so it stays at the 2 left by
  // WEP128. A synonym that maps to the stored type, such as "WPA-PSK/WPA2-PSK" after "Mixed WPA",
  // is no change.
  const Case cases[] = {
      {"wep64", 0, "WEP", "1", 1},           {"WEP64", 0, "WEP", "1", 0},  {"WEP128", 0, "WEP", "2", 1},
      {"Mixed WPA", 0, "WPA-AUTO-PSK", "2", 1}, {"WPA-PSK/WPA2-PSK", 0, "WPA-AUTO-PSK", "2", 0},
      {"WPA2-PSK", 0, "WPA2-PSK", "2", 1},   {"wpa2-psk", 0, "WPA2-PSK", "2", 1},  // only the exact text is no change
      {"WPA3", 702, "WPA2-PSK", "2", 0},     {"None", 0, "None", "2", 1},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that the flag tells whether this request alone changed something.
    applyFlags = {};
    EXPECT_EQ(apply(kWlan, action::SetGuestAccessNetwork, {{"NewSecurityMode", c.value}}), c.result) << c.value;
    EXPECT_EQ(get("wla_secu_type_2"), c.type) << c.value;
    EXPECT_EQ(get("wla_wep_length_2"), c.length) << c.value;
    EXPECT_EQ(applyFlags.wirelessChanged, c.changed) << c.value;
  }
  EXPECT_EQ(get("wla_wps_enable"), "1");
  EXPECT_EQ(get("wlg_secu_type_2"), "None") << "the 5 GHz guest is untouched";
}

TEST_F(GuestWifi, GuestInterfacesAreSyncedAfterAChange) {
  EXPECT_EQ(apply(kWlan, action::Set5GGuestAccessNetwork, {{"NewSecurityMode", "None"}}), 0);
  EXPECT_EQ(events().find("sync_essential_values"), std::string::npos) << "unchanged, nothing pending";
  EXPECT_EQ(apply(kWlan, action::Set5GGuestAccessNetwork, {{"NewSecurityMode", "WEP64"}}), 0);
  EXPECT_EQ(get("wlg_secu_type_2"), "WEP");
  // The three calls must follow each other directly, with no other event between them.
  EXPECT_NE(events().find("call sync_essential_values 2\ncall sync_essential_values 3\ncall sync_essential_values 4\n"),
            std::string::npos)
      << events();
}

TEST_F(GuestWifi, SwitchByBand) {
  EXPECT_EQ(apply(kWlan, action::SetGuestAccessEnabled, {{"NewGuestAccessEnabled", "1"}}), 0);
  EXPECT_EQ(get("wla_sec_profile_enable_2"), "1");
  EXPECT_EQ(apply(kWlan, action::Set5G1GuestAccessEnabled, {{"NewGuestAccessEnabled", "1"}}), 0);
  EXPECT_EQ(get("wlg_sec_profile_enable_2"), "1");
  EXPECT_EQ(apply(kWlan, action::SetGuestAccessEnabled2, {{"NewGuestAccessEnabled", "2"}}), 0);
  EXPECT_EQ(get("wla_sec_profile_enable_2"), "0") << "anything but 1 switches off";
  EXPECT_EQ(applyFlags.wirelessChanged, 1);
}

TEST_F(GuestWifi, ScheduleOfEachGuestAction) {
  router_.write_file("/sim/settings", "clock=1800000000\n");
  struct Case {
    int action;
    const char* key;
    const char* onoff;
  };
  // The third row has its own wifi_5g_2 and wlh keys, although the same action writes its SSID to
  // the wlg keys.
  const Case cases[] = {{action::SetGuestAccessNetwork, "wifi_2g_guest_onoff_sche", "wla_onoff_2"},
                        {action::Set5GGuestAccessEnabled2, "wifi_5g_guest_onoff_sche", "wlg_onoff_2"},
                        {action::Set5G1GuestAccessNetwork, "wifi_5g_2_guest_onoff_sche", "wlh_onoff_2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(apply(kWlan, c.action, {{"Schedule", "3600"}}), 0) << c.action;
    EXPECT_EQ(get(c.key), "1800003600") << c.action;
    EXPECT_EQ(get(c.onoff), "Enable") << c.action;
  }
  EXPECT_EQ(apply(kServiceDeviceConfig, action::SetBlockDeviceByMAC, {{"Schedule", "60"}}), 0);
  EXPECT_EQ(get("wifi_2g_guest_user_set_sche"), "60") << "the access-list Schedule reaches the 2.4 GHz guest";
}

TEST_F(GuestWifi, GuestKeysNeverReachTheLog) {
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  apply(kWlan, action::SetGuestAccessNetwork, {{"NewSecurityMode", "WPA2-PSK"}, {"NewKey1", "GuestSecret1"}});
  // The key index differs from the first request, so a WEP key slot is covered as well as the
  // passphrase.
  apply(kWlan, action::Set5G1GuestAccessNetwork, {{"NewKey2", "GuestSecret2"}});
  std::string out = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  EXPECT_EQ(out.find("GuestSecret"), std::string::npos) << out;
  // Shows that the key setter did write to the captured log, so the missing secret is not just a
  // silent log.
  EXPECT_NE(out.find("sa_setGuestWEPKey()"), std::string::npos) << out;
  EXPECT_EQ(events().find("GuestSecret"), std::string::npos) << events();
}

}  // namespace
