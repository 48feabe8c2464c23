#include "common/arp_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/change_watch.h"
#include "common/router_root.h"
#include "common/sim/file_text_cache.h"

namespace {

bool newer_or_same(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
}

// Writes the kernel file from the sim's cache.
void rewrite_from_sim_cache(const char* table) {
  router::Path cache(kSimArpCache);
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

// Brings the kernel file up to date with the sim's cache; false when there
// is no kernel file, else st is its stat. The file is written again when the
// cache is at least as new (equal stamps too: a change within one tick is
// not missed).
bool refresh_from_sim_cache(const char* table, struct stat* st) {
  bool table_exists = ::stat(table, st) == 0;
  router::Path cache(kSimArpCache);
  struct stat cache_st {};
  if (!cache.ok() || ::stat(cache, &cache_st) != 0) return table_exists;
  if (table_exists && !newer_or_same(cache_st, *st)) return true;
  rewrite_from_sim_cache(table);
  return ::stat(table, st) == 0;
}

// A LAN's table is a few dozen lines; a larger one is read from the file.
constexpr std::size_t kTableCopySize = 16384;

enum class Kept { kNone, kCopy, kFile };

FileTextCache<kTableCopySize> g_copy;

// Where the table is to be read: nowhere, from the copy (whole, not empty),
// or from the file.
Kept refresh_table() {
  router::Path table(kArpTablePath);
  struct stat st {};
  if (!table.ok() || !refresh_from_sim_cache(table, &st)) return Kept::kNone;
  // Read again only when the file changed.
  if (!g_copy.refresh(table, st) || !g_copy.whole() || g_copy.length() == 0) return Kept::kFile;
  return Kept::kCopy;
}

// The files are looked at once a request (the table changes between
// requests only), and then only when a watch reported something about
// either of them; both watches are asked, each keeps its own news.
Kept current_table() {
  static ChangeWatch table_watch(kArpTablePath, ChangeWatch::Kind::kContent);
  static ChangeWatch cache_watch(kSimArpCache, ChangeWatch::Kind::kContent);
  static Kept kept = Kept::kNone;
  bool table_changed = table_watch.may_have_changed();
  if (cache_watch.may_have_changed() || table_changed) kept = refresh_table();
  return kept;
}

}  // namespace

std::FILE* platform_open_arp_table() {
  switch (current_table()) {
    case Kept::kNone:
      return nullptr;
    case Kept::kFile:
      return std::fopen(router::Path(kArpTablePath), "re");
    case Kept::kCopy:
      break;
  }
  // The stream reads the copy, which stays as it is until the next call.
  return fmemopen(g_copy.text(), g_copy.length(), "r");
}

bool platform_arp_table_text(std::string_view* text) {
  if (current_table() != Kept::kCopy) return false;
  *text = std::string_view(g_copy.text(), g_copy.length());
  return true;
}
