#pragma once
// Set-engine rows of modules that are not built yet: the QoS rules handed to
// the web server, the access-control list and the device names. Each row
// keeps today's answer (mostly 402, "no handler") until its module exists;
// that module then exports its own rows and the matching rows here are
// deleted, so the engine never learns about the feature.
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
// The per-request argument count of the QoS setters.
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
    {action::SetDeviceInfoByMAC, no_completion_yet},           // placeholder: device
    {action::SetVeltrixDeviceName, no_completion_yet},         // placeholder: device
};

inline constexpr setrows::NoArgumentRow kWithoutArguments[] = {
    {action::DeleteBlockDeviceAll, delete_block_device_all},
    {action::EnableBlockDeviceForAll, no_action_yet},           // placeholder: access control
};

// QoS module: the rule actions the web server carries out.
inline constexpr int kWebServerActions[] = {action::UpdateQoSPriority, action::AddQoSRule, action::DeleteQoSRule,
                                     action::AddQoSRuleByMAC, action::AddQoSRuleByEthernetPort};

}  // namespace pending

inline constexpr setrows::Module kPendingSetterModule{
    .setters = pending::kSetters,
    .completions = pending::kCompletions,
    .without_arguments = pending::kWithoutArguments,
    .request = {pending::forget_counts_of_request, nullptr},
    .web_server_actions = pending::kWebServerActions,
};
