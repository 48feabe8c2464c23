#include "client_mac.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/arp_table.h"
#include "common/strutil.h"

namespace {

constexpr std::size_t kArpLineSize = 128;  // 127 characters a line
constexpr int kMacField = 4;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The blank-separated field at *p (empty at the end); *p moves past it.
std::string_view next_field(const char** p) {
  const char* q = *p;
  while (is_blank(*q)) ++q;
  const char* start = q;
  while (*q != '\0' && !is_blank(*q)) ++q;
  *p = q;
  return std::string_view(start, static_cast<std::size_t>(q - start));
}

// The n-th (1-based) blank-separated field of line, or false.
bool nth_field(const char* line, int n, char* out, std::size_t size) {
  const char* p = line;
  std::string_view field;
  for (int i = 0; i < n; ++i)
    if ((field = next_field(&p)).empty()) return false;
  std::size_t keep = std::min(field.size(), size - 1);
  std::memcpy(out, field.data(), keep);
  out[keep] = '\0';
  return true;
}

// The line is about this address: its address field is the whole address
// ("192.168.1.2" is not "192.168.1.20"). The kernel's table has the address
// first; "arp -n" prints "? (ADDRESS) at MAC ...".
bool lists_address(const char* line, std::string_view ip) {
  const char* p = line;
  std::string_view first = next_field(&p);
  if (first.empty()) return false;
  if (first == ip) return true;
  std::string_view second = next_field(&p);
  return !ip.empty() && second.size() == ip.size() + 2 && second.front() == '(' && second.back() == ')' &&
         second.substr(1, ip.size()) == ip;
}

// The next line of text as a 128-byte fgets gives it: at most 127
// characters, the newline kept; false at the end.
bool next_line(std::string_view* rest, std::string_view* line) {
  if (rest->empty()) return false;
  std::size_t newline = rest->find('\n');
  std::size_t len = std::min(newline == std::string_view::npos ? rest->size() : newline + 1, kArpLineSize - 1);
  *line = rest->substr(0, len);
  rest->remove_prefix(len);
  return true;
}

// Whether lists_address could hold for this piece of a line: its first
// field begins with the address, or it has a "(" for the second form. Only
// such pieces are copied and read.
bool may_list_address(std::string_view piece, std::string_view ip) {
  std::size_t first = piece.find_first_not_of(" \t\r\n");
  return (first != std::string_view::npos && piece.substr(first).starts_with(ip)) ||
         piece.find('(') != std::string_view::npos;
}

// The MAC of the last line about the address: the one "arp -n" would give.
void take_mac(const char* line, std::string_view ip, char* mac, std::size_t size) {
  char field[32];
  if (!lists_address(line, ip)) return;
  if (nth_field(line, kMacField, field, sizeof field)) copy_text(mac, size, field);
  else mac[0] = '\0';
}

}  // namespace

void sa_lookupClientMac(const char* ip_text, char* mac, std::size_t size) {
  if (size == 0) return;
  mac[0] = '\0';
  std::string_view ip(ip_text);
  char line[kArpLineSize];
  // The kernel's table itself: the same lines "arp -n" prints, without a
  // program started for every request; as a text when it is at hand whole.
  std::string_view text;
  if (platform_arp_table_text(&text)) {
    for (std::string_view chunk; next_line(&text, &chunk);) {
      if (!may_list_address(chunk, ip)) continue;
      chunk.copy(line, chunk.size());
      line[chunk.size()] = '\0';
      take_mac(line, ip, mac, size);
    }
    return;
  }
  std::FILE* arp = platform_open_arp_table();
  if (arp == nullptr) return;
  while (std::fgets(line, sizeof line, arp)) take_mac(line, ip, mac, size);
  std::fclose(arp);
}
