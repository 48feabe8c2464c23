#include "handler_registry.h"

#include <cstring>

#include "common/nvram.h"

namespace {

// Without UPnP the port-mapping keywords never match.
constexpr const char* kPortMappingKeywords = "port_mapping_num port_mapping_info";

constinit std::span<const HandlerEntry> g_installed;
constinit std::span<const HandlerEntry> g_registry;

}  // namespace

void sa_installHandlerRegistry(std::span<const HandlerEntry> registry) { g_installed = g_registry = registry; }

std::span<const HandlerEntry> sa_handlerRegistry() { return g_registry; }

void sa_useHandlerRegistry(std::span<const HandlerEntry> registry) {
  g_registry = registry.empty() ? g_installed : registry;
}

const HandlerEntry* sa_findHandler(const char* tag_text) {
  int upnp_on = -1;  // read once, and only when a port-mapping row comes up
  for (const auto& entry : g_registry) {
    if (entry.handler == nullptr || std::strstr(tag_text, entry.keyword) == nullptr) continue;
    if (std::strstr(kPortMappingKeywords, entry.keyword) != nullptr) {
      if (upnp_on < 0) upnp_on = zeloNvramConfig_match("upnp_turn_on", "1") ? 1 : 0;
      if (upnp_on == 0) continue;
    }
    return &entry;
  }
  return nullptr;
}
