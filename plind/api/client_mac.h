#pragma once
// The MAC address of a LAN client as the ARP table lists it.
#include <cstddef>

// Reads the ARP table and takes, from the last line that contains the dotted
// address text, the fourth blank-separated field (at most 31 characters).
// mac is empty when no line matches.
void sa_lookupClientMac(const char* ip_text, char* mac, std::size_t size);
