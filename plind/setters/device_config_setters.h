#pragma once
// Setters of DeviceConfig actions handled by the engine itself: web
// interface language, traffic meter, media server, blocked sites, factory
// defaults and the configuration password. One value in, the engine's
// status out.
#include "languages.h"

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
