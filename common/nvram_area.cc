#include "nvram_area.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace nvarea {
namespace {

constexpr std::array<std::uint32_t, 256> make_crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = make_crc_table();

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t len, std::uint32_t previous) {
  std::uint32_t c = previous ^ 0xFFFFFFFFu;
  for (std::size_t i = 0; i < len; ++i) c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void store_le32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

void seal(std::uint8_t* area, std::size_t payload_len) {
  seal_running(area, payload_len, kPayloadCapacity);
  stamp_crc(area);
}

void seal_running(std::uint8_t* area, std::size_t payload_len, std::size_t dirty_end) {
  if (dirty_end > payload_len)
    std::memset(area + kHeaderSize + payload_len, 0, std::min(dirty_end, kPayloadCapacity) - payload_len);
  // The length goes in last: until then the slot keeps the length its
  // writer left, which must cover every byte that is not zero.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(area, kMagic, 4);
  store_le32(area + 4, kVersion);
  store_le32(area + 12, 0);
  std::memset(area + 16, 0, kHeaderSize - 16);
  store_le32(area + 8, static_cast<std::uint32_t>(payload_len));
}

void stamp_crc(std::uint8_t* area) {
  std::size_t len = std::min<std::size_t>(load_le32(area + 8), kPayloadCapacity);
  store_le32(area + 12, crc32(area + kHeaderSize, len));
}

namespace {

// Payload length when magic, version, length, checksum and the NUL framing
// check out; 0 otherwise. Says nothing about the entries themselves.
std::size_t framed_length(const std::uint8_t* area) {
  if (std::memcmp(area, kMagic, 4) != 0 || load_le32(area + 4) != kVersion) return 0;
  std::size_t len = load_le32(area + 8);
  if (len == 0 || len > kPayloadCapacity) return 0;
  const std::uint8_t* payload = area + kHeaderSize;
  if (crc32(payload, len) != load_le32(area + 12)) return 0;
  // The entry list must end exactly at the payload's final NUL.
  std::size_t pos = 0;
  while (pos < len && payload[pos] != '\0') {
    const void* nul = std::memchr(payload + pos, '\0', len - pos);
    if (nul == nullptr) return 0;
    pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - payload) + 1;
  }
  return (pos + 1 == len) ? len : 0;
}

const char* payload_of(const std::uint8_t* area) { return reinterpret_cast<const char*>(area + kHeaderSize); }

// Calls fn(entry) for every NUL-terminated entry of a framed payload, the
// malformed ones included.
template <typename Fn>
void for_each_raw_entry(const char* payload, std::size_t len, Fn&& fn) {
  for (std::size_t pos = 0; pos < len && payload[pos] != '\0';) {
    std::string_view entry(payload + pos);
    fn(entry);
    pos += entry.size() + 1;
  }
}

// The key of an entry a lookup can find; empty when the entry has no "=" or
// its key is not one the store accepts.
std::string_view usable_key(std::string_view entry) {
  std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view key = entry.substr(0, eq);
  return valid_key(key) ? key : std::string_view{};
}

}  // namespace

std::size_t validate(const std::uint8_t* area) {
  std::size_t len = framed_length(area);
  if (len == 0) return 0;
  // Readers stop at an entry without "=" and look keys up by binary search,
  // so anything else here would hide settings that are stored.
  bool well_formed = true;
  std::size_t count = 0;
  std::string_view previous;
  for_each_raw_entry(payload_of(area), len, [&](std::string_view entry) {
    std::string_view key = usable_key(entry);
    if (key.empty() || (count > 0 && key <= previous) || count == kMaxEntries) well_formed = false;
    previous = key;
    ++count;
  });
  return well_formed ? len : 0;
}

int salvage(const std::uint8_t* area, std::uint8_t* out) {
  std::size_t len = framed_length(area);
  if (len == 0) return -1;
  std::vector<std::string_view> usable;
  int dropped = 0;
  for_each_raw_entry(payload_of(area), len, [&](std::string_view entry) {
    if (usable_key(entry).empty()) ++dropped;
    else usable.push_back(entry);
  });
  // Stable: of repeated keys the one met first stays, as a front-to-back
  // reader would have seen it.
  std::stable_sort(usable.begin(), usable.end(),
                   [](std::string_view a, std::string_view b) { return usable_key(a) < usable_key(b); });
  char* dst = reinterpret_cast<char*>(out + kHeaderSize);
  std::size_t out_len = 0;
  std::size_t count = 0;
  std::string_view previous;
  for (std::string_view entry : usable) {
    std::string_view key = usable_key(entry);
    if ((count > 0 && key == previous) || count == kMaxEntries) {
      ++dropped;
      continue;
    }
    // The kept entries are a subset of the source payload, so they fit.
    std::memcpy(dst + out_len, entry.data(), entry.size());
    out_len += entry.size();
    dst[out_len++] = '\0';
    previous = key;
    ++count;
  }
  dst[out_len++] = '\0';
  seal(out, out_len);
  return dropped;
}

std::size_t init_payload(char* payload) {
  payload[0] = '\0';
  return 1;
}

bool valid_key(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (c == '=' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

std::size_t append_entry(char* payload, std::size_t len, std::size_t cap, std::string_view key,
                         std::string_view value) {
  std::size_t need = key.size() + 1 + value.size() + 1;
  if (len + need + 1 > cap) return 0;
  std::memcpy(payload + len, key.data(), key.size());
  payload[len + key.size()] = '=';
  std::memcpy(payload + len + key.size() + 1, value.data(), value.size());
  payload[len + need - 1] = '\0';
  return len + need;
}

std::size_t apply_set(const char* src, std::size_t src_len, char* dst, std::size_t dst_cap,
                      std::string_view key, std::string_view value) {
  std::size_t out = 0;
  std::size_t entries = 0;
  bool placed = value.empty();  // removing: nothing to insert
  bool fits = true;
  auto put = [&](std::string_view k, std::string_view v) {
    std::size_t next = ++entries > kMaxEntries ? 0 : append_entry(dst, out, dst_cap, k, v);
    if (next == 0) fits = false;
    else out = next;
  };
  for_each(src, src_len, [&](std::string_view k, std::string_view v) {
    if (!placed && key < k) {
      put(key, value);
      placed = true;
    }
    if (k != key) put(k, v);
    return fits;
  });
  if (fits && !placed) put(key, value);
  if (!fits) return 0;
  dst[out++] = '\0';
  return out;
}

}  // namespace nvarea
