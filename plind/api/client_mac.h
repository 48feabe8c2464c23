#pragma once
// The MAC address of a LAN client as the ARP table lists it.
#include <cstddef>

// Reads the ARP table and takes, from the last line whose address field is
// exactly the dotted address, the fourth blank-separated field (at most 31
// characters). mac is empty when no line matches.
void sa_lookupClientMac(const char* ip_text, char* mac, std::size_t size);
