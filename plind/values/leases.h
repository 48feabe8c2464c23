#pragma once
// The DHCP server's lease file "/tmp/udhcpd.leases": a sequence of 88-byte
// records, the same bytes on every processor:
//   0..15  client hardware address (MAC in bytes 0..5, the rest zero)
//   16..19 leased IPv4 address, network byte order
//   20..23 expiry, seconds, unsigned 32-bit little-endian
//   24..87 host name, NUL-terminated (NUL-padded; 63 characters at most)
// A short last record (the server was writing) is ignored.
#include <cstddef>

#include "common/access_control.h"

inline constexpr const char* kLeaseFile = "/tmp/udhcpd.leases";
inline constexpr std::size_t kLeaseRecordSize = 88;
inline constexpr std::size_t kLeaseMacOffset = 0;
inline constexpr std::size_t kLeaseHostOffset = 24;
inline constexpr std::size_t kLeaseHostSize = 64;

// For each lease with a host name, the first entry with the same MAC gets
// the name (first 31 characters). Returns false when the file is missing.
bool apply_lease_names(const bdg_dev_entry* entries, DeviceName* names, int count);
