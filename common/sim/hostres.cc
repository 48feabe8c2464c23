/*
 * Resolves a host name to an IPv4 address without asking DNS: a numeric address is taken as it
 * stands, and other names are looked for in the sim's hosts table, where the first matching line
 * wins. Found or not, the lookup is recorded as a simulator event, but a null or empty name is
 * turned away before that. The answer is built in one static record, so a later successful lookup
 * overwrites it.
 */
#include "common/hostres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/strutil.h"

namespace {

struct SimHostent {
  struct hostent entry;
  char name[256];
  in_addr address;
  char* addresses[2];
  char* aliases[1];
};
SimHostent g_result;

// Address of name in the sim's hosts table.
bool lookup_sim_table(const char* name, in_addr* address) {
  router::Path path(kSimHosts);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return false;
  char line[512];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) {
    // Cutting at '#' keeps the words of a remark from matching as names; a line that is all remark
    // becomes empty and is skipped below.
    line[std::strcspn(line, "#\r\n")] = '\0';
    char* save = nullptr;
    char* addr = strtok_r(line, " \t", &save);
    in_addr parsed{};
    // inet_pton, not parse_ipv4_quad: it yields the in_addr a hostent carries.
    if (addr == nullptr || inet_pton(AF_INET, addr, &parsed) != 1) continue;
    for (char* n = strtok_r(nullptr, " \t", &save); n != nullptr; n = strtok_r(nullptr, " \t", &save)) {
      if (stricmp(n, name) == 0) {
        *address = parsed;
        found = true;
        break;
      }
    }
  }
  std::fclose(f);
  return found;
}

struct hostent* sim_gethostbyname(const char* name) {
  in_addr address{};
  bool found = inet_pton(AF_INET, name, &address) == 1 || lookup_sim_table(name, &address);
  char text[INET_ADDRSTRLEN] = "none";
  if (found) inet_ntop(AF_INET, &address, text, sizeof text);
  sim_event("call gethostbyname %s -> %s", name, text);
  if (!found) {
    h_errno = HOST_NOT_FOUND;
    return nullptr;
  }
  SimHostent& r = g_result;
  copy_text(r.name, sizeof r.name, name);
  r.address = address;
  // These pointers lead into the static record itself, so they stay valid after the return.
  r.addresses[0] = reinterpret_cast<char*>(&r.address);
  r.addresses[1] = nullptr;
  r.aliases[0] = nullptr;
  r.entry.h_name = r.name;
  r.entry.h_aliases = r.aliases;
  r.entry.h_addrtype = AF_INET;
  r.entry.h_length = sizeof r.address;
  r.entry.h_addr_list = r.addresses;
  return &r.entry;
}

}  // namespace

struct hostent* platform_gethostbyname(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return sim_gethostbyname(name);
}
