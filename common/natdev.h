#pragma once
// The NAT control device "/dev/zelo_nat_cli" of the router's kernel.
#include <cstddef>

inline constexpr const char* kNatCliDevice = "/dev/zelo_nat_cli";
// Reads the firewall version text into a kNatCliVersionSize-byte buffer.
inline constexpr unsigned long kNatCliGetVersion = 0x80046406;
inline constexpr std::size_t kNatCliVersionSize = 100;

// ioctl(2) on a descriptor of the device (opened through router::Path).
// The simulated router answers kNatCliGetVersion with the sim setting
// "firewall_version" ("1.0.0" when unset) and fails other requests with
// ENOTTY; its device is a plain file that `sim/router up` lays out.
int nat_cli_ioctl(int fd, unsigned long request, void* arg);
