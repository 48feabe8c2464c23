/*
 * Builds the host path of a router path in the caller's buffer, putting the root folder in front
 * of absolute paths only.
 */
#include "router_root.h"

#include <cstring>

// root(), root_ready() and port() belong to the backend (sim/ or linux/).

namespace router {

bool resolve(std::string_view router_path, char* out, std::size_t out_size) {
  if (out_size == 0) return false;
  out[0] = '\0';
  std::string_view r = root();
  bool absolute = !router_path.empty() && router_path.front() == '/';
  std::string_view prefix = (absolute && r != "/") ? r : std::string_view{};
  if (absolute && r.empty()) return false;
  // The extra 1 is the NUL: root "/r" and path "/tmp" need 7 bytes, so 6 are refused.
  if (prefix.size() + router_path.size() + 1 > out_size) return false;
  if (!prefix.empty()) std::memcpy(out, prefix.data(), prefix.size());
  if (!router_path.empty()) std::memcpy(out + prefix.size(), router_path.data(), router_path.size());
  out[prefix.size() + router_path.size()] = '\0';
  return true;
}

}  // namespace router
