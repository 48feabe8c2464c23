#pragma once
// Set-engine rows of modules that are not built yet: the wireless-off
// schedules and the advanced radio settings. Each row keeps today's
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
// The per-request argument count of the radio setters.
void forget_counts_of_request();


inline constexpr setrows::CompletionRow kCompletions[] = {
    {action::SetTurnWirelessOffPeriod, no_completion_yet},     // placeholder: schedule
    {action::Set5GTurnWirelessOffPeriod, no_completion_yet},   // placeholder: schedule
    {action::SetAdvancedWirelessSettings, no_completion_yet},  // placeholder: wireless
};

inline constexpr setrows::NoArgumentRow kWithoutArguments[] = {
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


}  // namespace pending

inline constexpr setrows::Module kPendingSetterModule{
    .setters = {},
    .completions = pending::kCompletions,
    .without_arguments = pending::kWithoutArguments,
    .bands = pending::kBands,
    .request = {pending::forget_counts_of_request, nullptr},
};
