#pragma once
// Which requests may outgrow the listener's 8190-byte rule: a management
// request to DeviceConfig whose SOAPAction names SetConfiguration or
// SetFirmware (the two actions that carry a whole file), from a client that
// is not locked out and carries a session cookie valid for its MAC address
// and IPv4 address. Installed into the listener by plind's main.
#include <cstddef>

// Room for the headers and the SOAP envelope around the payload: what an
// ordinary request may fill.
inline constexpr std::size_t kLargeRequestEnvelope = 8190;

// The largest request size in bytes for the received text (headers
// complete), or 0 when the request must keep the usual limit. The size is
// the largest payload the argument table allows for the two file arguments,
// plus kLargeRequestEnvelope. A cookie that the session check refuses
// counts as an authentication failure, as it would in admission.
std::size_t sa_largeRequestLimit(const char* request, unsigned int client_addr);
