#pragma once
// Small text helpers the router's shared library offers to every daemon.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// Case-insensitive strstr; null when not found.
char* stristr(const char* text, const char* pattern);
// Case-insensitive comparison; 0 when equal.
int stricmp(const char* a, const char* b);
// Change the case of text in place; return text.
char* strToLower(char* text);
char* strToUpper(char* text);
char* strlwr(char* text);

// One row of getTokens output.
using TokenRow = char[128];
// Splits text at every delimiter character into rows (each NUL-terminated,
// cut to 127 characters). Returns the number of rows filled, at most max.
int getTokens(const char* text, const char* delimiters, TokenRow* rows, int max);

// Parses a dotted quad (four decimal parts 0..255, digits and dots only)
// into a host-order value; false for anything else.
bool parse_ipv4_quad(const char* text, std::uint32_t* host_order);

// Non-zero for a dotted IPv4 host address (four decimal parts 0..255, not
// 0.0.0.0 or 255.255.255.255).
int isValidIpAddr(const char* text);
// Non-zero for a dotted netmask with contiguous ones.
int isValidNetmask(const char* text);

// Writes v in decimal at out (a '-' first when negative), without a NUL;
// returns the end. Room for 20 characters covers every long. No printf:
// reply headers and table rows are written at every request.
char* put_decimal(char* out, long v);

// Copies src into dst (size bytes including the NUL), cutting as needed.
// Returns the length written.
std::size_t copy_text(char* dst, std::size_t size, const char* src);

// Writes the parts one after the other at out (size bytes including the
// NUL), cut like snprintf; returns the length written. Texts built at every
// request are joined by length: printf scans its format and every "%s".
std::size_t join_text(char* out, std::size_t size, std::initializer_list<std::string_view> parts);
