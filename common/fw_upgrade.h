#pragma once
// Firmware-upgrade helpers of the platform library.
//
// The image checksum is CRC-32 (IEEE 802.3: reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, final complement), the checksum zlib's crc32 and
// the image builder tools/mkfwimage compute. It is kept across calls:
#include <cstddef>
#include <cstdint>

inline constexpr int kChecksumReset = 0;
inline constexpr int kChecksumAdd = 1;
inline constexpr int kChecksumResult = 2;

// mode 0 resets the running checksum, mode 1 adds length bytes of data,
// mode 2 returns the checksum of everything added since the reset (and
// leaves it as it is). Modes 0 and 1 return 0.
std::uint32_t calculate_checksum(int mode, const unsigned char* data, std::size_t length);

// Tells the platform that the flash is about to be rewritten: creates the
// marker file "/tmp/fw_upgrading" that the router's watchdog and service
// scripts look for (the sim also records the call).
void create_upgrade_file();
