// Attached-device table, allowed/blocked lists, lease names and the
// access-control calls of the platform layer.
#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "attached_devices.h"
#include "leases.h"
#include "netaddr.h"
#include "value_test_support.h"

namespace {

using namespace values;

struct Lease {
  const char* mac;
  const char* name;
};

// Builds the binary lease file: one record of kLeaseRecordSize bytes per lease, with the MAC in
// the first six bytes and the host name at kLeaseHostOffset.
std::string lease_file(const std::vector<Lease>& leases) {
  std::string data;
  for (const auto& l : leases) {
    std::string record(kLeaseRecordSize, '\0');
    unsigned char mac[6];
    ether_atoe(l.mac, mac);
    std::memcpy(record.data(), mac, 6);
    record[16] = static_cast<char>(192);
    record[17] = static_cast<char>(168);
    // strncpy pads a short name with NULs and adds none to a name that fills the field, which is
    // how a fixed-size field behaves.
    std::strncpy(record.data() + kLeaseHostOffset, l.name, kLeaseHostSize);
    data += record;
  }
  return data;
}

class AttachedDevices : public ValuesTest {
 protected:
  AttachedDevices() {
    set_keys({{"lan_ipaddr", "192.168.1.1"}, {"lan_netmask", "255.255.255.0"}, {"access_all_new_devices", "1"}});
  }
  // "IP MAC TYPE [NAME]" lines of the bridge table.
  void devices(const std::string& lines) { router_.write_file("/sim/bdg_dev.tbl", lines); }
  // "MAC NUMBER TEXT" lines.
  void stations(const std::string& lines) { router_.write_file("/sim/sta_dev.tbl", lines); }
  void leases(const std::vector<Lease>& list) { router_.write_file(kLeaseFile, lease_file(list)); }
  // Runs the table handler and also checks that it left the same text in value3, so each test that
  // uses table() covers both.
  std::string table() {
    std::string v = run_handler(ap_getAttachDeviceTable);
    EXPECT_EQ(v, std::string(value3)) << "the reply takes the table from value3";
    return v;
  }
  // A MAC that can't be parsed fails the test but still returns six bytes, so the calls that take
  // data() stay in bounds.
  static std::vector<unsigned char> mac(const char* text) {
    std::vector<unsigned char> m(6);
    EXPECT_TRUE(ether_atoe(text, m.data())) << text;
    return m;
  }
};

TEST_F(AttachedDevices, NoDevicesGiveEmptyTableAndLists) {
  EXPECT_EQ(table(), "");
  // With no device known the lists are empty text, not "0", which is kept for devices known but
  // none blocked.
  EXPECT_EQ(run_handler(getBlockDeviceList), "");
  EXPECT_EQ(run_handler(getAllowDeviceList), "");
  devices("");
  EXPECT_EQ(table(), "");
  EXPECT_EQ(run_handler(getBlockDeviceList), "");
}

TEST_F(AttachedDevices, RecordsInAddressOrderWithTheAddresslessLast) {
  devices("- 00:00:00:00:00:0C 0\n"
          "192.168.1.10 00:00:00:00:00:0A 0\n"
          "192.168.1.2 00:00:00:00:00:02 1\n");
  // Only this station line makes the device wireless and gives it the band and the signal of 87;
  // wired devices show 100.
  stations("00:00:00:00:00:02 87 2.4G\n");
  // By number .2 comes before .10, where sorting as text would turn them round. The device without
  // an address goes last and shows "--".
  EXPECT_EQ(table(),
            "3@"
            "1;192.168.1.2;--;00:00:00:00:00:02;wireless;2.4G;87;Allow@"
            "2;192.168.1.10;--;00:00:00:00:00:0A;wired;;100;Allow@"
            "3;--;--;00:00:00:00:00:0C;wired;;100;Allow");
}

TEST_F(AttachedDevices, SortOrderLastOctetFirst) {
  auto entry = [](const char* ip) {
    // The entry starts zeroed, and a zero address is what the ordering takes as no address.
    bdg_dev_entry e{};
    if (ip) parse_ipv4(ip, &e.ip);
    return e;
  };
  EXPECT_TRUE(device_entry_order(entry("192.168.1.2"), entry("192.168.1.10")));
  EXPECT_FALSE(device_entry_order(entry("192.168.1.10"), entry("192.168.1.2")));
  EXPECT_TRUE(device_entry_order(entry("10.0.1.1"), entry("10.0.0.2")));
  EXPECT_TRUE(device_entry_order(entry("192.168.2.1"), entry("192.168.1.2"))) << "last octet decides first";
  EXPECT_TRUE(device_entry_order(entry("192.168.1.200"), entry(nullptr)));
  EXPECT_FALSE(device_entry_order(entry(nullptr), entry("192.168.1.200")));
  EXPECT_FALSE(device_entry_order(entry(nullptr), entry(nullptr)));
  // Two equal entries must compare false both ways, as std::sort requires of its comparison.
  EXPECT_FALSE(device_entry_order(entry("192.168.1.2"), entry("192.168.1.2")));
}

TEST_F(AttachedDevices, OutsideTheLanSubnetCountedButNotListed) {
  // The first device is outside the LAN and the last has an all-zero MAC. Both add to the count of
  // 3, yet the one record shown is numbered 1.
  devices("10.0.0.5 00:00:00:00:00:05 0\n"
          "192.168.1.7 00:00:00:00:00:07 0\n"
          "192.168.1.8 00:00:00:00:00:00 0\n");
  EXPECT_EQ(table(), "3@1;192.168.1.7;--;00:00:00:00:00:07;wired;;100;Allow");
}

TEST_F(AttachedDevices, NamesFromPlatformLeasesAndAccessList) {
  devices("192.168.1.2 00:00:00:00:00:02 0 printer\n"
          "192.168.1.3 00:00:00:00:00:03 0 nas\n"
          "192.168.1.4 00:00:00:00:00:04 0\n"
          "192.168.1.5 00:00:00:00:00:05 0\n");
  // The lease name wins over the platform's, so "printer" becomes "laser". The long name is cut to
  // 31 characters, and the last device, with neither source, gets its name from the access list.
  leases({{"00:00:00:00:00:03", ""},  // empty host name keeps the platform's name
          {"00:00:00:00:00:04", "phone-of-a-person-with-a-very-long-host-name"},
          {"00:00:00:00:00:02", "laser"}});
  load_ac_mac_list(0);
  set_mac_devName(mac("00:00:00:00:00:05").data(), "Custom");
  EXPECT_EQ(table(),
            "4@"
            "1;192.168.1.2;laser;00:00:00:00:00:02;wired;;100;Allow@"
            "2;192.168.1.3;nas;00:00:00:00:00:03;wired;;100;Allow@"
            "3;192.168.1.4;phone-of-a-person-with-a-very-l;00:00:00:00:00:04;wired;;100;Allow@"
            "4;192.168.1.5;Custom;00:00:00:00:00:05;wired;;100;Allow");
  // The names are recorded in the access list, and that name now wins.
  load_ac_mac_list(0);
  char name[kDevNameSize];
  get_mac_devName(mac("00:00:00:00:00:02").data(), name, sizeof name);
  EXPECT_STREQ(name, "laser");
  // table() stored "laser" in the access list, so the new lease name no longer has any effect.
  leases({{"00:00:00:00:00:02", "renamed"}});
  EXPECT_NE(table().find("1;192.168.1.2;laser;"), std::string::npos);
}

TEST_F(AttachedDevices, LeaseFileEdgeCases) {
  devices("192.168.1.2 00:00:00:00:00:02 0\n192.168.1.3 00:00:00:00:00:03 0\n");
  std::string data = lease_file({{"00:00:00:00:00:02", "first"}, {"00:00:00:00:00:03", "cut"}});
  // Dropping 10 bytes leaves the second record incomplete. It must be ignored whole, so .3 shows
  // "--", while the first record still counts.
  router_.write_file(kLeaseFile, data.substr(0, data.size() - 10));  // last record cut short
  std::string t = table();
  EXPECT_NE(t.find("1;192.168.1.2;first;"), std::string::npos) << t;
  EXPECT_NE(t.find("2;192.168.1.3;--;"), std::string::npos) << t;
  // A host name that fills its field without a NUL.
  std::string unterminated = lease_file({{"00:00:00:00:00:03", ""}});
  // The copy must stop at the end of the field; 31 characters are kept, which leaves room for the
  // NUL.
  std::memset(unterminated.data() + kLeaseHostOffset, 'n', kLeaseHostSize);
  router_.write_file(kLeaseFile, unterminated);
  EXPECT_NE(table().find("2;192.168.1.3;" + std::string(31, 'n') + ";"), std::string::npos);
  // Two devices with one MAC: only the first gets the name.
  devices("192.168.1.2 00:00:00:00:00:09 0\n192.168.1.3 00:00:00:00:00:09 0\n");
  leases({{"00:00:00:00:00:09", "dup"}});
  t = table();
  EXPECT_NE(t.find("1;192.168.1.2;dup;"), std::string::npos) << t;
}

TEST_F(AttachedDevices, NamesWithMarkupAreEscapedInTheUnescapedTable) {
  devices("192.168.1.2 00:00:00:00:00:02 0\n");
  // The name is 29 characters, within the limit of 31, but grows well past that once escaped. It
  // comes out whole, so the limit applies to the raw name and not to the escaped text.
  leases({{"00:00:00:00:00:02", "</NewAttachDevice><x a=\"1\">&'"}});
  EXPECT_EQ(table(), "1@1;192.168.1.2;&lt;/NewAttachDevice&gt;&lt;x a=&quot;1&quot;&gt;&amp;&apos;;"
                     "00:00:00:00:00:02;wired;;100;Allow");
}

TEST_F(AttachedDevices, StatusAndXbox) {
  devices("192.168.1.2 00:11:22:aa:bb:02 0\n192.168.1.3 00:11:22:aa:bb:03 0\n");
  // This key holds MACs in lower case without colons. The first matches the device at .3, which
  // gets the xbox field; the second matches nothing and adds no record.
  set_keys({{"qos_xbox_mac_attached", "001122aabb03 001122aabb99"}});
  load_ac_mac_list(0);
  set_mac_status(mac("00:11:22:aa:bb:02").data(), 0);
  EXPECT_EQ(table(),
            "2@"
            "1;192.168.1.2;--;00:11:22:AA:BB:02;wired;;100;Block@"
            "2;192.168.1.3;--;00:11:22:AA:BB:03;wired;;100;Allow;xbox");
  // New devices blocked by default: a device not in the list reads Block.
  set_keys({{"access_all_new_devices", "0"}});
  devices("192.168.1.4 00:11:22:aa:bb:04 0\n");
  // The device has no entry in the access list, so its status comes from access_all_new_devices
  // alone.
  EXPECT_EQ(table(), "1@1;192.168.1.4;--;00:11:22:AA:BB:04;wired;;100;Block");
}

TEST_F(AttachedDevices, TableStoresStatusNameAndTypeBack) {
  devices("192.168.1.2 00:00:00:00:00:02 2 tv\n");
  table();
  // Drops the list held in memory, so the checks below see what table() wrote to the store.
  access_control::reset_process_state();
  load_ac_mac_list(0);
  EXPECT_EQ(get_mac_status(mac("00:00:00:00:00:02").data()), 1);
  // An entry is MAC, status, connection type and name; the 2 is the type from the bridge line.
  EXPECT_STREQ(zeloNvramConfig_get(kAcListKey), "00:00:00:00:00:02,1,2,tv");
  EXPECT_NE(router_.events().find("call get_bdg_dev2"), std::string::npos);
}

TEST_F(AttachedDevices, BlockedAndAllowedLists) {
  devices("192.168.1.3 00:00:00:00:00:03 0\n"
          "192.168.1.2 00:00:00:00:00:02 0 pc\n"
          "10.1.1.1 00:00:00:00:00:0A 0\n"
          "192.168.1.4 00:00:00:00:00:04 0\n");
  stations("00:00:00:00:00:04 50 5G\n");
  load_ac_mac_list(0);
  set_mac_status(mac("00:00:00:00:00:02").data(), 0);
  // This device is blocked but outside the LAN, so it raises the count to 4 while only three
  // records are listed.
  set_mac_status(mac("00:00:00:00:00:0A").data(), 0);
  set_mac_status(mac("00:00:00:00:00:04").data(), 0);
  // Blocked, not attached.
  set_mac_status(mac("66:00:00:00:00:01").data(), 0);
  set_mac_devName(mac("66:00:00:00:00:01").data(), "old tablet");
  set_mac_connType(mac("66:00:00:00:00:01").data(), 1);
  set_mac_status(mac("66:00:00:00:00:02").data(), 1);
  // Attached devices come first in address order, then the blocked ones known only from the access
  // list, with the numbering running on.
  EXPECT_EQ(run_handler(getBlockDeviceList),
            "4@"
            "1;00:00:00:00:00:02;pc;wired;@"
            "2;00:00:00:00:00:04;--;wireless;@"
            "3;66:00:00:00:00:01;old tablet;wireless;");
  EXPECT_EQ(run_handler(getAllowDeviceList),
            "2@"
            "1;00:00:00:00:00:03;--;wired;@"
            "2;66:00:00:00:00:02;--;wired;");
}

TEST_F(AttachedDevices, BlockedListWithOnlyUnattachedDevices) {
  devices("192.168.1.3 00:00:00:00:00:03 0\n");
  load_ac_mac_list(0);
  set_mac_status(mac("66:00:00:00:00:01").data(), 0);
  set_mac_status(mac("66:00:00:00:00:02").data(), 0);
  EXPECT_EQ(run_handler(getBlockDeviceList), "2@1;66:00:00:00:00:01;--;wired;@2;66:00:00:00:00:02;--;wired;");
  set_mac_status(mac("66:00:00:00:00:01").data(), 1);
  set_mac_status(mac("66:00:00:00:00:02").data(), 1);
  // Here "0" and not empty text: there are devices to look at, but none of them is blocked.
  EXPECT_EQ(run_handler(getBlockDeviceList), "0") << "devices known, none blocked";
}

TEST_F(AttachedDevices, ModeHandlersAndTheCompleteList) {
  EXPECT_EQ(run_handler(getMode), "Allow");
  EXPECT_EQ(run_handler(getBlockStateByDefault), "Allow");
  EXPECT_EQ(run_handler(getBlockDeviceEnable), "0");
  EXPECT_EQ(run_handler(getDeviceList), "0@");
  load_ac_mac_list(0);
  set_mac_status(mac("00:00:00:00:00:01").data(), 1);
  set_mac_devName(mac("00:00:00:00:00:01").data(), "a");
  set_mac_status(mac("00:00:00:00:00:02").data(), 0);
  set_mac_status(mac("00:00:00:00:00:03").data(), 1);
  set_mac_connType(mac("00:00:00:00:00:03").data(), 2);
  // In Allow mode the list holds the entries with status 1, so the second MAC is left out and the
  // third is numbered 2. Connection type 2 reads as wireless.
  EXPECT_EQ(run_handler(getDeviceList), "2@1;00:00:00:00:00:01;a;wired;@2;00:00:00:00:00:03;--;wireless;");
  set_keys({{"access_all_new_devices", "0"}, {"access_control_mode", "1"}});
  EXPECT_EQ(run_handler(getMode), "Block");
  EXPECT_EQ(run_handler(getBlockDeviceEnable), "1");
  // Block mode turns the choice round: only the entry with status 0 is listed, and the numbering
  // starts at 1 again.
  EXPECT_EQ(run_handler(getDeviceList), "1@1;00:00:00:00:00:02;--;wired;");
}

TEST_F(AttachedDevices, ThreeHundredDevicesKeep256) {
  std::string lines;
  for (int i = 0; i < 300; ++i) {
    char line[64];
    // The MAC carries i in its last two bytes, so all 300 differ: i = 256 gives 02:00:00:00:01:00.
    // The addresses run from .1 to .254 and then repeat.
    std::snprintf(line, sizeof line, "192.168.1.%d 02:00:00:00:%02X:%02X %d\n", i % 254 + 1, i / 256, i % 256, i % 3);
    lines += line;
  }
  devices(lines);
  std::string t = table();
  EXPECT_EQ(t.rfind("256@1;", 0), 0u) << t.substr(0, 40);
  std::size_t records = 0;
  for (char c : t) records += c == '@';
  // One "@" follows the count and 255 stand between the 256 records.
  EXPECT_EQ(records, 256u);
  std::string blocked = run_handler(getAllowDeviceList);
  EXPECT_EQ(blocked.rfind("256@1;", 0), 0u) << blocked.substr(0, 40);
}

TEST_F(AttachedDevices, OddBridgeAndStationLinesAreSkipped) {
  // Only the last two lines are good. The others are a comment, a line without a type, an address
  // of three parts, a MAC with a G in it, and a MAC with dashes.
  devices("# comment\n"
          "192.168.1.2 00:00:00:00:00:02\n"
          "192.168.1 00:00:00:00:00:03 0\n"
          "192.168.1.4 00:00:00:00:00:0G 0\n"
          "192.168.1.5 0-0-0-0-0-5 x\n"
          "192.168.1.6 0:0:0:0:0:6 1 " + std::string(600, 'n') + "\n"
          "192.168.1.7 000000000007 0\n");
  // Only the third line is usable. Device .6 therefore stays wired although its bridge line has
  // type 1, and .7 turns wireless although its type is 0.
  stations("garbage\n00:00:00:00:00:06 notanumber x\n00:00:00:00:00:07 -5 " + std::string(100, 't') + "\n");
  std::string t = table();
  // The over-long line keeps its device with the name cut; its rest is not a line.
  EXPECT_EQ(t, "2@1;192.168.1.6;" + std::string(31, 'n') + ";00:00:00:00:00:06;wired;;100;Allow@" +
                   "2;192.168.1.7;--;00:00:00:00:00:07;wireless;" + std::string(31, 't') + ";-5;Allow");
}

TEST_F(AttachedDevices, AccessListSurvivesARestartAndKeepsOddNames) {
  load_ac_mac_list(0);
  // The name holds the list's own separators, "|" between entries and "," between fields, as well
  // as a percent sign and a line break, so it survives the store only if it is encoded there.
  const std::string odd = "a|b,c%d\ne";
  ASSERT_EQ(set_mac_devName(mac("00:00:00:00:00:01").data(), odd.c_str()), 0);
  ASSERT_EQ(set_mac_status(mac("00:00:00:00:00:01").data(), 0), 0);
  ASSERT_EQ(set_mac_devName(mac("00:00:00:00:00:02").data(), std::string(50, 'x').c_str()), 0);
  access_control::reset_process_state();  // plind restarted
  load_ac_mac_list(0);
  char name[kDevNameSize];
  get_mac_devName(mac("00:00:00:00:00:01").data(), name, sizeof name);
  EXPECT_EQ(std::string(name), odd);
  EXPECT_EQ(get_mac_status(mac("00:00:00:00:00:01").data()), 0);
  get_mac_devName(mac("00:00:00:00:00:02").data(), name, sizeof name);
  EXPECT_EQ(std::string(name), std::string(31, 'x'));
  ASSERT_EQ(del_ac_mac_entry(mac("00:00:00:00:00:01").data()), 0);
  // The reset shows that the deletion reached the store and not just the list in memory.
  access_control::reset_process_state();
  EXPECT_EQ(get_mac_status(mac("00:00:00:00:00:01").data()), 1) << "gone: new-device status";
  // A damaged stored list loses only the damaged entries.
  set_keys({{kAcListKey, "junk|00:00:00:00:00:03,0,1,ok|00:00:00:00:00:04,x,1,bad|,,,|00:00:00:00:00:05,1,0,%zz%4"}});
  load_ac_mac_list(0);
  EXPECT_EQ(get_mac_status(mac("00:00:00:00:00:03").data()), 0);
  get_mac_devName(mac("00:00:00:00:00:05").data(), name, sizeof name);
  // Percent signs without two hex digits behind them are kept as plain text, so this entry is not
  // lost.
  EXPECT_STREQ(name, "%zz%4");
  int count = 0;
  char text[256];
  soap_getDeviceListByMode(&count, text, sizeof text, 1);
  // Mode 1 counts allowed entries: 05 is the only one, as 03 is blocked and the entry for 04 was
  // dropped for its status x.
  EXPECT_EQ(count, 1);
}

TEST_F(AttachedDevices, AccessListHoldsAtMost256Entries) {
  load_ac_mac_list(0);
  unsigned char m[6] = {2, 0, 0, 0, 0, 0};
  for (int i = 0; i < kAcListCapacity; ++i) {
    m[4] = static_cast<unsigned char>(i / 256);
    m[5] = static_cast<unsigned char>(i % 256);
    // The name is 31 characters, the longest that is kept, so the list is filled with entries of
    // full name length.
    ASSERT_EQ(set_mac_devName(m, "name-of-thirty-one-characters.."), 0) << i;
  }
  // Changing the fourth byte gives a MAC not yet in the list. With all places taken it has to be
  // refused with -1.
  m[3] = 1;
  EXPECT_EQ(set_mac_status(m, 0), -1);
  // After the reset the full list has to come back from the store, so a stored value of this
  // length must not be cut.
  access_control::reset_process_state();
  int count = 0;
  // Static, so that a buffer of kValueBufferSize does not sit on the stack.
  static char text[kValueBufferSize];
  soap_getDeviceListByMode(&count, text, sizeof text, 1);
  EXPECT_EQ(count, kAcListCapacity);
  // A small buffer takes whole records only.
  soap_getDeviceListByMode(&count, text, 120, 1);
  EXPECT_EQ(std::string(text), "1;02:00:00:00:00:00;name-of-thirty-one-characters..;wired;@2;02:00:00:00:00:01;"
                               "name-of-thirty-one-characters..;wired;");
}

}  // namespace
