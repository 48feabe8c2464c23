#pragma once
// The kernel's ARP table, read without running a program.
#include <cstdio>
#include <string_view>

// Opens "/proc/net/arp" for reading (close with fclose); null when there is
// none. Its lines carry the address first and the MAC address in the fourth
// field, as "arp -n" prints them.
//
// The simulated router produces the file from its ARP cache "/sim/arp.tbl"
// ("IP MAC" lines, the same table its arp program prints) whenever that
// table has changed, and reads the file only when it has changed: its
// stream reads a copy that stays valid until the next call.
std::FILE* platform_open_arp_table();

// The same lines as one text without a stream, valid until the next call of
// either function; false when the table is not at hand whole this way (then
// read it through platform_open_arp_table). The sim looks at its files once
// a request (common/request_epoch.h).
bool platform_arp_table_text(std::string_view* text);

inline constexpr const char* kArpTablePath = "/proc/net/arp";
inline constexpr const char* kSimArpCache = "/sim/arp.tbl";
