/*
 * Defines the engine's shared state with the values it holds at program start.
 */
#include "engine_state.h"

ApplyFlags applyFlags;
char sa_configSessionId[kConfigSessionIdSize];
int rebootRequiredByClient = 0;
int httpApiPending = 0;
int httpsetfunIndex = -1;
int (*sa_httpHandOff)(int actionId) = nullptr;
int staticWanRequested = 0;
int check_duration_time = 100;
