/*
 * Checks the byte format of a settings area: a header with payload length and CRC-32, then
 * NUL-terminated key=value entries in key order, closed by one more NUL. Payloads are built with
 * init_payload and apply_set or written by hand, then sealed, and validate returns the payload
 * length or 0 for an area it refuses. Salvage is tested on areas whose checksum is right but whose
 * entries break the rules. The tests share helpers but no state.
 */
#include "nvram_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using nvarea::kAreaSize;
using nvarea::kHeaderSize;
using nvarea::kPayloadCapacity;

// Flattens a payload to "key=value;" text in stored order, so one string comparison checks content
// and sorting together. Returning true from the callback keeps the walk going.
std::string entries(const char* payload, std::size_t len) {
  std::string out;
  nvarea::for_each(payload, len, [&](std::string_view k, std::string_view v) {
    out += std::string(k) + "=" + std::string(v) + ";";
    return true;
  });
  return out;
}

TEST(NvramArea, Crc32MatchesTheStandardCheckValue) {
  const char* check = "123456789";
  EXPECT_EQ(nvarea::crc32(reinterpret_cast<const std::uint8_t*>(check), 9), 0xCBF43926u);
}

TEST(NvramArea, SetKeepsEntriesSortedReplacesAndRemoves) {
  // apply_set reads one buffer and writes the complete result to the other, so the two swap roles
  // at each step. The length belongs to the buffer written last.
  std::vector<char> a(kPayloadCapacity), b(kPayloadCapacity);
  std::size_t len = nvarea::init_payload(a.data());
  len = nvarea::apply_set(a.data(), len, b.data(), b.size(), "wlan", "1");
  len = nvarea::apply_set(b.data(), len, a.data(), a.size(), "lan_ipaddr", "192.168.1.1");
  len = nvarea::apply_set(a.data(), len, b.data(), b.size(), "zz", "last");
  EXPECT_EQ(entries(b.data(), len), "lan_ipaddr=192.168.1.1;wlan=1;zz=last;");
  // Only the first '=' separates key and value, so a value may contain more of them.
  len = nvarea::apply_set(b.data(), len, a.data(), a.size(), "wlan", "value=with=equals");
  EXPECT_EQ(entries(a.data(), len), "lan_ipaddr=192.168.1.1;wlan=value=with=equals;zz=last;");
  // Setting an empty value removes the entry.
  len = nvarea::apply_set(a.data(), len, b.data(), b.size(), "lan_ipaddr", "");
  EXPECT_EQ(entries(b.data(), len), "wlan=value=with=equals;zz=last;");
  // Removing a key that is not there changes nothing.
  len = nvarea::apply_set(b.data(), len, a.data(), a.size(), "missing", "");
  EXPECT_EQ(entries(a.data(), len), "wlan=value=with=equals;zz=last;");
}

TEST(NvramArea, SetThatDoesNotFitIsRefused) {
  std::vector<char> a(64), b(64);
  std::size_t len = nvarea::init_payload(a.data());
  // This takes 44 of the 64 bytes: "k=" and 40 letters, a NUL, and the closing NUL. The next entry
  // needs 34 more, 78 in all, and is refused with 0. No valid payload has length 0, since even an
  // empty store holds its closing NUL.
  len = nvarea::apply_set(a.data(), len, b.data(), b.size(), "k", std::string(40, 'x'));
  ASSERT_GT(len, 0u);
  EXPECT_EQ(nvarea::apply_set(b.data(), len, a.data(), a.size(), "k2", std::string(30, 'y')), 0u);
}

TEST(NvramArea, ValidateRejectsCorruptionAndAcceptsSealedArea) {
  std::vector<std::uint8_t> area(kAreaSize);
  char* payload = reinterpret_cast<char*>(area.data() + kHeaderSize);
  std::vector<char> tmp(kPayloadCapacity);
  std::size_t len = nvarea::init_payload(tmp.data());
  len = nvarea::apply_set(tmp.data(), len, payload, kPayloadCapacity, "a", "1");
  nvarea::seal(area.data(), len);
  EXPECT_EQ(nvarea::validate(area.data()), len);
  // Turns the key "a" into "A", which is still a well-formed entry, so only the checksum can catch
  // it. The second flip restores the byte, leaving the damaged first header byte as the sole
  // reason for the next refusal.
  area[kHeaderSize] ^= 0x20;
  EXPECT_EQ(nvarea::validate(area.data()), 0u);
  area[kHeaderSize] ^= 0x20;
  area[0] = 'X';
  EXPECT_EQ(nvarea::validate(area.data()), 0u);
  std::vector<std::uint8_t> zero(kAreaSize);
  EXPECT_EQ(nvarea::validate(zero.data()), 0u);
}

// The committed area is a file format: the same settings give the same
// bytes on every build (this test also runs in the ARM build).
TEST(NvramArea, LayoutIsByteExact) {
  // The 0xAA fill exposes bytes that seal fails to clear: the checksum over the whole area at the
  // end also covers everything past the payload.
  std::vector<std::uint8_t> area(kAreaSize, 0xAA);
  char* payload = reinterpret_cast<char*>(area.data() + kHeaderSize);
  std::vector<char> tmp(kPayloadCapacity);
  std::size_t len = nvarea::init_payload(tmp.data());
  len = nvarea::apply_set(tmp.data(), len, payload, kPayloadCapacity, "lan_ipaddr", "192.168.1.1");
  // Copies the result back so that the second set again has separate source and destination
  // buffers.
  std::memcpy(tmp.data(), payload, len);
  len = nvarea::apply_set(tmp.data(), len, payload, kPayloadCapacity, "http_username", "admin");
  nvarea::seal(area.data(), len);
  // 44 is the payload length in little-endian order: 20 bytes for the http_username entry, 23 for
  // lan_ipaddr, and the closing NUL. Only 12 bytes are compared here, as the next four hold the
  // payload checksum.
  const std::uint8_t head[16] = {'P', 'L', 'N', 'V', 1, 0, 0, 0, 44, 0, 0, 0};
  EXPECT_EQ(std::memcmp(area.data(), head, 12), 0);
  EXPECT_EQ(nvarea::load_le32(area.data() + 12),
            nvarea::crc32(reinterpret_cast<const std::uint8_t*>("http_username=admin\0lan_ipaddr=192.168.1.1\0"), 44));
  EXPECT_EQ(nvarea::crc32(area.data(), kAreaSize), 0x5831089Cu);
}

// An area as another writer of the partition may leave it: any payload
// bytes, with a correct header and checksum.
std::vector<std::uint8_t> sealed(const std::string& payload) {
  std::vector<std::uint8_t> area(kAreaSize);
  // Copied as given, without apply_set, so a test can place entries that are unsorted, repeated or
  // malformed.
  std::memcpy(area.data() + kHeaderSize, payload.data(), payload.size());
  nvarea::seal(area.data(), payload.size());
  return area;
}

std::string many_entries(std::size_t n) {
  std::string payload;
  for (std::size_t i = 0; i < n; ++i) {
    // Digits sort before lower-case letters in ASCII, so 000f is followed by 0010 in both numeric
    // and key order. Keys stay unique up to 65536 entries.
    const char* hex = "0123456789abcdef";  // four digits of the same width: in key order
    std::string key = {hex[(i >> 12) & 15], hex[(i >> 8) & 15], hex[(i >> 4) & 15], hex[i & 15]};
    payload += key + "=v" + '\0';
  }
  return payload + '\0';
}

TEST(NvramArea, ValidateRefusesEntriesThatReadersCannotFind) {
  using namespace std::string_literals;
  // Every payload is sealed with a matching checksum, so a refusal can only come from the entries
  // themselves. Keys must strictly increase, which rules out repeats as well.
  const struct {
    const char* what;
    std::string payload;
    bool valid;
  } cases[] = {
      {"sorted entries", "a=1\0b=x=y\0c=\0\0"s, true},
      {"empty store", "\0"s, true},
      {"entry without '='", "a=1\0broken\0c=3\0\0"s, false},
      {"keys out of order", "b=2\0a=1\0\0"s, false},
      {"repeated key", "a=1\0a=2\0\0"s, false},
      {"empty key", "=x\0\0"s, false},
      {"control character in a key", "a\tb=1\0\0"s, false},
      {"as many entries as a store holds", many_entries(nvarea::kMaxEntries), true},
      {"one entry more than a store holds", many_entries(nvarea::kMaxEntries + 1), false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> area = sealed(c.payload);
    // The accepted length includes the closing NUL: 4 + 6 + 3 + 1 = 14 for the first case.
    EXPECT_EQ(nvarea::validate(area.data()), c.valid ? c.payload.size() : 0u) << c.what;
  }
}

TEST(NvramArea, SalvageKeepsEveryReadableEntryInKeyOrder) {
  using namespace std::string_literals;
  std::vector<std::uint8_t> area = sealed("zeta=1\0broken\0alpha=2\0mid=3\0alpha=9\0=x\0\0"s);
  ASSERT_EQ(nvarea::validate(area.data()), 0u);
  std::vector<std::uint8_t> out(kAreaSize, 0xAA);
  // The result is the number of entries dropped, here three of six.
  EXPECT_EQ(nvarea::salvage(area.data(), out.data()), 3) << "no '=', the repeated alpha, the empty key";
  std::size_t len = nvarea::validate(out.data());
  ASSERT_NE(len, 0u);
  EXPECT_EQ(entries(reinterpret_cast<const char*>(out.data() + kHeaderSize), len), "alpha=2;mid=3;zeta=1;")
      << "of repeated keys the first one stays";

  // Two entries over the limit are dropped, and the rest form a valid area.
  std::vector<std::uint8_t> crowded = sealed(many_entries(nvarea::kMaxEntries + 2));
  EXPECT_EQ(nvarea::salvage(crowded.data(), out.data()), 2);
  EXPECT_NE(nvarea::validate(out.data()), 0u);

  std::vector<std::uint8_t> torn = sealed("a=1\0b=2\0\0"s);
  // Changing the payload after sealing breaks the checksum. Salvage then returns -1 and must leave
  // the output buffer as it was, hence the copy to compare with.
  torn[kHeaderSize] ^= 0x01;
  std::vector<std::uint8_t> untouched(out);
  EXPECT_EQ(nvarea::salvage(torn.data(), out.data()), -1) << "a checksum error is not repaired";
  EXPECT_EQ(out, untouched);
}

TEST(NvramArea, KeysMustBeUsable) {
  EXPECT_TRUE(nvarea::valid_key("wla_ssid"));
  EXPECT_FALSE(nvarea::valid_key(""));
  // An '=' inside a key would make readers end the key there and take the rest as value.
  EXPECT_FALSE(nvarea::valid_key("a=b"));
  EXPECT_FALSE(nvarea::valid_key("a\nb"));
}

}  // namespace
