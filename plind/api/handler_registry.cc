#include "handler_registry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/nvram.h"

namespace {

// Without UPnP the port-mapping keywords never match.
constexpr const char* kPortMappingKeywords = "port_mapping_num port_mapping_info";

constinit std::span<const HandlerEntry> g_installed;
constinit std::span<const HandlerEntry> g_registry;

bool is_port_mapping(const char* keyword) { return std::strstr(kPortMappingKeywords, keyword) != nullptr; }

// The registry in its fixed order, one row after the other.
const HandlerEntry* scan_registry(const char* tag_text) {
  int upnp_on = -1;  // read once, and only when a port-mapping row comes up
  for (const auto& entry : g_registry) {
    if (entry.handler == nullptr || std::strstr(tag_text, entry.keyword) == nullptr) continue;
    if (is_port_mapping(entry.keyword)) {
      if (upnp_on < 0) upnp_on = zeloNvramConfig_match("upnp_turn_on", "1") ? 1 : 0;
      if (upnp_on == 0) continue;
    }
    return &entry;
  }
  return nullptr;
}

// A shortcut for the usual tag, a single name such as "ap_modelName();".
// Keywords are names (letters, digits, '_'), so every keyword that occurs
// in such a tag occurs in its one name; when that name is itself a keyword,
// the row that serves the tag is known in advance: the first row whose
// keyword occurs in that keyword. The names are kept in a small hash table
// built when a registry is installed; a slot holds the two rows themselves,
// so a lookup touches the slot, the named row and its keyword. Everything
// else goes through the scan.
constexpr std::size_t kIndexedRows = 512;
constexpr std::size_t kSlots = 1024;  // a power of two, twice the rows
constexpr unsigned short kScan = 0xFFFF;

struct Slot {
  unsigned short named;   // registry row whose keyword is the name, + 1; 0 empty
  unsigned short serves;  // registry row, or kScan
};

Slot g_slots[kSlots];  // open addressing
bool g_indexed = false;  // false: no shortcut

constexpr auto kNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  return table;
}();

bool is_name_char(char c) { return kNameChars[static_cast<unsigned char>(c)]; }

bool is_name(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_name_char); }

// FNV-1a
constexpr std::uint32_t kHashStart = 2166136261u;
std::uint32_t hash_step(std::uint32_t hash, char c) { return (hash ^ static_cast<unsigned char>(c)) * 16777619u; }

std::size_t first_slot(std::string_view name) {
  std::uint32_t hash = kHashStart;
  for (char c : name) hash = hash_step(hash, c);
  return hash & (kSlots - 1);
}

std::size_t next_slot(std::size_t slot) { return (slot + 1) & (kSlots - 1); }

// The first row with a handler whose keyword occurs in keyword; kScan when
// that row's answer depends on UPnP.
unsigned short first_row_within(const char* keyword) {
  for (std::size_t row = 0; row < g_registry.size(); ++row) {
    const HandlerEntry& entry = g_registry[row];
    if (entry.handler == nullptr || std::strstr(keyword, entry.keyword) == nullptr) continue;
    return is_port_mapping(entry.keyword) ? kScan : static_cast<unsigned short>(row);
  }
  return kScan;
}

bool names(const Slot& slot, std::string_view name) {
  const char* keyword = g_registry[slot.named - 1].keyword;
  return std::strncmp(keyword, name.data(), name.size()) == 0 && keyword[name.size()] == '\0';
}

// Where name is, or the empty slot where it would go; slot is where its
// search starts.
std::size_t slot_from(std::size_t slot, std::string_view name) {
  while (g_slots[slot].named != 0 && !names(g_slots[slot], name)) slot = next_slot(slot);
  return slot;
}

void build_index() {
  g_indexed = false;
  std::fill(std::begin(g_slots), std::end(g_slots), Slot{});
  if (g_registry.size() > kIndexedRows) return;
  for (std::size_t row = 0; row < g_registry.size(); ++row) {
    const HandlerEntry& entry = g_registry[row];
    if (entry.handler == nullptr) continue;
    if (entry.keyword == nullptr || !is_name(entry.keyword)) {
      std::fill(std::begin(g_slots), std::end(g_slots), Slot{});
      return;
    }
    std::size_t slot = slot_from(first_slot(entry.keyword), entry.keyword);
    if (g_slots[slot].named != 0) continue;  // a repeated keyword: its first row serves
    g_slots[slot] = {static_cast<unsigned short>(row + 1), first_row_within(entry.keyword)};
    g_indexed = true;
  }
}

// The row known to serve the tag, or kScan: the tag's one name (hashed
// while it is read), when it has exactly one, looked up.
unsigned short indexed_row(const char* tag_text) {
  if (!g_indexed) return kScan;
  const char* p = tag_text;
  while (*p != '\0' && !is_name_char(*p)) ++p;
  const char* start = p;
  std::uint32_t hash = kHashStart;
  for (; is_name_char(*p); ++p) hash = hash_step(hash, *p);
  std::string_view name(start, static_cast<std::size_t>(p - start));
  while (*p != '\0' && !is_name_char(*p)) ++p;
  if (*p != '\0' || name.empty()) return kScan;
  std::size_t slot = slot_from(hash & (kSlots - 1), name);
  return g_slots[slot].named != 0 ? g_slots[slot].serves : kScan;
}

}  // namespace

void sa_installHandlerRegistry(std::span<const HandlerEntry> registry) {
  g_installed = g_registry = registry;
  build_index();
}

std::span<const HandlerEntry> sa_handlerRegistry() { return g_registry; }

void sa_useHandlerRegistry(std::span<const HandlerEntry> registry) {
  g_registry = registry.empty() ? g_installed : registry;
  build_index();
}

const HandlerEntry* sa_findHandler(const char* tag_text) {
  unsigned short row = indexed_row(tag_text);
  return row != kScan ? &g_registry[row] : scan_registry(tag_text);
}
