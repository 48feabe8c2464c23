/*
 * Reads interface counters from the kernel's text table, which is opened and scanned afresh at
 * each call. Both public functions pass the lines through parse_line, which skips what is not an
 * interface line; one collects entries, the other stops at the first matching name.
 */
#include "ifstats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "router_root.h"

namespace {

// Kernel counters may be 64-bit; the router keeps the low 32 bits.
std::uint32_t counter(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  unsigned long long v = std::strtoull(p, &end, 10);
  // No number here: p stays where it is, so the remaining fields of a short line read 0 as well.
  if (end == p) return 0;
  p = end;
  // The cast keeps the value modulo 2^32: 4294967301 becomes 5.
  return static_cast<std::uint32_t>(v);
}

// "  eth0: rxbytes rxpackets errs drop fifo frame compressed multicast
//  txbytes txpackets ..." -> entry; false for the two header lines.
bool parse_line(const char* line, IfStatsEntry* entry) {
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr) return false;
  const char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  std::size_t len = static_cast<std::size_t>(colon - start);
  // The name has to leave room for its NUL: at most 15 characters fit in name[16].
  if (len == 0 || len >= sizeof entry->name) return false;
  for (const char* c = start; c < colon; ++c)
    if (std::isspace(static_cast<unsigned char>(*c)) || *c == '|') return false;
  // Zeroing the entry also supplies the NUL that the memcpy of the name leaves out.
  std::memset(entry, 0, sizeof *entry);
  std::memcpy(entry->name, start, len);
  const char* p = colon + 1;
  std::uint32_t fields[10];
  // The fields are read in order because each call moves p on; the eight receive columns come
  // first, so transmit starts at index 8.
  for (auto& f : fields) f = counter(p);
  entry->stats.rx_bytes = fields[0];
  entry->stats.rx_packets = fields[1];
  entry->stats.tx_bytes = fields[8];
  entry->stats.tx_packets = fields[9];
  return true;
}

}  // namespace

int getStatsFromFile(IfStatsEntry* table, int capacity) {
  if (table == nullptr || capacity <= 0) return 0;
  router::Path path(kNetDevPath);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return -1;
  int count = 0;
  char line[512];
  // A refused line doesn't advance count, so the next line reuses its slot. Capacity is tested
  // before the slot is touched.
  while (count < capacity && std::fgets(line, sizeof line, f))
    if (parse_line(line, &table[count])) ++count;
  std::fclose(f);
  return count;
}

int get_if_stats(const char* ifname, IfStats* stats) {
  if (ifname == nullptr || stats == nullptr || *ifname == '\0') return -1;
  router::Path path(kNetDevPath);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return -1;
  int result = -1;
  char line[512];
  IfStatsEntry entry;
  while (std::fgets(line, sizeof line, f)) {
    if (parse_line(line, &entry) && std::strcmp(entry.name, ifname) == 0) {
      *stats = entry.stats;
      result = 0;
      break;
    }
  }
  std::fclose(f);
  return result;
}
