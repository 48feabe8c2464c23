// Access-control setters against the sim's access-control library.
#include <gtest/gtest.h>

#include <string>

#include "access_control.h"
#include "access_setters.h"
#include "device_ctl.h"
#include "setters_test_support.h"

namespace {

using namespace setters_test;

constexpr unsigned char kPhone[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr unsigned char kLaptop[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66};

// The loaded access list and a half-entered device live in the process, not in the router's
// folder, so they would leak from one test into the next without these resets. New devices are
// allowed here, so a MAC without an entry reads as status 1 and a blocked one as 0.
class AccessSetters : public SetterRouter {
 protected:
  AccessSetters() {
    access_control::reset_process_state();
    sa_resetPendingAccessEntry();
    zeloNvramConfig_set("access_all_new_devices", "1");
  }
  ~AccessSetters() override { sa_resetPendingAccessEntry(); }
  // Loads the list before the lookup, so that the answer follows what the setters have just done
  // and not an earlier load.
  static int status_of(const unsigned char (&mac)[6]) {
    load_ac_mac_list(0);
    return get_mac_status(mac);
  }
  static std::string name_of(const unsigned char (&mac)[6]) {
    char name[kDevNameSize];
    get_mac_devName(mac, name, sizeof name);
    return name;
  }
};

// An entry needs a MAC and a word, which may come in separate calls and in either order. The first
// half returns 0 but stores nothing and leaves the change flag alone; the second half completes
// the entry and raises the flag.
TEST_F(AccessSetters, EntryWaitsForItsSecondHalfAcrossRequests) {
  EXPECT_EQ(sa_setBlockDeviceMAC("00:11:22:33:44:55"), 0);
  EXPECT_EQ(get(kAcListKey), "") << "nothing stored with the MAC alone";
  EXPECT_EQ(applyFlags.accessControlChanged, 0);
  EXPECT_EQ(sa_setAllowOrBlock("Block"), 0);
  EXPECT_EQ(status_of(kPhone), 0);
  EXPECT_EQ(name_of(kPhone), "--");
  EXPECT_EQ(applyFlags.accessControlChanged, 1);

  // The other order, with the plain MAC form; the entry was cleared, so a
  // lone word waits again.
  applyFlags.accessControlChanged = 0;
  EXPECT_EQ(sa_setAllowOrBlock("allow"), 0);
  EXPECT_EQ(applyFlags.accessControlChanged, 0);
  EXPECT_EQ(sa_setBlockDeviceMAC("001122334466"), 0);
  EXPECT_EQ(status_of(kLaptop), 1);
  EXPECT_EQ(status_of(kPhone), 0) << "the first entry stays";
}

// The values are, in order, one byte short, one digit too long, split by dashes, not hexadecimal
// and empty. The same bad MAC gives 20002 when entering a device and 10002 when removing one,
// while a bad word gives 10003. "Allowed" shows that the whole word must match, not just its
// beginning.
TEST_F(AccessSetters, MalformedValuesAreRefused) {
  struct Case {
    const char* value;
    int entry;    // SetBlockDeviceByMAC
    int removal;  // DeleteBlockDeviceByMAC
  };
  const Case cases[] = {{"00:11:22:33:44", 20002, 10002},
                        {"0011223344556", 20002, 10002},
                        {"00-11-22-33-44-55", 20002, 10002},
                        {"zz:11:22:33:44:55", 20002, 10002},
                        {"", 20002, 10002}};
  for (const auto& c : cases) {
    EXPECT_EQ(sa_setBlockDeviceMAC(c.value), c.entry) << c.value;
    EXPECT_EQ(sa_deleteBlockDeviceMAC(c.value), c.removal) << c.value;
  }
  for (const char* word : {"Deny", "", "Allowed"}) EXPECT_EQ(sa_setAllowOrBlock(word), 10003) << word;
  EXPECT_EQ(get(kAcListKey), "");
}

TEST_F(AccessSetters, RemovalTakesTheEntryOffTheStoredList) {
  ASSERT_EQ(sa_setBlockDeviceMAC("00:11:22:33:44:55"), 0);
  ASSERT_EQ(sa_setAllowOrBlock("Block"), 0);
  // Cleared so that the 1 expected below can only come from the removal. The MAC is then given
  // without colons, which must still find the entry made with them.
  applyFlags.accessControlChanged = 0;
  EXPECT_EQ(sa_deleteBlockDeviceMAC("001122334455"), 0);
  EXPECT_EQ(get(kAcListKey), "");
  EXPECT_EQ(status_of(kPhone), 1) << "back to the new-device status";
  EXPECT_EQ(applyFlags.accessControlChanged, 1);
}

TEST_F(AccessSetters, SwitchOnSavesAttachedDevicesAndTurnsTheAcceleratorOff) {
  router_.write_file("/sim/bdg_dev.tbl", "192.168.1.20 00:11:22:33:44:66 1 laptop\n");
  zeloNvramConfig_set("access_control_mode", "0");
  EXPECT_EQ(sa_setBlockDeviceEnable("1"), 0);
  EXPECT_EQ(get("access_control_mode"), "1");
  EXPECT_EQ(applyFlags.accessControlChanged, 1);
  EXPECT_EQ(router_.read_file(kSimCtfState), "0\n");
  EXPECT_EQ(status_of(kLaptop), 1) << "the attached laptop keeps the network";
  std::string ev = events();
  std::size_t saved = ev.find("call soap_saveAttachedDevStatus 1");
  // Each search starts where the previous one matched, so the three checks prove an order: save
  // the attached devices, commit, then switch the accelerator off. A missing step gives npos,
  // which makes the later searches fail as well.
  std::size_t committed = ev.find("nvram commit", saved);
  std::size_t ctf = ev.find("call disableCTF", committed);
  EXPECT_TRUE(saved != std::string::npos && committed != std::string::npos && ctf != std::string::npos) << ev;

  // The same value again saves nothing; switching off turns it back on.
  EXPECT_EQ(sa_setBlockDeviceEnable("1"), 0);
  // Starting at saved + 1 skips the first call, so a match here would be a second save.
  EXPECT_EQ(events().find("call soap_saveAttachedDevStatus", saved + 1), std::string::npos);
  EXPECT_EQ(sa_setBlockDeviceEnable("0"), 0);
  EXPECT_EQ(router_.read_file(kSimCtfState), "1\n");
}

// Upper and lower case are equal, and an unknown word is not refused as in sa_setAllowOrBlock:
// "Sometimes" returns 0, is stored as "0" like "Block" and raises the change flag.
TEST_F(AccessSetters, DefaultStateForNewDevices) {
  struct Case {
    const char* value;
    const char* stored;
  };
  const Case cases[] = {{"Block", "0"}, {"ALLOW", "1"}, {"block", "0"}, {"Sometimes", "0"}};
  for (const auto& c : cases) {
    applyFlags.accessControlChanged = 0;
    EXPECT_EQ(sa_setBlockStateByDefault(c.value), 0);
    EXPECT_EQ(get("access_all_new_devices"), c.stored) << c.value;
    EXPECT_EQ(applyFlags.accessControlChanged, 1);
  }
}

TEST_F(AccessSetters, AllowAllEntersEveryAttachedDeviceAndStation) {
  // The second line has "-" for the address and no name, so a device that is known only by its MAC
  // must be entered too.
  router_.write_file("/sim/bdg_dev.tbl", "192.168.1.20 00:11:22:33:44:55 2 phone\n- 00:11:22:33:44:66 0\n");
  router_.write_file("/sim/sta_dev.tbl", "02:00:00:00:00:07 72 5G\n");
  // With new devices blocked by default, a status of 1 below proves a real entry. The phone is
  // blocked explicitly first, so its existing entry has to be changed and not just added.
  zeloNvramConfig_set("access_all_new_devices", "0");
  ASSERT_EQ(sa_setBlockDeviceMAC("00:11:22:33:44:55"), 0);
  ASSERT_EQ(sa_setAllowOrBlock("Block"), 0);
  EXPECT_EQ(sa_allowAllDevices(), 0);
  EXPECT_EQ(get("access_control_mode"), "1");
  const unsigned char station[6] = {0x02, 0, 0, 0, 0, 0x07};
  EXPECT_EQ(status_of(kPhone), 1);
  EXPECT_EQ(status_of(kLaptop), 1);
  EXPECT_EQ(status_of(station), 1);
  EXPECT_EQ(name_of(kPhone), "--");
  // The phone's line in the table carries 2 after the MAC, and that number returns as the third
  // field: MAC, 1 for allowed, 2, and "--" in place of the table's name "phone". The station gets
  // 0 there.
  EXPECT_NE(get(kAcListKey).find("00:11:22:33:44:55,1,2,--"), std::string::npos) << get(kAcListKey);
  EXPECT_NE(get(kAcListKey).find("02:00:00:00:00:07,1,0,--"), std::string::npos) << get(kAcListKey);
  applyFlags.accessControlChanged = 0;
  EXPECT_EQ(sa_deleteBlockDeviceAll(), 0);
  EXPECT_EQ(get(kAcListKey), "");
  EXPECT_EQ(applyFlags.accessControlChanged, 1) << "the enforcing module drops the old list";
}

}  // namespace
