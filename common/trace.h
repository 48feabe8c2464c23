#pragma once
// A record of platform calls and store events ("call route_add ...",
// "nvram commit") for whoever follows what the daemons did. Shared platform
// code notes them here; the simulated router appends each one as a line to
// its event log, a firmware build keeps nothing.
void platform_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
