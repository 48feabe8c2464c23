#pragma once
// The kernel's ARP table, read without running a program.
#include <cstdio>

// Opens "/proc/net/arp" for reading (close with fclose); null when there is
// none. Its lines carry the address first and the MAC address in the fourth
// field, as "arp -n" prints them.
//
// The simulated router produces the file from its ARP cache "/sim/arp.tbl"
// ("IP MAC" lines, the same table its arp program prints) whenever that
// table has changed, and reads the file only when it has changed: its
// stream reads a copy that stays valid until the next call.
std::FILE* platform_open_arp_table();

inline constexpr const char* kArpTablePath = "/proc/net/arp";
inline constexpr const char* kSimArpCache = "/sim/arp.tbl";
