#pragma once
// Setters of DeviceConfig actions: web
// interface language, traffic meter, media server, blocked sites, factory
// defaults and the configuration password. One value in, the engine's
// status out.
#include "api/languages.h"
#include "api/set_rows.h"
#include "api/vocabulary.h"

int sa_setGUILanguage(const char* value);
int sa_enableTrafficMeter(const char* value);
int sa_setTrafficControlOption(const char* value);
int sa_setTrafficMonthlyLimit(const char* value);
int sa_setTrafficRestartHour(const char* value);
int sa_setTrafficRestartMinute(const char* value);
int sa_setTrafficRestartDay(const char* value);
int sa_setDLNAStatus(const char* value);
int sa_setBlockSiteEnable(const char* value);
int sa_loadDefault(const char* value);

// The traffic meter is stopped and the WAN restarted, then the meter
// started again when it is on.
void sa_restartWanWithTrafficMeter();

// Completion of every action: the WAN restart a traffic-meter change asked
// for, once the request succeeded.
int sa_restartWanIfPending(int status);

namespace device_config_rows {
using setrows::for_any_action;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::GUILanguage, sa_setGUILanguage),
    for_any_action(keyword::NewTrafficMeterEnable, sa_enableTrafficMeter),
    for_any_action(keyword::NewControlOption, sa_setTrafficControlOption),
    for_any_action(keyword::NewMonthlyLimit, sa_setTrafficMonthlyLimit),
    for_any_action(keyword::RestartHour, sa_setTrafficRestartHour),
    for_any_action(keyword::RestartMinute, sa_setTrafficRestartMinute),
    for_any_action(keyword::RestartDay, sa_setTrafficRestartDay),
    for_any_action(keyword::NewDLNAStatus, sa_setDLNAStatus),
    for_any_action(keyword::NewBlockSiteEnable, sa_setBlockSiteEnable),
    for_any_action(keyword::NewLoaddefault, sa_loadDefault),
};
inline constexpr setrows::CompletionRow kCompletions[] = {{setrows::kAnyAction, sa_restartWanIfPending}};
}  // namespace device_config_rows

inline constexpr setrows::Module kDeviceConfigSetterModule{device_config_rows::kSetters,
                                                           device_config_rows::kCompletions};
