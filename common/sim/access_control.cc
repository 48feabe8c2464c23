/*
 * Answers bridge and station queries from text tables that are opened again on each call, so an
 * edit shows in the next answer. Both bridge queries share one reader, and the name lookup uses
 * the same line parser, then matches rows to the caller's entries by MAC. A table that can't be
 * opened reads as empty in the queries but gives -1 in the name lookup.
 */
#include "common/access_control.h"

#include <cstdio>
#include <cstring>

#include "common/netaddr.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/strutil.h"

// The simulated bridge and radios: tables under "/sim/" that
// `sim/router device|station` edit.

namespace {

constexpr const char* kBdgTable = "/sim/bdg_dev.tbl";
constexpr const char* kStaTable = "/sim/sta_dev.tbl";

// Splits "IP MAC TYPE [NAME]" of the bridge table.
bool parse_bdg_line(char* line, bdg_dev_entry* e, char* name, std::size_t name_size) {
  line[std::strcspn(line, "\r\n")] = '\0';
  char ip[32] = "", mac[64] = "";
  int type = 0, consumed = 0;
  // %n isn't counted in the result, so three fields are enough. For "- 00:11:22:33:44:55 1 My PC"
  // consumed is 22, and the name is copied from there with its inner space.
  if (std::sscanf(line, "%31s %63s %d %n", ip, mac, &type, &consumed) < 3 || ip[0] == '#') return false;
  *e = bdg_dev_entry{};
  if (std::strcmp(ip, "-") != 0 && !parse_ipv4(ip, &e->ip)) return false;
  if (!ether_atoe(mac, e->mac)) return false;
  e->conn_type = type;
  if (name) copy_text(name, name_size, consumed > 0 ? line + consumed : "");
  return true;
}

int read_bdg(bdg_dev_entry* entries, int capacity, char* scratch, const char* call) {
  sim_event("call %s", call);
  router::Path path(kBdgTable);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return 0;
  char local[kBdgScratchSize];
  char* line = scratch ? scratch : local;
  int n = 0;
  // n moves on only after a good parse, so the next line reuses a rejected line's slot. A caller's
  // scratch must hold kBdgScratchSize bytes.
  while (n < capacity && std::fgets(line, static_cast<int>(kBdgScratchSize), f))
    if (parse_bdg_line(line, &entries[n], nullptr, 0)) ++n;
  std::fclose(f);
  return n;
}

}  // namespace

int get_bdg_dev(bdg_dev_entry* entries, int capacity, char* scratch) {
  return read_bdg(entries, capacity, scratch, "get_bdg_dev");
}

int get_bdg_dev2(bdg_dev_entry* entries, int capacity, int, char* scratch) {
  return read_bdg(entries, capacity, scratch, "get_bdg_dev2");
}

int get_sta_dev(sta_dev_entry* stations, int capacity) {
  sim_event("call get_sta_dev");
  router::Path path(kStaTable);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return 0;
  char line[256];
  int n = 0;
  while (n < capacity && std::fgets(line, sizeof line, f)) {
    char mac[64] = "", text[64] = "";
    int number = 0;
    if (std::sscanf(line, "%63s %d %63s", mac, &number, text) < 2 || mac[0] == '#') continue;
    sta_dev_entry& s = stations[n];
    s = sta_dev_entry{};
    // Leaves n as it is, so the next line clears and refills this slot.
    if (!ether_atoe(mac, s.mac)) continue;
    s.number = number;
    copy_text(s.text, sizeof s.text, text);
    ++n;
  }
  std::fclose(f);
  return n;
}

int soap_getDeviceName(const bdg_dev_entry* entries, DeviceName* names, int count) {
  if (count <= 0) return 0;
  router::Path path(kBdgTable);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return -1;
  char line[kBdgScratchSize];
  while (std::fgets(line, sizeof line, f)) {
    bdg_dev_entry e;
    char name[kDevNameSize];
    if (!parse_bdg_line(line, &e, name, sizeof name) || name[0] == '\0') continue;
    // No break: entries that share a MAC all get the name, and a later row overrides an earlier
    // one. Names without a match are left untouched.
    for (int i = 0; i < count; ++i)
      if (std::memcmp(entries[i].mac, e.mac, 6) == 0) copy_text(names[i], kDevNameSize, name);
  }
  std::fclose(f);
  return 0;
}
