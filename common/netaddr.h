#pragma once
// MAC and IPv4 address helpers of the router's shared library.
#include <cstddef>
#include <cstdint>

// Parses a MAC text into six bytes: six groups of one or two hex digits
// separated by ':' or '-', or twelve hex digits without separators.
// Returns true on success; on failure mac is all zero.
bool ether_atoe(const char* text, unsigned char* mac);

// "%02X:%02X:%02X:%02X:%02X:%02X" into out (at least 18 bytes).
char* ether_etoa(const unsigned char* mac, char* out);

bool mac_is_zero(const unsigned char* mac);

// An address in network byte order as dotted text, as inet_ntop writes it
// (out: at least 16 bytes, NUL-terminated); returns the text's length.
std::size_t format_ipv4(std::uint32_t addr_be, char* out);

// Dotted IPv4 text to an address in network byte order; false when the
// text is not four decimal parts 0..255.
bool parse_ipv4(const char* text, std::uint32_t* addr_be);
