#include "apply_flags.h"

ApplyFlags applyFlags;
int rebootRequiredByClient = 0;
int httpApiPending = 0;
int staticWanRequested = 0;
