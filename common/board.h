#pragma once
// Board data of the router's shared library.
#include <cstddef>

inline constexpr std::size_t kBoardSerialSize = 32;  // serial buffer, NUL included

// Reads the board serial number into serial (kBoardSerialSize bytes).
// 0 on success, -1 when the board has none. In the simulated router the
// serial is the sim setting "serial_number".
int bd_read_sn(char* serial);
