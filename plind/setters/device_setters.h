#pragma once
// Device setters: the device information and the router's name, the
// usage-analytics options, and the factory reset guarded by the admin
// password and the serial number.
//
// Kept across requests: the device-information fields (a later request
// that leaves one out reuses the earlier value) and the factory-reset guard
// (password and serial number may come in two requests).
#include "api/set_rows.h"
#include "api/vocabulary.h"

// Device information (SetDeviceInfoByMAC, SetVeltrixDeviceName).
int sa_setDeviceInfoMAC(const char* value);  // 402 unless 12 hex digits or 17 characters
int sa_setDeviceInfoName(const char* value);
int sa_setDeviceInfoType(const char* value);
int sa_setDeviceInfoModel(const char* value);

// SetUserOptionsTC.
int sa_setUserOptions(const char* value);

// ResetToFactoryDefault: 1 for a wrong password, 2 for a wrong serial
// number; both right (in one request or two) resets after the reply.
int sa_RouterPassword(const char* value);
int sa_SerialNumber(const char* value);

// Forgets the stashes and the guard (tests).
void sa_resetDeviceSetterState();

namespace device_setters {
using setrows::for_action;
using setrows::for_any_action;
void begin_request();
int complete_device_info(int status);
int complete_router_name(int status);

inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::MAC, sa_setDeviceInfoMAC),
    for_any_action(keyword::Name, sa_setDeviceInfoName),
    for_any_action(keyword::DeviceType, sa_setDeviceInfoType),
    for_any_action(keyword::DeviceModel, sa_setDeviceInfoModel),
    for_any_action(keyword::UserOptions, sa_setUserOptions),
    for_action(keyword::RouterPassword, action::ResetToFactoryDefault, sa_RouterPassword),
    for_action(keyword::SerialNumber, action::ResetToFactoryDefault, sa_SerialNumber),
};
inline constexpr setrows::CompletionRow kCompletions[] = {
    {action::SetDeviceInfoByMAC, complete_device_info},
    {action::SetVeltrixDeviceName, complete_router_name},
};
}  // namespace device_setters

inline constexpr setrows::Module kDeviceSetterModule{
    .setters = device_setters::kSetters,
    .completions = device_setters::kCompletions,
    .request = {device_setters::begin_request, nullptr},
};
