#pragma once
// Platform calls of the access-control and device settings: keeping the
// attached devices' status before access control changes, the packet
// accelerator (which must be off while access control filters traffic),
// and the region build flag of the usage-analytics options.
//
// Simulated router:
//   `soap_saveAttachedDevStatus` enters every device of "/sim/bdg_dev.tbl"
//   in the access list with the status it has now (new devices get the
//   new-device status) and its connection type, so switching access control
//   on does not cut off devices that were using the network.
//   `enableCTF` / `disableCTF` keep the accelerator's state in
//   "/sim/ctf.state" ("1" on, "0" off).
//   `is_china_specific_support` is the sim setting "china_specific" ("1":
//   the region build).
// Each call is recorded as "call <name>" in the sim event log.

inline constexpr const char* kSimCtfState = "/sim/ctf.state";

// Stores the current status of every attached device in the access list.
// 0 on success.
int soap_saveAttachedDevStatus();
// Packet accelerator on / off. 0 on success.
int enableCTF();
int disableCTF();
// True on routers built for the region whose analytics stay off.
bool is_china_specific_support();
