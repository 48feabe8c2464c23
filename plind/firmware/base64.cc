/*
 * Converts between bytes and Base64 text without leaving the given buffers. The encoder works out
 * the full length first and refuses before writing anything; the decoder can't know its length
 * ahead, so it looks up each character, gathers groups of four and passes the bytes to a sink that
 * stops storing at the capacity.
 */
#include "base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> make_decode_table() {
  std::array<std::uint8_t, 256> table{};
  // Zero can't mark a foreign character, since it is the value of "A".
  for (auto& v : table) v = kNotInAlphabet;
  for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecode = make_decode_table();

// Collects six-bit values and hands out whole bytes into a bounded buffer.
class ByteSink {
 public:
  ByteSink(std::uint8_t* out, std::size_t cap) : out_(out), cap_(cap) {}
  void put(std::uint8_t byte) {
    if (count_ < cap_) out_[count_] = byte;
    else overflow_ = true;
    // The count also rises for bytes that were not stored, so written() has to cap it.
    ++count_;
  }
  std::size_t written() const { return count_ < cap_ ? count_ : cap_; }
  bool overflow() const { return overflow_; }

 private:
  std::uint8_t* out_;
  std::size_t cap_;
  std::size_t count_ = 0;
  bool overflow_ = false;
};

// The bytes of a group of `have` six-bit values (2, 3 or 4).
void flush_group(const std::uint8_t (&six)[4], int have, ByteSink& sink) {
  // "TQ" has the values 19 and 16: 76 | 1 = 77, the byte "M". With fewer than two values nothing
  // is written, as six bits don't make a byte.
  if (have >= 2) sink.put(static_cast<std::uint8_t>((six[0] << 2) | (six[1] >> 4)));
  if (have >= 3) sink.put(static_cast<std::uint8_t>((six[1] << 4) | (six[2] >> 2)));
  if (have >= 4) sink.put(static_cast<std::uint8_t>((six[2] << 6) | six[3]));
}

}  // namespace

int cfg_Base64Encode(const std::uint8_t* data, std::size_t len, char* out, std::size_t out_size,
                     std::size_t* out_len) {
  // Rounds up to whole groups: 5 bytes need 4 * (7 / 3) = 8 characters.
  std::size_t need = 4 * ((len + 2) / 3);
  *out_len = need;
  if (out_size < need) return 1;
  char* p = out;
  for (std::size_t i = 0; i < len; i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(data[i]) << 16;
    std::size_t left = len - i;
    if (left > 1) group |= static_cast<std::uint32_t>(data[i + 1]) << 8;
    if (left > 2) group |= data[i + 2];
    *p++ = kAlphabet[(group >> 18) & 63];
    *p++ = kAlphabet[(group >> 12) & 63];
    *p++ = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    *p++ = left > 2 ? kAlphabet[group & 63] : '=';
  }
  if (out_size > need) *p = '\0';
  return 0;
}

int sa_base64_decode(std::uint8_t* out, std::size_t out_cap, std::size_t* out_len, const char* text,
                     std::size_t text_len) {
  ByteSink sink(out, out_cap);
  std::uint8_t six[4];
  int have = 0;
  bool padded = false;
  for (std::size_t i = 0; i < text_len && text[i] != '\0'; ++i) {
    char c = text[i];
    if (c == '=') {
      if (padded) break;
      // From here on the next character ends the loop whatever it is, since each path below breaks
      // once padded is set.
      padded = true;
      flush_group(six, have, sink);
      have = 0;
      continue;
    }
    std::uint8_t v = kDecode[static_cast<unsigned char>(c)];
    if (v == kNotInAlphabet) {
      if (padded) break;
      continue;
    }
    if (padded) break;  // data after the padding is not part of the value
    six[have++] = v;
    if (have == 4) {
      flush_group(six, 4, sink);
      have = 0;
    }
  }
  // Text without padding still yields its last partial group: "TWE" decodes to "Ma".
  if (!padded && have > 0) flush_group(six, have, sink);
  *out_len = sink.written();
  if (sink.written() < out_cap) out[sink.written()] = '\0';
  return sink.overflow() ? -1 : 0;
}
