#pragma once
// The router's access-control library: the devices the LAN bridge knows, the
// associated wireless stations, and the access list (allowed or blocked per
// MAC address, with a name and a connection type per entry).
//
// Simulated router (state under the router root):
//   "/sim/bdg_dev.tbl"  bridge devices, one per line: "IP MAC TYPE [NAME]";
//                       IP "-" when the device has no address, TYPE the
//                       connection-type value (0 wired, 1 2.4 GHz, 2 5 GHz),
//                       NAME what the platform learnt (soap_getDeviceName).
//   "/sim/sta_dev.tbl"  wireless stations: "MAC NUMBER TEXT".
//   Access list: the store key "ac_mac_list0" (see kAcListKey), so it lives
//   as long as the running store and survives a commit and reboot.
// `sim/router device|station` edit the two tables.
#include <cstddef>
#include <cstdint>

inline constexpr int kBdgDevMax = 256;           // bridge devices the callers use
inline constexpr int kStaDevMax = 256;           // wireless stations
inline constexpr int kAcListCapacity = 256;      // access-list entries
inline constexpr std::size_t kStaTextSize = 32;  // station text, NUL included
inline constexpr std::size_t kDevNameSize = 32;  // device name, NUL included
inline constexpr std::size_t kBdgScratchSize = 512;
inline constexpr const char* kAcListKey = "ac_mac_list0";

struct bdg_dev_entry {
  std::uint32_t ip;  // network byte order; 0 when no address is known
  unsigned char mac[6];
  int conn_type;
  char sta_text[kStaTextSize];  // filled from the station list for wireless devices
  int sta_number;
};

struct sta_dev_entry {
  unsigned char mac[6];
  char text[kStaTextSize];
  int number;
};

using DeviceName = char[kDevNameSize];

// Bridge devices into entries (at most capacity); the result is the number
// filled, 0 when none. scratch: kBdgScratchSize bytes the call may use.
int get_bdg_dev(bdg_dev_entry* entries, int capacity, char* scratch);
int get_bdg_dev2(bdg_dev_entry* entries, int capacity, int flag, char* scratch);
// Associated wireless stations; the result is the number filled.
int get_sta_dev(sta_dev_entry* stations, int capacity);

// (Re)reads the stored access list into this process. 0 on success.
int load_ac_mac_list(int station_count);
// Stores the access list. 0 on success.
int save_ac_mac_list();
// 1 allowed, 0 blocked. A MAC not in the list has the status new devices
// get: allowed when "access_all_new_devices" is "1".
int get_mac_status(const unsigned char* mac);
// Stored name of the MAC, "" when none. Returns 0.
int get_mac_devName(const unsigned char* mac, char* name, std::size_t size);
// Record status, name (cut to 31 characters) or connection type, adding the
// entry when needed; a change is stored at once. 0 on success, -1 when the
// list is full.
int set_mac_status(const unsigned char* mac, int status);
int set_mac_devName(const unsigned char* mac, const char* name);
int set_mac_connType(const unsigned char* mac, int conn_type);
int del_ac_mac_entry(const unsigned char* mac);

// Fills names[i] for entries[i] where the platform knows a name; others are
// left as they are. 0 on success.
int soap_getDeviceName(const bdg_dev_entry* entries, DeviceName* names, int count);

// Access-list entries with status == mode (0 blocked, 1 allowed) whose MAC is
// not among entries[0..count). With buffer set, writes one record per entry,
// numbered from first_number: "N;MAC;NAME;wired;" or "...;wireless;" (from the
// stored connection type), MAC as "%02X:..", NAME "--" when none; every record
// whose number is above 1 is preceded by "@". Records that do not fit in
// size are left out. Returns how many entries match.
int soap_getUnattachedDevByMode(const bdg_dev_entry* entries, int count, int first_number, int mode, char* buffer,
                                std::size_t size);
// All access-list entries with status == mode as records "N;MAC;NAME;TYPE;"
// (as above, numbered from 1, joined by "@") into buffer; *count gets how
// many entries match. 0 on success.
int soap_getDeviceListByMode(int* count, char* buffer, std::size_t size, int mode);

namespace access_control {
// Forgets this process's copy of the access list (tests switch routers).
void reset_process_state();
}  // namespace access_control
