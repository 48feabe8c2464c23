#include "lang_text.h"

#include <cstring>

int unicode_file_to_ascii_str(char* out, std::size_t out_size, const unsigned char* in, std::size_t in_len) {
  if (out == nullptr || in == nullptr || out_size == 0 || in_len <= 1) return 0;
  if (in[0] != 0xFE && in[0] != 0xFF) return 0;
  std::size_t copied = 0;
  std::size_t looked = 0;
  // The last byte is never looked at: for text in either byte order it is
  // the high byte of the final character or of its line feed.
  for (std::size_t i = 2; i + 2 <= in_len && looked < out_size - 1; ++i, ++looked) {
    unsigned char c = in[i];
    if (c != 0 && c != '\r') out[copied++] = static_cast<char>(c);
  }
  out[copied] = '\0';
  return static_cast<int>(copied) + 1;
}

namespace {
bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r'; }
}  // namespace

int trimstr(char* text, std::size_t length) {
  if (text == nullptr || length == 0) return -1;
  std::size_t start = 0;
  while (start < length && is_blank(text[start])) text[start++] = '\0';
  if (start == length) {
    text[0] = '\0';
    return 0;
  }
  std::size_t end = length;
  while (end > start && is_blank(text[end - 1])) text[--end] = '\0';
  if (start > 0) {
    std::memmove(text, text + start, end - start);
    text[end - start] = '\0';
  }
  return 0;
}
