#pragma once
// The language version file of the update server: one section per product
// and language, headed "[<model>-NEWGUI-<language>-language-table]", with
// lines "file=<path on the server>", "md5=<32 hex digits>" and
// "size=<bytes>". The file has been turned into 8-bit text before.
#include <cstddef>
#include <cstdio>

struct LangTableEntry {
  char tag[32];           // language tag as the section header writes it
  char filePath[128];     // path of the table on the server
  char version[32];       // from "<model>-V<version>" in the path
  unsigned char digest[16];  // expected MD5; all zero when the section has none
  unsigned long size;     // expected size in bytes; 0 when the section has none
};

// Reads the section of language (its header is matched ignoring case) from
// file and fills entry. Prints each value as it is found and cuts values
// that are too long, with a message. Returns 0, or -1 when the section is
// missing or lacks the tag, the path or the version.
int lang_parse_version_file(std::FILE* file, const char* model, const char* language, LangTableEntry* entry);

// The same for the file's bytes in memory (len bytes, NUL bytes included).
int lang_parse_version_text(const char* text, std::size_t len, const char* model, const char* language,
                            LangTableEntry* entry);

// Length of the longest line the parser looks at; longer lines are read in
// pieces.
inline constexpr std::size_t kLangVersionLineMax = 510;
