/*
 * Resolves a name through the backend's platform_gethostbyname and writes its first IPv4 address
 * as text.
 */
#include "hostres.h"

#include <arpa/inet.h>
#include <sys/socket.h>

// platform_gethostbyname belongs to the backend (sim/ or linux/).

bool platform_resolve_ipv4(const char* name, char* out, std::size_t size) {
  // Emptied first, so that an early return leaves "".
  if (size) out[0] = '\0';
  struct hostent* h = platform_gethostbyname(name);
  if (h == nullptr || h->h_addrtype != AF_INET || h->h_addr_list[0] == nullptr) return false;
  return inet_ntop(AF_INET, h->h_addr_list[0], out, static_cast<socklen_t>(size)) != nullptr;
}
