#pragma once
// QoS setters: the QoS and bandwidth-control switches, the uplink bandwidth,
// and the arguments of the QoS-rule actions, which the web server carries
// out. Those arguments wait in http_cmd_data (copied by the engine) until
// ConfigurationFinished hands them over; their handlers count them, mark
// the hand-off pending and rewrite a few values into the web server's codes.
#include "api/set_rows.h"
#include "api/vocabulary.h"

// Switches: 402 for a value other than the ones listed; 1 when the stored
// state changed (see each), else 0.
int sa_setQoSEnable(const char* value);                  // "0" / "1"
int sa_setQoSEnableStatus(const char* value);            // "0" / "1"
int sa_setQoSBandwidthControlOption(const char* value);  // "UplinkBandwidth" / "AutoBandwidth"
// Megabits per second; stores bits per second as the uplink, the four
// maximums and the four minimums (10, 15, 30 and 45 hundredths). Result 1;
// 402 for a value that is not a number of 0 to 4294 Mbit/s.
int sa_setQoSUplinkBandwidth(const char* value);

// QoS-rule arguments.
int sa_setQoSName(const char* value);
int sa_setQoSPriority(const char* value);        // "Highest" 3, "High" 2, "Normal" 1, else 0
int sa_setQoSStartingPort(const char* value);
int sa_setQoSEndingPort(const char* value);
int sa_setQoSDeviceName(const char* value);
int sa_setQoSConnectionType(const char* value);  // "TCP/UDP" 0, "TCP" 1, "UDP" 2, else 0
// Adds the six MAC bytes as NewMac1..NewMac6; 10002 for a malformed MAC or
// no room left.
int sa_setQoSMACAddress(const char* value);

// QoS-rule arguments counted in the current request.
int sa_qosItemCount();

namespace qos_setters {
using setrows::for_action;
using setrows::for_any_action;
void begin_request();
int complete_add_rule(int status);
int complete_add_rule_by_mac(int status);
int complete_add_rule_by_port(int status);

inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewQoSEnable, sa_setQoSEnable),
    for_any_action(keyword::NewEnableStatus, sa_setQoSEnableStatus),
    for_any_action(keyword::NewBandwidthControlOption, sa_setQoSBandwidthControlOption),
    for_any_action(keyword::NewUplinkBandwidth, sa_setQoSUplinkBandwidth),
    for_any_action(keyword::NewQoSName, sa_setQoSName),
    for_any_action(keyword::NewPriority, sa_setQoSPriority),
    for_any_action(keyword::NewStartingPort, sa_setQoSStartingPort),
    for_any_action(keyword::NewEndingPort, sa_setQoSEndingPort),
    for_any_action(keyword::NewDeviceName, sa_setQoSDeviceName),
    for_action(keyword::NewConnectionType, action::AddQoSRule, sa_setQoSConnectionType),
    for_action(keyword::NewMACAddress, action::AddQoSRuleByMAC, sa_setQoSMACAddress),
};
// The rule actions the web server carries out.
inline constexpr int kWebServerActions[] = {action::UpdateQoSPriority, action::AddQoSRule, action::DeleteQoSRule,
                                            action::AddQoSRuleByMAC, action::AddQoSRuleByEthernetPort};
// The web server needs every argument of a new rule.
inline constexpr setrows::CompletionRow kCompletions[] = {
    {action::AddQoSRule, complete_add_rule},
    {action::AddQoSRuleByMAC, complete_add_rule_by_mac},
    {action::AddQoSRuleByEthernetPort, complete_add_rule_by_port},
};
}  // namespace qos_setters

inline constexpr setrows::Module kQoSSetterModule{
    .setters = qos_setters::kSetters,
    .completions = qos_setters::kCompletions,
    .request = {qos_setters::begin_request, nullptr},
    .web_server_actions = qos_setters::kWebServerActions,
};
