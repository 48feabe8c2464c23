/*
 * Changes the access-control settings and the device list in nvram, and marks the change in
 * applyFlags so that it takes effect after the reply. Edits of single entries load the list,
 * change it and save it again. Adding an entry takes two setters, one for the MAC and one for the
 * word, which meet in the module-level pending entry; complete_pending_entry stores it when both
 * halves are there. That entry outlives a request, so a half left over from one can be completed
 * by the next.
 */
#include "access_setters.h"

#include <cstring>
#include <strings.h>

#include "common/access_control.h"
#include "api/engine_state.h"
#include "common/device_ctl.h"
#include "frame/log.h"
#include "api/mac_text.h"
#include "common/nvram.h"

namespace {

constexpr const char* kNoName = "--";

// Half of an access-list entry waiting for its other half.
struct PendingEntry {
  // All zeros means not given yet, so the address 00:00:00:00:00:00 can never complete an entry.
  unsigned char mac[6] = {};
  int allow = -1;  // 1 allow, 0 block, -1 not given yet
};
PendingEntry pending;

bool mac_given() {
  static constexpr unsigned char kZero[6] = {};
  return std::memcmp(pending.mac, kZero, sizeof kZero) != 0;
}

// Stores the entry once both halves are there.
int complete_pending_entry() {
  // A missing half is no error: after "Block" alone, allow is 0 and the MAC is still zero, so 0 is
  // returned and nothing is stored.
  if (!mac_given() || pending.allow == -1) return 0;
  load_ac_mac_list(0);
  set_mac_status(pending.mac, pending.allow);
  set_mac_connType(pending.mac, 0);
  set_mac_devName(pending.mac, kNoName);
  save_ac_mac_list();
  // Clearing both halves keeps the next MAC from inheriting this entry's word.
  pending = PendingEntry{};
  applyFlags.accessControlChanged = 1;
  return 0;
}

void allow_device(const unsigned char (&mac)[6], int conn_type) {
  set_mac_status(mac, 1);
  set_mac_connType(mac, conn_type);
  set_mac_devName(mac, kNoName);
}

}  // namespace

int sa_allowAllDevices() {
  dbg_print(3, "%s()\n", "sa_enableBlockDeviceForAll");
  zeloNvramConfig_set("access_control_mode", "1");
  // Static, so the tables take no stack space; only the first n and m entries of this call are
  // read.
  static bdg_dev_entry devices[kBdgDevMax];
  static sta_dev_entry stations[kStaDevMax];
  char scratch[kBdgScratchSize];
  int n = get_bdg_dev(devices, kBdgDevMax, scratch);
  int m = get_sta_dev(stations, kStaDevMax);
  load_ac_mac_list(m);
  for (int i = 0; i < n; ++i) allow_device(devices[i].mac, devices[i].conn_type);
  // Stations are entered after the bridge devices and with connection type 0, while bridge devices
  // keep the type they were found with.
  for (int i = 0; i < m; ++i) allow_device(stations[i].mac, 0);
  save_ac_mac_list();
  applyFlags.accessControlChanged = 1;
  return 0;
}

int sa_deleteBlockDeviceAll() {
  dbg_print(3, "%s()\n", "sa_deleteBlockDeviceAll");
  zeloNvramConfig_set(kAcListKey, "");
  applyFlags.accessControlChanged = 1;  // the enforcing module still holds the old list
  return 0;
}

int sa_setBlockDeviceEnable(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setBlockDeviceEnable", value);
  if (!zeloNvramConfig_match("access_control_mode", value)) {
    // The attached devices' status is saved before the mode changes. This block is skipped when
    // the value is already stored, so the accelerator is switched only on a real change.
    soap_saveAttachedDevStatus();
    zeloNvramConfig_set("access_control_mode", value);
    zeloNvramConfig_save();
    if (zeloNvramConfig_match("access_control_mode", "1")) disableCTF();
    else enableCTF();
  }
  // Set even when the mode was unchanged, so the enforcing module reloads in either case.
  applyFlags.accessControlChanged = 1;
  return 0;
}

int sa_setBlockStateByDefault(const char* value) {
  dbg_print(3, "%s: inStr: %s\n", "sa_setBlockStateByDefault", value);
  // Case is ignored. Another word leaves the stored default as it was, and the call still returns
  // 0.
  if (strcasecmp(value, "Allow") == 0) zeloNvramConfig_set("access_all_new_devices", "1");
  else if (strcasecmp(value, "Block") == 0) zeloNvramConfig_set("access_all_new_devices", "0");
  zeloNvramConfig_save();
  applyFlags.accessControlChanged = 1;
  return 0;
}

int sa_setBlockDeviceMAC(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setBlockDeviceByMAC", value);
  if (!sa_parseMacText(value, pending.mac)) return rc::kBlockMacWrongLength;
  return complete_pending_entry();
}

int sa_setAllowOrBlock(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setAllowOrBlock", value);
  if (strcasecmp(value, "Allow") == 0) pending.allow = 1;
  else if (strcasecmp(value, "Block") == 0) pending.allow = 0;
  else return rc::kAllowOrBlockUnknown;
  return complete_pending_entry();
}

int sa_deleteBlockDeviceMAC(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_deleteBlockDeviceByMAC", value);
  // A local buffer, so a delete does not disturb a half-complete entry in pending.
  unsigned char mac[6];
  if (!sa_parseMacText(value, mac)) return rc::kSetEngineReject2;
  load_ac_mac_list(0);
  del_ac_mac_entry(mac);
  save_ac_mac_list();
  applyFlags.accessControlChanged = 1;
  return 0;
}

void sa_resetPendingAccessEntry() { pending = PendingEntry{}; }
