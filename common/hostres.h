#pragma once
// Name resolution for the daemons: gethostbyname(3) on the router.
//
// In the simulated router names are answered from the hosts table
// "<root>/sim/hosts" ("ADDRESS NAME..." lines, '#' starts a comment) and a
// dotted IPv4 address stands for itself; no DNS query is ever sent. Every
// lookup is recorded in the sim event log.
#include <netdb.h>

#include <cstddef>

// Like gethostbyname(3): null when the name does not resolve. The result
// lives until the next call.
struct hostent* platform_gethostbyname(const char* name);

// The dotted IPv4 address name resolves to; false (out "") when none.
bool platform_resolve_ipv4(const char* name, char* out, std::size_t size);

inline constexpr const char* kSimHosts = "/sim/hosts";
