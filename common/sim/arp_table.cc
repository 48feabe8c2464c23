#include "common/arp_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/router_root.h"

namespace {

bool newer_or_same(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
}

// Rewrites the kernel file from the sim's cache when the cache is at least as
// new (equal stamps are rewritten: a change within one tick is not missed).
void refresh_from_sim_cache(const char* table) {
  router::Path cache(kSimArpCache);
  struct stat cache_st {};
  if (!cache.ok() || ::stat(cache, &cache_st) != 0) return;
  struct stat table_st {};
  if (::stat(table, &table_st) == 0 && !newer_or_same(cache_st, table_st)) return;

  std::FILE* in = std::fopen(cache, "re");
  if (in == nullptr) return;
  router::Path dir("/proc/net");
  ::mkdir(router::Path("/proc"), 0755);
  ::mkdir(dir, 0755);
  char tmp[600];
  std::snprintf(tmp, sizeof tmp, "%s.%d", table, static_cast<int>(getpid()));
  std::FILE* out = std::fopen(tmp, "we");
  if (out == nullptr) {
    std::fclose(in);
    return;
  }
  std::fprintf(out, "IP address       HW type     Flags       HW address            Mask     Device\n");
  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    char ip[64], mac[64];
    if (std::sscanf(line, "%63s %63s", ip, mac) == 2 && ip[0] != '#')
      std::fprintf(out, "%-16s 0x1         0x2         %-17s     *        br0\n", ip, mac);
  }
  std::fclose(in);
  if (std::fclose(out) == 0) std::rename(tmp, table);
  else std::remove(tmp);
}

}  // namespace

std::FILE* platform_open_arp_table() {
  router::Path table(kArpTablePath);
  if (!table.ok()) return nullptr;
  refresh_from_sim_cache(table);
  return std::fopen(table, "re");
}
