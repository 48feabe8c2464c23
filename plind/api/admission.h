#pragma once
// The front door of the management API: service, client, lock-out, session
// or authenticated-client check, ParentalControl arguments, service URN;
// then the reply and the post-reply step.
#include <cstddef>

#include "auth_failures.h"

inline constexpr std::size_t kClientIpSize = 20;
inline constexpr std::size_t kServiceTypeBufSize = 100;

// The current client's dotted IPv4 address.
extern char ClientIP[kClientIpSize];
// Its MAC address as the ARP table listed it when the request came in (empty
// when unknown): the table is read once per request, here.
extern char ClientMAC[kClientMacSize];
// The service URN of the current request, for the sa_service_type tag.
extern char sa_service_type_buf[kServiceTypeBufSize];

// ParentalControl arguments, taken from the request before the reply is
// expanded. Each keeps its last value until the request names it again,
// except the credentials, which every Authenticate request sets afresh.
extern char NewEnable;
extern char NewMACAddress[32];
extern char NewDeviceID[64];
extern char NewUsername[96];
extern char NewPassword[96];

// The management receiver. 0 when the request was answered and the
// connection may stay open; -1 without a "SOAPAction:" header (nothing
// sent) or when the reply could not be sent.
int sa_method_check(char* request, int sock, unsigned int client_addr, int request_len);

// The service number the SOAPAction value names (first 127 characters,
// entries 0 to 10 in order, without regard to case), or -1.
int sa_serviceFromSoapAction(const char* request);
