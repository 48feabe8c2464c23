#pragma once
// Set-engine rows of modules that are not built yet: the QoS rules handed to
// the web server, the access-control list, the wireless-off schedules, the
// advanced radio settings and the device names. Each row keeps today's
// answer (mostly 402, "no handler") until its module exists; that module
// then exports its own rows and the matching rows here are deleted, so the
// engine never learns about the feature.
#include "api/set_rows.h"
#include "api/vocabulary.h"

namespace pending {

// Placeholders: the argument, the completion or the action belongs to a
// module not built yet (402).
int no_setter_yet(const char* value);
int no_completion_yet(int status);
int no_action_yet();
// QoS module: 402 unless the rule had all its arguments.
int add_qos_rule_complete(int status);
int add_qos_rule_by_mac_complete(int status);
int add_qos_rule_by_port_complete(int status);
// Access-control module: forgets every blocked device.
int delete_block_device_all();
// The per-request argument counts of the QoS and radio setters.
void forget_counts_of_request();

using setrows::for_action;

inline constexpr setrows::SetterRow kSetters[] = {
    for_action(keyword::NewConnectionType, action::AddQoSRule, no_setter_yet),           // placeholder: QoS
    for_action(keyword::NewMACAddress, action::AddQoSRuleByMAC, no_setter_yet),          // placeholder: QoS
    for_action(keyword::NewMACAddress, action::DeleteBlockDeviceByMAC, no_setter_yet),   // placeholder: access control
    for_action(keyword::NewMACAddress, action::SetBlockDeviceByMAC, no_setter_yet),      // placeholder: access control
};

inline constexpr setrows::CompletionRow kCompletions[] = {
    {action::AddQoSRule, add_qos_rule_complete},
    {action::AddQoSRuleByMAC, add_qos_rule_by_mac_complete},
    {action::AddQoSRuleByEthernetPort, add_qos_rule_by_port_complete},
    {action::SetTurnWirelessOffPeriod, no_completion_yet},     // placeholder: schedule
    {action::Set5GTurnWirelessOffPeriod, no_completion_yet},   // placeholder: schedule
    {action::SetAdvancedWirelessSettings, no_completion_yet},  // placeholder: wireless
    {action::SetDeviceInfoByMAC, no_completion_yet},           // placeholder: device
    {action::SetVeltrixDeviceName, no_completion_yet},         // placeholder: device
};

inline constexpr setrows::NoArgumentRow kWithoutArguments[] = {
    {action::DeleteBlockDeviceAll, delete_block_device_all},
    {action::EnableBlockDeviceForAll, no_action_yet},           // placeholder: access control
    {action::DeleteTurnWirelessOffPeriodAll, no_action_yet},    // placeholder: schedule
    {action::Delete5GTurnWirelessOffPeriodAll, no_action_yet},  // placeholder: schedule
};

// Wireless module: the radio of each 5 GHz action.
inline constexpr setrows::BandRow kBands[] = {
    {action::Set5GSSID, 1},
    {action::Set5GChannel, 1},
    {action::Set5GWLANNoSecurity, 1},
    {action::Set5GWLANWEPByKeys, 1},
    {action::Set5GWLANWEPByPassphrase, 1},
    {action::Set5GWLANWPAPSKByPassphrase, 1},
    {action::Set5GEnable, 1},
    {action::Set5GGuestAccessEnabled, 1},
    {action::Set5GGuestAccessEnabled2, 1},
    {action::Set5GGuestAccessNetwork, 1},
    {action::Set5G1SSID, 2},
    {action::Set5G1Channel, 2},
    {action::Set5G1WLANNoSecurity, 2},
    {action::Set5G1WLANWEPByPassphrase, 2},
    {action::Set5G1WLANWPAPSKByPassphrase, 2},
    {action::Set5G1Enable, 2},
    {action::Set5G1GuestAccessEnabled, 2},
    {action::Set5G1GuestAccessEnabled2, 2},
    {action::Set5G1GuestAccessNetwork, 2},
};

// QoS module: the rule actions the web server carries out.
inline constexpr int kWebServerActions[] = {action::UpdateQoSPriority, action::AddQoSRule, action::DeleteQoSRule,
                                     action::AddQoSRuleByMAC, action::AddQoSRuleByEthernetPort};

}  // namespace pending

inline constexpr setrows::Module kPendingSetterModule{
    .setters = pending::kSetters,
    .completions = pending::kCompletions,
    .without_arguments = pending::kWithoutArguments,
    .bands = pending::kBands,
    .request = {pending::forget_counts_of_request, nullptr},
    .web_server_actions = pending::kWebServerActions,
};
