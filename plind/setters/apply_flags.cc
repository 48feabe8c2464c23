/*
 * Defines the one shared set of deferred-work flags, initially all clear.
 */
#include "apply_flags.h"

ApplyFlags applyFlags;
int httpApiPending = 0;
int staticWanRequested = 0;
