#pragma once
// A record of platform calls and store events ("call route_add ...",
// "nvram commit") for whoever follows what the daemons did. Shared platform
// code notes them here; the simulated router appends each one as a line to
// its event log, a firmware build keeps nothing.
void platform_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The records noted so far reach whoever follows them now. A process may
// hold back the records of a request (the sim writes them together): this
// is called before a reply goes out, before the process sleeps, and when
// the request ends; a fork makes it happen by itself.
void platform_trace_flush();
