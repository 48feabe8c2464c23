#pragma once
// Time zones offered by index: the value written to "time_zone". Half-hour
// zones are written in tens: -35 is minus three and a half hours.
#include <array>

inline constexpr std::array<int, 45> kTimeZoneByIndex{
    -12, -11, -10, -9, -8, -7, -7, -6, -6, -5, -5, -5, -4, -35, -3, -2, -1, 0, 0, 1, 1, 1, 1,
    2,   2,   2,   3,  4,  4,  5,  55, 6,  7,  8,  8,  9,  9,  10, 10, 10, 11, 11, 12, 12, 13};
