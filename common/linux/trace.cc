#include "common/trace.h"

// Nothing is kept on the router: the calls act on the system itself.
void platform_trace(const char*, ...) {}

void platform_trace_flush() {}
