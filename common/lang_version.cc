/*
 * Finds one product and language section in the version file and turns its lines into a
 * LangTableEntry. The two public functions differ only in how they deliver lines;
 * parse_version_lines drives both, picks the section and gathers trimmed text in a Found. The
 * entry is written only after the required values have been found, so a failed call leaves it as
 * it was.
 */
#include "lang_version.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "lang_text.h"
#include "strutil.h"

namespace {

constexpr const char* kSectionEnd = "-language-table]";

// Values as text, collected while the section is read. An empty string means the value has not
// been seen.
struct Found {
  char tag[32];
  char path[128];
  char version[32];
  char md5[64];
  char size[32];
};

// Copies [begin, begin + len) into dst, trimmed, cut to the buffer with the
// given message when longer.
void take_value(const char* begin, std::size_t len, char* dst, std::size_t dst_size, const char* too_long) {
  char value[kLangVersionLineMax + 1];
  // Keeps the copy and its NUL inside value.
  if (len > kLangVersionLineMax) len = kLangVersionLineMax;
  std::memcpy(value, begin, len);
  value[len] = '\0';
  trimstr(value, len);
  std::size_t n = std::strlen(value);
  // Measured after trimming, so padding doesn't count. A 32-byte buffer keeps 31 characters.
  if (n > dst_size - 1) {
    std::printf("%s\n", too_long);
    n = dst_size - 1;
  }
  std::memcpy(dst, value, n);
  dst[n] = '\0';
}

// Version in a path such as "/lang/ZK480-V1.0.0.5.zip": the text after
// "<model>-V" up to the last '.' and the digits that follow it.
void take_version(const char* path, const char* version_prefix, char* version, std::size_t size) {
  // Stays empty when the path doesn't contain the prefix, which later makes the whole section
  // invalid.
  version[0] = '\0';
  const char* v = stristr(path, version_prefix);
  if (v == nullptr) return;
  v += std::strlen(version_prefix);
  const char* end = std::strrchr(v, '.');
  if (end != nullptr) {
    ++end;
    while (std::isdigit(static_cast<unsigned char>(*end))) ++end;
  } else {
    end = v + std::strlen(v);
  }
  take_value(v, static_cast<std::size_t>(end - v), version, size, "Lang_ver is too long,strip it!");
}

void parse_section_line(const char* line, bool is_header, const char* tag_prefix, const char* version_prefix,
                        Found* found) {
  if (is_header) {
    const char* t = stristr(line, tag_prefix);
    // The end marker is searched for behind the prefix, so the tag is what stands between them:
    // "[ZK480-NEWGUI-GR-language-table]" gives "GR", in the file's own letter case.
    const char* end = t ? stristr(t + std::strlen(tag_prefix), kSectionEnd) : nullptr;
    if (end != nullptr) {
      t += std::strlen(tag_prefix);
      take_value(t, static_cast<std::size_t>(end - t), found->tag, sizeof found->tag, "Lang_tag is too long,strip it!");
      std::printf("Tag:%s\n", found->tag);
    }
  }
  if (std::strstr(line, "file=") != nullptr) {
    // The key is expected at the start of the line.
    const char* value = line + 5;
    take_value(value, std::strlen(value), found->path, sizeof found->path, "Lang_filename is too long,strip it!");
    std::printf("Filepath:%s\n", found->path);
    take_version(found->path, version_prefix, found->version, sizeof found->version);
    std::printf("Version:%s \n", found->version);
  }
  // Each key is tested independently, and a later line with the same key replaces the earlier
  // value.
  if (const char* md5 = std::strstr(line, "md5=")) {
    md5 += 4;
    take_value(md5, std::strlen(md5), found->md5, sizeof found->md5, "Lang_md5 is too long,strip it!");
    std::printf("MD5:%s\n", found->md5);
  }
  if (const char* size = std::strstr(line, "size=")) {
    size += 5;
    take_value(size, std::strlen(size), found->size, sizeof found->size, "Lang_size is too long,strip it!");
    std::printf("Size:%s\n", found->size);
  }
}

// Handles digits and lowercase letters only, so digest_from_hex lowers the text first.
int digit_value(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 10 : c - '0'; }

// 32 hex digits, high digit first. A shorter text cannot be a digest and
// leaves it all zero, which no table matches.
void digest_from_hex(char* md5, unsigned char digest[16]) {
  std::memset(digest, 0, 16);
  // Changes the caller's buffer in place.
  strToLower(md5);
  if (std::strlen(md5) < 32) return;
  for (int i = 0; i < 16; ++i) {
    // Two characters make one byte: "a7" gives 10 * 16 + 7 = 167.
    int value = digit_value(md5[2 * i]) * 16 + digit_value(md5[2 * i + 1]);
    digest[i] = static_cast<unsigned char>(static_cast<unsigned>(value));
  }
}

// Stops at the first character that is not a digit; an empty text gives 0.
unsigned long decimal_value(const char* text) {
  unsigned long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    unsigned digit = static_cast<unsigned>(*text - '0');
    // Tested before multiplying, so value can't wrap. With a 32-bit long, 429496729 followed by 5
    // still fits, while a following 6 gives ULONG_MAX.
    if (value > (ULONG_MAX - digit) / 10) return ULONG_MAX;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

namespace {

// Reads the lines of the file through next_line (fgets's contract: at most
// size - 1 bytes, through the first line feed; false at the end).
template <typename NextLine>
int parse_version_lines(NextLine&& next_line, const char* model, const char* language, LangTableEntry* entry) {
  if (entry == nullptr || model == nullptr || language == nullptr) return -1;
  char header[160];
  char tag_prefix[48];
  char version_prefix[48];
  std::snprintf(header, sizeof header, "[%s-NEWGUI-%s-language-table]", model, language);
  std::snprintf(tag_prefix, sizeof tag_prefix, "%s-NEWGUI-", model);
  std::snprintf(version_prefix, sizeof version_prefix, "%s-V", model);

  // Zeroed, because the check after the loop takes empty strings as missing values.
  Found found{};
  bool in_section = false;
  char line[kLangVersionLineMax + 2];
  // The reader is told 511 bytes, so a piece holds at most 510 characters and a NUL.
  while (next_line(line, static_cast<int>(kLangVersionLineMax + 1))) {
    bool is_header = stristr(line, header) != nullptr;
    if (!in_section && !is_header) continue;
    // Another section's header ends the search. The wanted header contains the end marker too, so
    // is_header has to be ruled out first.
    if (in_section && !is_header && stristr(line, kSectionEnd) != nullptr) break;
    in_section = true;
    parse_section_line(line, is_header, tag_prefix, version_prefix, &found);
  }
  // The MD5 and the size may be missing; the entry then gets a zero digest and size 0.
  if (found.tag[0] == '\0' || found.path[0] == '\0' || found.version[0] == '\0') {
    std::printf("Content of the LatestVersion file is invalid.\n");
    return -1;
  }
  copy_text(entry->tag, sizeof entry->tag, found.tag);
  copy_text(entry->filePath, sizeof entry->filePath, found.path);
  copy_text(entry->version, sizeof entry->version, found.version);
  digest_from_hex(found.md5, entry->digest);
  entry->size = decimal_value(found.size);
  return 0;
}

}  // namespace

int lang_parse_version_file(std::FILE* file, const char* model, const char* language, LangTableEntry* entry) {
  if (file == nullptr) return -1;
  auto next_line = [file](char* line, int size) { return std::fgets(line, size, file) != nullptr; };
  return parse_version_lines(next_line, model, language, entry);
}

int lang_parse_version_text(const char* text, std::size_t len, const char* model, const char* language,
                            LangTableEntry* entry) {
  if (text == nullptr) return -1;
  // Captured by reference, so the position survives from one line to the next.
  std::size_t at = 0;
  auto next_line = [text, len, &at](char* line, int size) {
    if (at >= len) return false;
    std::size_t n = 0;
    // Leaves room for the NUL; the rest of a longer line comes with the next call.
    while (at < len && n + 1 < static_cast<std::size_t>(size)) {
      char c = text[at++];
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';
    return true;
  };
  return parse_version_lines(next_line, model, language, entry);
}
