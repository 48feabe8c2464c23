#pragma once
// The configuration area: the 131,072-byte image of the configuration flash
// partition, also used for each slot of the running store.
//
//   offset  size  field
//   0       4     magic "PLNV"
//   4       4     format version, little-endian (1)
//   8       4     payload length in bytes, little-endian
//   12      4     CRC-32 (IEEE 802.3) of the payload, little-endian
//   16      16    reserved, zero
//   32      ...   payload: "key=value\0" entries sorted by key (byte order),
//                 then one more "\0"; the rest of the area is zero.
//
// The layout has no host-dependent field, so ARM and x86 builds produce the
// same bytes for the same settings.
//
// A slot of the running store never leaves RAM, so its CRC field stays 0
// there (seal_running); the area gets its CRC when it is committed
// (stamp_crc), which makes it byte-identical to seal of the same payload.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nvarea {

inline constexpr std::size_t kAreaSize = 131072;
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kPayloadCapacity = kAreaSize - kHeaderSize;
inline constexpr std::size_t kMaxEntries = 16384;
inline constexpr std::uint32_t kVersion = 1;
inline constexpr char kMagic[4] = {'P', 'L', 'N', 'V'};

// CRC-32 (IEEE 802.3) of data; previous continues an earlier checksum, so
// that crc32(b, crc32(a)) is the checksum of a followed by b.
std::uint32_t crc32(const std::uint8_t* data, std::size_t len, std::uint32_t previous = 0);

std::uint32_t load_le32(const std::uint8_t* p);
void store_le32(std::uint8_t* p, std::uint32_t v);

// Writes the header for a payload already at area + kHeaderSize and zeroes
// the rest of the area.
void seal(std::uint8_t* area, std::size_t payload_len);

// seal for a running slot whose bytes past dirty_end are zero already:
// zeroes [payload end, dirty_end) only, then writes the header with a CRC
// field of 0, the length last.
void seal_running(std::uint8_t* area, std::size_t payload_len, std::size_t dirty_end);

// Fills the CRC field of an area whose header and payload are in place.
void stamp_crc(std::uint8_t* area);

// Payload length of a well-formed area, 0 when the area is not valid:
// magic, version, length and CRC check out, and the payload is a list of
// "key=value" entries with usable keys (valid_key) in strictly increasing
// byte order, at most kMaxEntries of them, ending at the payload's final NUL.
std::size_t validate(const std::uint8_t* area);

// Repairs an area whose header, CRC and NUL framing check out but whose
// entries do not (another writer of the partition): writes into out (not
// overlapping area) a well-formed area of its usable entries, sorted by key,
// the first of repeated keys kept, cut at kMaxEntries. Returns how many
// entries were left out (0 for an area that was valid already), or -1 when
// the frame itself is broken, and then writes nothing.
int salvage(const std::uint8_t* area, std::uint8_t* out);

// The empty payload: just the terminating NUL.
std::size_t init_payload(char* payload);

// Appends the entry "key=value" to a payload of len bytes being built
// (entries in key order, the final NUL not yet written) in a buffer of cap
// bytes, keeping room for that NUL. The new length, or 0 when it does not
// fit.
std::size_t append_entry(char* payload, std::size_t len, std::size_t cap, std::string_view key,
                         std::string_view value);

// Writes into dst the payload src with key set to value (value "" removes
// the key). Returns the new length, or 0 when it would not fit in dst_cap
// or would exceed kMaxEntries.
std::size_t apply_set(const char* src, std::size_t src_len, char* dst, std::size_t dst_cap,
                      std::string_view key, std::string_view value);

// Calls fn(key, value) for every entry in order; stops early when fn
// returns false.
template <typename Fn>
void for_each(const char* payload, std::size_t len, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < len && payload[pos] != '\0') {
    std::string_view entry(payload + pos);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) break;
    if (!fn(entry.substr(0, eq), entry.substr(eq + 1))) return;
    pos += entry.size() + 1;
  }
}

// A key the area can hold: not empty, no '=', no control characters.
bool valid_key(std::string_view key);

}  // namespace nvarea
