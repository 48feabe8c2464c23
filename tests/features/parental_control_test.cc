// Parental control: the device-id table, the DNS switch and blocked sites.
#include <gtest/gtest.h>

#include <string>

#include "api/admission.h"
#include "common/nvram.h"
#include "common/strutil.h"
#include "feature_test_support.h"
#include "parental_control.h"
#include "router_fixture.h"

namespace {

using feature_test::run;

// Calls the parental control handlers directly and compares their reply values and codes with the
// nvram keys and /tmp files they leave behind. Arguments travel through global buffers, which
// with_mac() and enable() fill before a handler runs. The device table is one nvram string in
// which an entry is a MAC or DEFAULT, a space, a 16-digit id and a closing #. The switch tests
// follow the DNS keys through on and off, including the _old keys that hold the user's choice in
// between.
class ParentalControl : public ::testing::Test {
 protected:
  ParentalControl() { zeloNvramConfig_set("ParentalControl", "0"); }
  // Sets both buffers each time, so an id from an earlier call cannot leak into the next one. They
  // also need refilling because a handler may change the MAC in place.
  static void with_mac(const char* mac, const char* id = "") {
    copy_text(NewMACAddress, sizeof NewMACAddress, mac);
    copy_text(NewDeviceID, sizeof NewDeviceID, id);
  }
  static std::string table() { return zeloNvramConfig_get("ParentalCtrl_MAC_ID_tbl"); }
  static void set_table(const char* text) { zeloNvramConfig_set("ParentalCtrl_MAC_ID_tbl", text); }
  static std::string key(const char* name) { return zeloNvramConfig_get(name); }
  feature_test::Result enable(char on) {
    NewEnable = on;
    return run(enableParentalControl);
  }
  TempRouter r_;
};

TEST_F(ParentalControl, MacValidityAndDefault) {
  set_table("AABBCCDDEEFF 0123456789ABCDEF#DEFAULT FEDCBA9876543210#");
  struct Case {
    const char* mac;
    const char* code;
    const char* id;
  } cases[] = {
      {"AABBCCDDEEFF", "000", "0123456789ABCDEF"},
      {"aabbccddeeff", "000", "0123456789ABCDEF"},  // upper-cased in place
      {"default", "000", "FEDCBA9876543210"},
      {"DeFaUlT", "000", "FEDCBA9876543210"},
      {"112233445566", "000", "FEDCBA9876543210"},  // not listed: the DEFAULT entry
      {"AABBCCDDEEFG", "001", ""},
      {"AABBCCDDEEF", "001", ""},
      {"AABBCCDDEEFF0", "001", ""},
      {"aa:bb:cc:dd:ee:ff", "001", ""},
      {"", "001", ""},
  };
  // A malformed MAC gives 001 and no id, while a well-formed one that is not listed falls back to
  // the DEFAULT entry with 000.
  for (const auto& c : cases) {
    with_mac(c.mac);
    auto got = run(getDNSMasqDeviceID);
    EXPECT_EQ(got.code, c.code) << c.mac;
    EXPECT_EQ(got.value, c.id) << c.mac;
  }
  // With no DEFAULT entry to fall back on, the built-in id is the last resort.
  set_table("AABBCCDDEEFF 0123456789ABCDEF#");
  with_mac("112233445566");
  EXPECT_EQ(run(getDNSMasqDeviceID).value, kDefaultDeviceId) << "no DEFAULT entry";
}

TEST_F(ParentalControl, MacIsFoundOnlyAsAnEntry) {
  // The id of this entry ends in the very digits of the MAC looked up next. A plain text search
  // would find them there and overwrite part of the id.
  set_table("112233445566 0000AABBCCDDEEFF#");
  with_mac("AABBCCDDEEFF", "0123456789ABCDEF");
  EXPECT_EQ(run(getDNSMasqDeviceID).value, kDefaultDeviceId) << "the text inside an id is no entry";
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "000");
  EXPECT_EQ(table(), "112233445566 0000AABBCCDDEEFF#AABBCCDDEEFF 0123456789ABCDEF#") << "the other id is untouched";
}

TEST_F(ParentalControl, SetAddsReplacesAndStopsAt32) {
  with_mac("aabbccddeeff", "0123456789abcdef");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "000");
  with_mac("default", "1111222233334444");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "000");
  // Lower-case input is stored in upper case, and new entries go to the end.
  EXPECT_EQ(table(), "AABBCCDDEEFF 0123456789ABCDEF#DEFAULT 1111222233334444#");
  with_mac("AABBCCDDEEFF", "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "000");
  // The changed entry keeps its place in the table.
  EXPECT_EQ(table(), "AABBCCDDEEFF FFFFFFFFFFFFFFFF#DEFAULT 1111222233334444#") << "replaced, same count";
  // The file must be a copy of the nvram string after each change.
  EXPECT_EQ(r_.read_file("/tmp/opendns.tbl"), table());

  // One id is too short, one has a G, which is no hex digit, and one has 17 digits.
  for (const char* id : {"0123", "0123456789ABCDEG", "0123456789ABCDEF0"}) {
    with_mac("AABBCCDDEEFF", id);
    EXPECT_EQ(run(setDNSMasqDeviceID).code, "002") << id;
  }
  // A malformed MAC gives 002 when setting, unlike the 001 it gives when reading or deleting.
  with_mac("AABBCCDDEEFX", "0123456789ABCDEF");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "002");
  EXPECT_EQ(table(), "AABBCCDDEEFF FFFFFFFFFFFFFFFF#DEFAULT 1111222233334444#");

  // Two entries are there already, so counting from 2 adds 30 and fills the table to 32. The MACs
  // run from 000000000002 to 00000000001F.
  for (int i = 2; i < kDeviceIdEntriesMax; ++i) {
    char mac[16];
    std::snprintf(mac, sizeof mac, "0000000000%02X", i);
    with_mac(mac, "0123456789ABCDEF");
    ASSERT_EQ(run(setDNSMasqDeviceID).code, "000") << i;
  }
  std::string full = table();
  with_mac("FFFFFFFFFFFF", "0123456789ABCDEF");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "001") << "a 33rd entry";
  EXPECT_EQ(table(), full);
  // This MAC was the first one added by the loop, so it is a replacement and the limit does not
  // apply.
  with_mac("000000000002", "AAAAAAAAAAAAAAAA");
  EXPECT_EQ(run(setDNSMasqDeviceID).code, "000") << "a full table still takes a change";
}

TEST_F(ParentalControl, DeleteRemovesOneEntry) {
  set_table("AABBCCDDEEFF 0123456789ABCDEF#DEFAULT FEDCBA9876543210#112233445566 1111111111111111#");
  with_mac("aabbccddeeff");
  EXPECT_EQ(run(deleteMACAddress).code, "000");
  EXPECT_EQ(table(), "DEFAULT FEDCBA9876543210#112233445566 1111111111111111#");
  with_mac("default");
  EXPECT_EQ(run(deleteMACAddress).code, "000");
  EXPECT_EQ(table(), "112233445566 1111111111111111#");
  EXPECT_EQ(r_.read_file("/tmp/opendns.tbl"), table());
  // This entry was deleted above, so a second delete finds nothing. A missing entry and a
  // malformed MAC share the code 001.
  with_mac("AABBCCDDEEFF");
  EXPECT_EQ(run(deleteMACAddress).code, "001") << "not in the table";
  with_mac("AABBCCDDEEF");
  EXPECT_EQ(run(deleteMACAddress).code, "001") << "malformed";
  EXPECT_EQ(table(), "112233445566 1111111111111111#");
}

TEST_F(ParentalControl, AllMacAddressesInLowerCase) {
  set_table("AABBCCDDEEFF 0123456789ABCDEF#112233445566 1111111111111111#DEFAULT FEDCBA9876543210#");
  // The order of the table is kept and each name is closed by a bar, the last one too.
  EXPECT_EQ(run(getallMACaddresses).value, "aabbccddeeff|112233445566|default|");
  set_table("");
  EXPECT_EQ(run(getallMACaddresses).value, "");
}

TEST_F(ParentalControl, EnableStatus) {
  struct Case {
    const char* stored;
    const char* code;
  } cases[] = {{"1", "000"}, {"0", "000"}, {"2", "001"}, {"", "001"}};
  for (const auto& c : cases) {
    zeloNvramConfig_set("ParentalControl", c.stored);
    auto got = run(getEnableStatus);
    // The stored text is returned even when it is neither 0 nor 1; the code alone tells that it is
    // invalid.
    EXPECT_EQ(got.value, c.stored);
    EXPECT_EQ(got.code, c.code) << c.stored;
  }
}

TEST_F(ParentalControl, SwitchingOnTwiceKeepsTheFirstSavedDns) {
  zeloNvramConfig_set("wan_dns_sel", "1");
  zeloNvramConfig_set("wan_dns1", "9.9.9.9 1.1.1.1");
  EXPECT_EQ(enable('1').code, "000");
  EXPECT_EQ(key("ParentalControl"), "1");
  EXPECT_EQ(key("wan_dns_sel"), "1");
  EXPECT_EQ(key("wan_dns1"), kOpenDnsServers);
  EXPECT_EQ(key("wan_dns_sel_old"), "1");
  EXPECT_EQ(key("wan_dns1_old"), "9.9.9.9 1.1.1.1");
  EXPECT_EQ(r_.read_file("/tmp/opendns.flag"), "1");
  EXPECT_EQ(r_.read_file("/tmp/resolv.conf"), "nameserver 208.67.222.222\nnameserver 208.67.220.220\n");
  // By now wan_dns1 holds the filtering servers. Saving again would lose the user's own addresses,
  // and switching off could not bring them back.
  EXPECT_EQ(enable('1').code, "000");
  EXPECT_EQ(key("wan_dns1_old"), "9.9.9.9 1.1.1.1") << "not the filtering servers";

  EXPECT_EQ(enable('0').code, "000");
  EXPECT_EQ(key("ParentalControl"), "0");
  EXPECT_EQ(key("wan_dns_sel"), "1") << "the manual choice is back";
  EXPECT_EQ(key("wan_dns1"), "9.9.9.9 1.1.1.1");
  // The saved copies are emptied once restored, so the next switch-on saves the choice that is
  // current then.
  EXPECT_EQ(key("wan_dns_sel_old"), "");
  EXPECT_EQ(key("wan_dns1_old"), "");
  EXPECT_EQ(r_.read_file("/tmp/opendns.flag"), "0");
  EXPECT_EQ(r_.read_file("/tmp/resolv.conf"), "nameserver 9.9.9.9\nnameserver 1.1.1.1\n");
  std::string ev = r_.events();
  // Inside this loop the name run is the expected command and hides the helper function of the
  // same name.
  for (const char* run : {"insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/opendns.ko", "rmmod opendns",
                          "killall -1 dnsmasq"})
    EXPECT_NE(ev.find(run), std::string::npos) << run << "\n" << ev;
}

TEST_F(ParentalControl, SwitchingOffReturnsToTheIspServers) {
  // Here 0 selects the provider's servers, which are kept in wan_dns and not in wan_dns1.
  zeloNvramConfig_set("wan_dns_sel", "0");
  zeloNvramConfig_set("wan_dns", "10.0.0.53");
  enable('1');
  EXPECT_EQ(enable('0').code, "000");
  EXPECT_EQ(key("wan_dns_sel"), "0");
  EXPECT_EQ(key("wan_dns1"), "0.0.0.0");
  EXPECT_EQ(r_.read_file("/tmp/resolv.conf"), "nameserver 10.0.0.53\n") << "one server, one line";
}

TEST_F(ParentalControl, RefusedSwitches) {
  // A valid switch first, so that the flag file exists with a known 0 for the refusals to leave
  // alone.
  enable('0');
  zeloNvramConfig_set("enable_circle_control", "1");
  // Filtering cannot be switched on while enable_circle_control is 1. That refusal has its own
  // code, 002, apart from the 001 for an invalid value.
  EXPECT_EQ(enable('1').code, "002");
  EXPECT_EQ(key("ParentalControl"), "0");
  EXPECT_EQ(r_.read_file("/tmp/opendns.flag"), "0") << "the last switch stays";
  zeloNvramConfig_set("enable_circle_control", "0");
  EXPECT_EQ(enable('X').code, "001");
  EXPECT_EQ(key("ParentalControl"), "0");
  EXPECT_EQ(r_.read_file("/tmp/opendns.flag"), "0");
}

TEST_F(ParentalControl, BlockedSites) {
  zeloNvramConfig_set("bs_keywords", "casino\nnews\ntrack");
  struct Case {
    const char* enable;
    const char* keywords;
    const char* status;
    // A name list is the count followed by the keywords, each after an @: three lines give
    // 3@casino@news@track. With blocking off or no keywords it is empty, without a count of 0.
    const char* names;
  } cases[] = {
      {"0", "casino\nnews\ntrack", "0", ""},
      {"2", "casino\nnews\ntrack", "1", "3@casino@news@track"},
      {"1", "casino", "1", "1@casino"},
      {"2", "", "1", ""},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("bs_enable", c.enable);
    zeloNvramConfig_set("bs_keywords", c.keywords);
    EXPECT_EQ(run(block_site_status).value, c.status) << c.enable;
    EXPECT_EQ(run(block_site_name).value, c.names) << c.enable << " " << c.keywords;
  }
}

}  // namespace
