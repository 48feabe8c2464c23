#pragma once
// Network interface statistics from the kernel's "/proc/net/dev". The
// router's counters are 32-bit: they start again at 0 after 4294967295.
#include <cstdint>

struct IfStats {
  std::uint32_t rx_bytes;
  std::uint32_t rx_packets;
  std::uint32_t tx_bytes;
  std::uint32_t tx_packets;
};

struct IfStatsEntry {
  char name[16];
  IfStats stats;
};

// Fills table with one entry per interface, at most capacity. Returns the
// number filled, -1 when the statistics can't be read.
int getStatsFromFile(IfStatsEntry* table, int capacity);

// Counters of one interface. 0 when found, -1 otherwise (stats unchanged).
int get_if_stats(const char* ifname, IfStats* stats);

inline constexpr const char* kNetDevPath = "/proc/net/dev";
