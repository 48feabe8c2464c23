#pragma once
// Port mappings and device names made through the management API. Their
// arguments are collected as items of the IGD argument list and consumed by
// the request's last argument (NewPortMappingAdd, NewDeviceIconChoice).
//
// Items belong to one request: every changing request starts them from an
// empty list, so items of a request that never reached its last argument
// (and whatever an IGD request parsed into the same list in between) never
// reach a NAT rule or a device name of a later request. A request can't
// append beyond the list's ten items (402).
#include "api/set_rows.h"
#include "api/vocabulary.h"

// NewPortMappingAdd: "1" adds the collected mapping, anything else deletes it.
int sa_setPortMappingAdd(const char* value);
// SetDeviceNameIconByMAC.
int sa_setDeviceNameIconMAC(const char* value);
int sa_setDeviceCustomName(const char* value);
int sa_setDeviceIconChoice(const char* value);
// The collected device name into the access list: 0, or 402 (icon above
// 256, no or a malformed MAC, a name longer than 64 characters).
int sa_SetDeviceNameIconByMac(int iconChoice);

namespace portmap_items {
using setrows::for_any_action;
void begin_request();
int set_protocol(const char* value);
int set_external_port(const char* value);
int set_internal_port(const char* value);
int set_internal_client(const char* value);
int set_description(const char* value);

inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewProtocol, set_protocol),
    for_any_action(keyword::NewExternalPort, set_external_port),
    for_any_action(keyword::NewInternalPort, set_internal_port),
    for_any_action(keyword::NewInternalClient, set_internal_client),
    for_any_action(keyword::NewPortMappingDescription, set_description),
    for_any_action(keyword::NewPortMappingAdd, sa_setPortMappingAdd),
    for_any_action(keyword::NewDeviceNameIconMAC, sa_setDeviceNameIconMAC),
    for_any_action(keyword::NewDeviceCustomName, sa_setDeviceCustomName),
    for_any_action(keyword::NewDeviceIconChoice, sa_setDeviceIconChoice),
};
}  // namespace portmap_items

inline constexpr setrows::Module kPortmapItemSetterModule{
    .setters = portmap_items::kSetters,
    .request = {portmap_items::begin_request, nullptr},
};
