#include "client_mac.h"

#include <cstdio>
#include <cstring>

#include "common/arp_table.h"
#include "common/strutil.h"

namespace {

constexpr std::size_t kArpLineSize = 128;  // 127 characters a line
constexpr int kMacField = 4;

// The n-th (1-based) blank-separated field of line, or false.
bool nth_field(const char* line, int n, char* out, std::size_t size) {
  const char* p = line;
  for (int field = 1;; ++field) {
    p += std::strspn(p, " \t\r\n");
    if (*p == '\0') return false;
    std::size_t len = std::strcspn(p, " \t\r\n");
    if (field == n) {
      std::size_t keep = len < size - 1 ? len : size - 1;
      std::memcpy(out, p, keep);
      out[keep] = '\0';
      return true;
    }
    p += len;
  }
}

// The line is about this address: its address field is the whole address
// ("192.168.1.2" is not "192.168.1.20"). The kernel's table has the address
// first; "arp -n" prints "? (ADDRESS) at MAC ...".
bool lists_address(const char* line, const char* ip_text) {
  char field[64];
  if (!nth_field(line, 1, field, sizeof field)) return false;
  if (std::strcmp(field, ip_text) == 0) return true;
  if (!nth_field(line, 2, field, sizeof field)) return false;
  std::size_t len = std::strlen(field);
  return len > 2 && field[0] == '(' && field[len - 1] == ')' && std::strlen(ip_text) == len - 2 &&
         std::strncmp(field + 1, ip_text, len - 2) == 0;
}

}  // namespace

void sa_lookupClientMac(const char* ip_text, char* mac, std::size_t size) {
  if (size == 0) return;
  mac[0] = '\0';
  // The kernel's table itself: the same lines "arp -n" prints, without a
  // program started for every request.
  std::FILE* arp = platform_open_arp_table();
  if (arp == nullptr) return;
  char line[kArpLineSize];
  char field[32];
  while (std::fgets(line, sizeof line, arp)) {
    if (!lists_address(line, ip_text)) continue;
    if (nth_field(line, kMacField, field, sizeof field)) copy_text(mac, size, field);
    else mac[0] = '\0';
  }
  std::fclose(arp);
}
