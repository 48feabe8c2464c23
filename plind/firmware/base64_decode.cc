/*
 * Decodes Base64 text into a buffer that must also hold a closing NUL. Characters become six-bit
 * values, groups of four go to the writer, and a shorter group is written when an "=" closes it.
 * The first byte that doesn't fit ends the work with -1, keeping what was already written.
 */
#include "base64_decode.h"

namespace {

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

class Writer {
 public:
  Writer(unsigned char* out, std::size_t cap) : out_(out), cap_(cap) {}
  bool put(unsigned value) {
    if (used_ + 1 >= cap_) return false;  // the NUL needs its place too
    out_[used_++] = static_cast<unsigned char>(value);
    return true;
  }
  // The bytes of a group of n characters (2, 3 or 4).
  bool group(const int* s, int n) {
    // All four slots are read whatever n is, so each must hold a value. "TWE=" gives 0x4D6100, of
    // which n = 3 writes 0x4D and 0x61.
    unsigned bits = (unsigned(s[0]) << 18) | (unsigned(s[1]) << 12) | (unsigned(s[2]) << 6) | unsigned(s[3]);
    if (n >= 2 && !put(bits >> 16)) return false;
    if (n >= 3 && !put((bits >> 8) & 0xFF)) return false;
    return n < 4 || put(bits & 0xFF);
  }
  std::size_t used() const { return used_; }

 private:
  unsigned char* out_;
  std::size_t cap_;
  std::size_t used_ = 0;
};

}  // namespace

int sa_base64_decode(unsigned char* out, std::size_t* out_len, const char* text, std::size_t text_len,
                     std::size_t out_cap) {
  Writer w(out, out_cap);
  int s[4] = {0, 0, 0, 0};
  int n = 0;
  bool padded = false;
  bool fits = true;
  for (std::size_t i = 0; i < text_len && fits; ++i) {
    char c = text[i];
    if (c == '=') {
      if (padded) break;
      padded = true;
      if (n >= 2) fits = w.group(s, n);
      n = 0;
      s[0] = s[1] = s[2] = s[3] = 0;
      continue;
    }
    int v = sextet(c);
    if (v < 0) {
      if (padded) break;
      continue;
    }
    s[n++] = v;
    if (n == 4) {
      fits = w.group(s, 4);
      n = 0;
      s[0] = s[1] = s[2] = s[3] = 0;
    }
  }
  // put() stops one byte short of the capacity, so this index is within the buffer even after a
  // failure.
  if (out_cap > 0) out[w.used()] = '\0';
  *out_len = w.used();
  return fits ? 0 : -1;
}
