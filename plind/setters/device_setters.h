#pragma once
// Device setters: port mappings and device names made through the
// management API (their arguments are collected as items of the IGD
// argument list and consumed by the request's last argument), the device
// information and the router's name, the usage-analytics options, and the
// factory reset guarded by the admin password and the serial number.
//
// Items belong to one request: every changing request starts them from an
// empty list, so items of a request that never reached its last argument
// (and whatever an IGD request parsed in between) never reach a NAT rule or
// a device name of a later request.
//
// Kept across requests: the device-information fields (a later request
// that leaves one out reuses the earlier value) and the factory-reset guard
// (password and serial number may come in two requests).
#include "set_rows.h"
#include "vocabulary.h"

// Port-mapping and device-name items; 402 when the list is full.
int sa_setPortMappingAdd(const char* value);   // "1" adds, anything else deletes
int sa_setDeviceNameIconMAC(const char* value);
int sa_setDeviceCustomName(const char* value);
int sa_setDeviceIconChoice(const char* value);
// The device name of the collected items into the access list: 0, or 402.
int sa_SetDeviceNameIconByMac(int iconChoice);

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
using setrows::Scope;
void begin_request();
int complete_device_info(int status);
int complete_router_name(int status);
int set_protocol(const char* value);
int set_external_port(const char* value);
int set_internal_port(const char* value);
int set_internal_client(const char* value);
int set_description(const char* value);

inline constexpr setrows::SetterRow kSetters[] = {
    {keyword::NewProtocol, Scope::AnyAction, -1, set_protocol},
    {keyword::NewExternalPort, Scope::AnyAction, -1, set_external_port},
    {keyword::NewInternalPort, Scope::AnyAction, -1, set_internal_port},
    {keyword::NewInternalClient, Scope::AnyAction, -1, set_internal_client},
    {keyword::NewPortMappingDescription, Scope::AnyAction, -1, set_description},
    {keyword::NewPortMappingAdd, Scope::AnyAction, -1, sa_setPortMappingAdd},
    {keyword::NewDeviceNameIconMAC, Scope::AnyAction, -1, sa_setDeviceNameIconMAC},
    {keyword::NewDeviceCustomName, Scope::AnyAction, -1, sa_setDeviceCustomName},
    {keyword::NewDeviceIconChoice, Scope::AnyAction, -1, sa_setDeviceIconChoice},
    {keyword::MAC, Scope::AnyAction, -1, sa_setDeviceInfoMAC},
    {keyword::Name, Scope::AnyAction, -1, sa_setDeviceInfoName},
    {keyword::DeviceType, Scope::AnyAction, -1, sa_setDeviceInfoType},
    {keyword::DeviceModel, Scope::AnyAction, -1, sa_setDeviceInfoModel},
    {keyword::UserOptions, Scope::AnyAction, -1, sa_setUserOptions},
    {keyword::RouterPassword, Scope::Action, action::ResetToFactoryDefault, sa_RouterPassword},
    {keyword::SerialNumber, Scope::Action, action::ResetToFactoryDefault, sa_SerialNumber},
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
