/*
 * Converts, compares, splits and joins C strings in buffers the caller supplies, without
 * allocating. lower and upper carry the case-insensitive work, and parse_ipv4_quad is the one
 * parser under both address checks. Functions that take a buffer size cut the text to fit and end
 * it with a NUL.
 */
#include "strutil.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

// ASCII only, as in the "C" locale the daemons run in; inline, because the
// request path compares every header and body byte this way.
constexpr int lower(char c) {
  // Going through unsigned char keeps bytes above 127 positive, so differences between results
  // have a steady sign.
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

constexpr int upper(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

}  // namespace

bool parse_ipv4_quad(const char* text, std::uint32_t* value) {
  if (text == nullptr) return false;
  std::uint32_t result = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    unsigned n = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      n = n * 10 + static_cast<unsigned>(*p - '0');
      // At most three digits a part: "001" is read as decimal 1, "0001" is refused. The check
      // inside the loop also keeps n from overflowing.
      if (++digits > 3 || n > 255) return false;
      ++p;
    }
    result = (result << 8) | n;
    if (part < 3) {
      if (*p != '.') return false;
      ++p;
    }
  }
  if (*p != '\0') return false;
  *value = result;
  return true;
}

char* stristr(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  if (*pattern == '\0') return const_cast<char*>(text);
  // Only the first character, in either case, can start a match: strcspn
  // goes from one such place to the next much faster than a byte loop.
  const char starts[] = {static_cast<char>(lower(*pattern)), static_cast<char>(upper(*pattern)), '\0'};
  for (const char* t = text + std::strcspn(text, starts); *t != '\0'; t += 1 + std::strcspn(t + 1, starts)) {
    const char* a = t + 1;
    const char* b = pattern + 1;
    // The end of the text stops this loop too, since its NUL differs from the pattern's character.
    while (*b != '\0' && lower(*a) == lower(*b)) {
      ++a;
      ++b;
    }
    if (*b == '\0') return const_cast<char*>(t);
  }
  return nullptr;
}

int stricmp(const char* a, const char* b) {
  // Testing only a for the end is enough: if b ends first, its NUL differs from a's character.
  while (*a != '\0' && lower(*a) == lower(*b)) {
    ++a;
    ++b;
  }
  return lower(*a) - lower(*b);
}

char* strToLower(char* text) {
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(lower(*p));
  return text;
}

char* strToUpper(char* text) {
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return text;
}

char* strlwr(char* text) { return strToLower(text); }

// Adjacent delimiters give empty rows: "a,,b" split at "," fills "a", "" and "b". Empty text gives
// one empty row, and text left after max rows is dropped.
int getTokens(const char* text, const char* delimiters, TokenRow* rows, int max) {
  if (text == nullptr || rows == nullptr || max <= 0) return 0;
  int count = 0;
  const char* start = text;
  for (;;) {
    const char* end = start + std::strcspn(start, delimiters);
    std::size_t len = static_cast<std::size_t>(end - start);
    if (len > sizeof(TokenRow) - 1) len = sizeof(TokenRow) - 1;
    std::memcpy(rows[count], start, len);
    rows[count][len] = '\0';
    ++count;
    if (*end == '\0' || count == max) break;
    start = end + 1;
  }
  return count;
}

int isValidIpAddr(const char* text) {
  std::uint32_t v = 0;
  if (!parse_ipv4_quad(text, &v)) return 0;
  return (v != 0 && v != 0xFFFFFFFFu) ? 1 : 0;
}

int isValidNetmask(const char* text) {
  std::uint32_t v = 0;
  if (!parse_ipv4_quad(text, &v) || v == 0) return 0;
  std::uint32_t inverted = ~v;
  // Contiguous ones: the inverted mask plus one is a power of two.
  return ((inverted & (inverted + 1)) == 0) ? 1 : 0;
}

std::size_t copy_text(char* dst, std::size_t size, const char* src) {
  if (size == 0) return 0;
  // A null src is copied as empty text.
  std::size_t n = src ? std::strlen(src) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(dst, src, n);
  dst[n] = '\0';
  return n;
}

char* put_decimal(char* out, long v) {
  char digits[20];
  int n = 0;
  // Negated as unsigned, because the smallest long has no positive counterpart.
  unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  do {
    // Digits come out last first and are written back in reverse; the do loop makes 0 give one
    // digit.
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  return out;
}

std::size_t join_text(char* out, std::size_t size, std::initializer_list<std::string_view> parts) {
  if (size == 0) return 0;
  std::size_t used = 0;
  for (std::string_view p : parts) {
    // One byte stays reserved for the NUL: with size 8, "abc" and "defgh" give "abcdefg".
    std::size_t n = std::min(p.size(), size - 1 - used);
    std::memcpy(out + used, p.data(), n);
    used += n;
  }
  out[used] = '\0';
  return used;
}
