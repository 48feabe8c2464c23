#include "common/arp_table.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/fdutil.h"

std::FILE* platform_open_arp_table() { return std::fopen(kArpTablePath, "re"); }

bool platform_arp_table_text(std::string_view* text) {
  // A LAN's table is a few dozen lines; a larger one is read as a stream.
  static char table[8192];
  UniqueFd fd(::open(kArpTablePath, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  std::size_t length = 0;
  ssize_t n = 0;
  while (length < sizeof table && (n = ::read(fd.get(), table + length, sizeof table - length)) > 0)
    length += static_cast<std::size_t>(n);
  if (n != 0) return false;  // cut or unreadable
  *text = std::string_view(table, length);
  return true;
}
