#pragma once
// Access-control setters: the access switch, the status of new devices, and
// the access-list entries (allow or block a device by MAC address). The
// list itself is the platform's (common/access_control.h); every change sets
// accessControlChanged so the enforcing module reloads after the reply.
//
// An access-list entry needs a MAC and an Allow/Block word; whichever
// arrives second, in this request or a later one, completes it.
#include "api/set_rows.h"
#include "api/vocabulary.h"

// EnableBlockDeviceForAll: access control on, every attached device allowed.
int sa_allowAllDevices();
// DeleteBlockDeviceAll: the stored list emptied (and reloaded after the
// reply, so no device stays blocked).
int sa_deleteBlockDeviceAll();
// NewBlockDeviceEnable: "access_control_mode"; the accelerator is off while
// access control is on.
int sa_setBlockDeviceEnable(const char* value);
// NewBlockStateByDefault: "Allow" or "Block" for devices not on the list.
int sa_setBlockStateByDefault(const char* value);
// SetBlockDeviceByMAC: NewMACAddress (20002 for a malformed MAC) and
// NewAllowOrBlock (10003 for another word).
int sa_setBlockDeviceMAC(const char* value);
int sa_setAllowOrBlock(const char* value);
// DeleteBlockDeviceByMAC: NewMACAddress (10002 for a malformed MAC).
int sa_deleteBlockDeviceMAC(const char* value);

// Forgets a half-complete entry (tests).
void sa_resetPendingAccessEntry();

namespace access_setters {
using setrows::for_action;
using setrows::for_any_action;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewBlockDeviceEnable, sa_setBlockDeviceEnable),
    for_any_action(keyword::NewBlockStateByDefault, sa_setBlockStateByDefault),
    for_any_action(keyword::NewAllowOrBlock, sa_setAllowOrBlock),
    for_action(keyword::NewMACAddress, action::SetBlockDeviceByMAC, sa_setBlockDeviceMAC),
    for_action(keyword::NewMACAddress, action::DeleteBlockDeviceByMAC, sa_deleteBlockDeviceMAC),
};
inline constexpr setrows::NoArgumentRow kWithoutArguments[] = {
    {action::EnableBlockDeviceForAll, sa_allowAllDevices},
    {action::DeleteBlockDeviceAll, sa_deleteBlockDeviceAll},
};
}  // namespace access_setters

inline constexpr setrows::Module kAccessSetterModule{
    .setters = access_setters::kSetters,
    .without_arguments = access_setters::kWithoutArguments,
};
