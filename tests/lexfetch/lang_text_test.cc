// UTF-16 conversion, trimming and the language version-file parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lang_text.h"
#include "lang_version.h"

namespace {

// Takes ints, so hex values and character literals can share one list; each is reduced to its low
// eight bits.
std::vector<unsigned char> bytes(std::initializer_list<int> list) {
  std::vector<unsigned char> v;
  for (int b : list) v.push_back(static_cast<unsigned char>(b));
  return v;
}

// Writes the mark FF FE, then each character with its low byte first and a zero high byte: "A"
// becomes 41 00.
std::vector<unsigned char> utf16le(const std::string& text) {
  std::vector<unsigned char> v{0xFF, 0xFE};
  for (char c : text) {
    v.push_back(static_cast<unsigned char>(c));
    v.push_back(0);
  }
  return v;
}

// The mirror of utf16le: mark FE FF and the zero byte first, so "A" becomes 00 41.
std::vector<unsigned char> utf16be(const std::string& text) {
  std::vector<unsigned char> v{0xFE, 0xFF};
  for (char c : text) {
    v.push_back(0);
    v.push_back(static_cast<unsigned char>(c));
  }
  return v;
}

TEST(UnicodeToAscii, ConvertsMarkedTextAndCounts) {
  struct Case {
    const char* name;
    std::vector<unsigned char> in;
    const char* text;
    // The expected return value counts the terminating NUL: "AB" gives 3 and "a\nb\n" gives 5,
    // while a mark with no text gives 1. In the big endian case the newline's 0A is the very last
    // input byte, and it is the one that goes missing.
    int count;
  } cases[] = {
      {"little endian", bytes({0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}), "AB", 3},
      {"carriage returns dropped", utf16le("a\r\nb\r\n"), "a\nb\n", 5},
      {"big endian loses only its last byte", utf16be("AB\n"), "AB", 3},
      {"mark alone", bytes({0xFF, 0xFE}), "", 1},
      {"mark and one byte", bytes({0xFE, 0xFF, 0x41}), "", 1},
  };
  for (const auto& c : cases) {
    char out[64];
    // The filler means that the string comparison can only succeed if the converter writes its own
    // terminator.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(unicode_file_to_ascii_str(out, sizeof out, c.in.data(), c.in.size()), c.count) << c.name;
    EXPECT_STREQ(out, c.text) << c.name;
  }
}

// A return of 0 means refused, unlike the 1 for a valid but empty text. The five calls cover a
// missing mark, input too short for a mark, no output space, and a null pointer on either side.
TEST(UnicodeToAscii, RefusesWhatIsNotMarkedUtf16) {
  const auto ascii = bytes({'f', 'i', 'l', 'e', '=', '/', 'x'});
  const auto marked = utf16le("abc");
  // Shared by the calls below and checked once at the end: a refusal must not write even a
  // terminator.
  char out[16] = "untouched";
  EXPECT_EQ(unicode_file_to_ascii_str(out, sizeof out, ascii.data(), ascii.size()), 0);
  EXPECT_EQ(unicode_file_to_ascii_str(out, sizeof out, marked.data(), 1), 0);
  EXPECT_EQ(unicode_file_to_ascii_str(out, 0, marked.data(), marked.size()), 0);
  EXPECT_EQ(unicode_file_to_ascii_str(nullptr, sizeof out, marked.data(), marked.size()), 0);
  EXPECT_EQ(unicode_file_to_ascii_str(out, sizeof out, nullptr, 6), 0);
  EXPECT_STREQ(out, "untouched");
}

TEST(UnicodeToAscii, NeverWritesPastTheOutput) {
  const auto in = utf16le(std::string(100, 'z'));
  char out[9];
  // The array has nine bytes but the converter is told eight, so this last byte shows any write
  // past the limit. Seven bytes after the mark are z 0 z 0 z 0 z, which gives four characters and
  // a count of 5 with the NUL.
  out[8] = '!';
  // At most out_size - 1 input bytes are looked at: four characters.
  EXPECT_EQ(unicode_file_to_ascii_str(out, 8, in.data(), in.size()), 5);
  EXPECT_STREQ(out, "zzzz");
  EXPECT_EQ(out[8], '!');
}

// Spaces, CR and LF are trimmed at both ends, while inner blanks and a leading tab stay.
TEST(Trimstr, TrimsBothEndsInPlace) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  /lang/x.bin \r\n", "/lang/x.bin"}, {"\n\r ", ""}, {"a b", "a b"}, {" a", "a"}, {"a\n", "a"}, {"\t a", "\t a"},
  };
  for (const auto& c : cases) {
    char buf[64];
    // trimstr edits its argument, so each literal is first copied into a writable buffer.
    std::snprintf(buf, sizeof buf, "%s", c.in);
    EXPECT_EQ(trimstr(buf, std::strlen(buf)), 0) << c.in;
    EXPECT_STREQ(buf, c.out) << "'" << c.in << "'";
  }
  char empty[4] = "";
  // A length of zero is an error, whereas text that is trimmed down to nothing, like the second
  // case above, still returns 0.
  EXPECT_EQ(trimstr(empty, 0), -1);
  EXPECT_EQ(trimstr(nullptr, 3), -1);
}

// Parses text and keeps what the parser printed.
struct Parsed {
  int result;
  LangTableEntry entry;
  std::string output;
};

// Feeds the text to the parser through a memory stream, with the model fixed to ZK480. The entry
// starts zeroed, so a field the parser leaves alone reads as zero or empty. The stream uses the
// string's own memory, which the read-only mode leaves unchanged.
Parsed parse(const std::string& text, const char* language) {
  Parsed p{};
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  testing::internal::CaptureStdout();
  p.result = lang_parse_version_file(f, "ZK480", language, &p.entry);
  p.output = testing::internal::GetCapturedStdout();
  std::fclose(f);
  return p;
}

// Prints the 16 digest bytes as 32 lower-case digits, so expected values are written in lower case
// even where the file has capitals.
std::string hex(const unsigned char* d) {
  std::string s;
  char b[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    s += b;
  }
  return s;
}

// The wanted English section lies between two others: the parser has to pass over the German
// values first and must not pick up the French path afterwards.
constexpr const char* kTwoSections =
    "[ZK480-NEWGUI-German-language-table]\n"
    "file=/lang/ZK480-V1.0.0.1_German.bin\n"
    "md5=00000000000000000000000000000001\n"
    "size=11\n"
    "[ZK480-NEWGUI-English-language-table]\n"
    "file=/lang/ZK480-V1.0.0.5.zip\n"
    "md5=0123456789ABCDEF0123456789abcdef\n"
    "size=4096\n"
    "[ZK480-NEWGUI-French-language-table]\n"
    "file=/lang/ZK480-V9.9.9.9_French.bin\n";

// The language is asked for in lower case and still matches, but the stored tag keeps the spelling
// of the header. The printed MD5 keeps the file's capitals too, while the digest holds plain
// bytes.
TEST(LangVersionFile, ReadsTheSectionOfTheLanguage) {
  Parsed p = parse(kTwoSections, "english");
  ASSERT_EQ(p.result, 0) << p.output;
  EXPECT_STREQ(p.entry.tag, "English");
  EXPECT_STREQ(p.entry.filePath, "/lang/ZK480-V1.0.0.5.zip");
  EXPECT_STREQ(p.entry.version, "1.0.0.5.") << "ends just after the last '.' when no digit follows";
  EXPECT_EQ(hex(p.entry.digest), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(p.entry.size, 4096u);
  EXPECT_NE(p.output.find("Tag:English\n"), std::string::npos);
  EXPECT_NE(p.output.find("Filepath:/lang/ZK480-V1.0.0.5.zip\n"), std::string::npos);
  EXPECT_NE(p.output.find("Version:1.0.0.5. \n"), std::string::npos);
  EXPECT_NE(p.output.find("MD5:0123456789ABCDEF0123456789abcdef\n"), std::string::npos);
  EXPECT_NE(p.output.find("Size:4096\n"), std::string::npos);
  EXPECT_EQ(p.output.find("French"), std::string::npos) << "the next section ends it";
}

TEST(LangVersionFile, VersionFromThePath) {
  struct Case {
    const char* path;
    const char* version;
  } cases[] = {
      {"/l/ZK480-V1.0.0.5", "1.0.0.5"},
      {"/l/zk480-v2.1.3.12_German.bin", "2.1.3.12_German."},
      {"/l/ZK480-V3.0.1.7.12", "3.0.1.7.12"},
      {"/l/ZK480-V4", "4"},
      {"/l/German-V1.0.0.5.bin", ""},
  };
  for (const auto& c : cases) {
    Parsed p = parse(std::string("[ZK480-NEWGUI-German-language-table]\nfile=") + c.path + "\n", "German");
    // A path that does not name the model has no version, and a section without a version is
    // invalid. The empty string in the table therefore stands for an expected -1.
    EXPECT_EQ(p.result, c.version[0] ? 0 : -1) << c.path;
    if (c.version[0]) {
      EXPECT_STREQ(p.entry.version, c.version) << c.path;
    }
  }
}

// A section counts only if its header matches model and language exactly, apart from case, and its
// file line yields a version. MD5 and size lines do not make up for a missing file line.
TEST(LangVersionFile, IncompleteOrMissingSectionsAreInvalid) {
  struct Case {
    const char* name;
    std::string text;
    const char* language;
  } cases[] = {
      {"other language only", kTwoSections, "Italian"},
      {"no file line", "[ZK480-NEWGUI-German-language-table]\nmd5=00\nsize=3\n", "German"},
      {"path without version", "[ZK480-NEWGUI-German-language-table]\nfile=/lang/German.bin\n", "German"},
      {"other model", "[ZK999-NEWGUI-German-language-table]\nfile=/l/ZK480-V1.0.bin\n", "German"},
      {"empty", "", "German"},
      {"a longer name is another language", "[ZK480-NEWGUI-TChinese-language-table]\nfile=/l/ZK480-V1.0.bin\n",
       "Chinese"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.text, c.language);
    EXPECT_EQ(p.result, -1) << c.name;
    EXPECT_NE(p.output.find("Content of the LatestVersion file is invalid.\n"), std::string::npos) << c.name;
  }
}

TEST(LangVersionFile, LongValuesAreCutWithTheirMessage) {
  // The prefix has 13 characters, so with 180 ones and ".bin" the path is 197 long and resize adds
  // three p's. Cut to 127 it still has 114 ones after the prefix, more than the 31 the version
  // keeps.
  std::string path = "/lang/ZK480-V" + std::string(180, '1') + ".bin";
  path.resize(200, 'p');
  std::string text = "[ZK480-NEWGUI-German-language-table]\nfile=" + path + "\nmd5=" + std::string(70, 'a') +
                     "\nsize=" + std::string(40, '9') + "\n";
  Parsed p = parse(text, "German");
  ASSERT_EQ(p.result, 0) << p.output;
  EXPECT_EQ(std::string(p.entry.filePath), path.substr(0, 127));
  EXPECT_EQ(std::strlen(p.entry.version), 31u);
  EXPECT_NE(p.output.find("Lang_filename is too long,strip it!\n"), std::string::npos);
  EXPECT_NE(p.output.find("Lang_ver is too long,strip it!\n"), std::string::npos);
  EXPECT_NE(p.output.find("Lang_md5 is too long,strip it!\n"), std::string::npos);
  EXPECT_NE(p.output.find("Lang_size is too long,strip it!\n"), std::string::npos);
  // Only the first 32 of the 70 digits count, giving sixteen bytes of aa.
  EXPECT_EQ(hex(p.entry.digest), std::string(32, 'a'));

  std::string tag(40, 'T');
  // The match uses the full 40-letter name; only the stored tag is shortened, to 31.
  Parsed t = parse("[ZK480-NEWGUI-" + tag + "-language-table]\nfile=/l/ZK480-V1.0.bin\n", tag.c_str());
  ASSERT_EQ(t.result, 0);
  EXPECT_EQ(std::string(t.entry.tag), tag.substr(0, 31));
  EXPECT_NE(t.output.find("Lang_tag is too long,strip it!\n"), std::string::npos);
}

// Neither the md5 nor the size line is required: the section stays valid and the missing value is
// zero. An md5 that is too short also leaves the digest zero rather than partly filled.
TEST(LangVersionFile, DigestAndSizeEdges) {
  struct Case {
    const char* name;
    const char* lines;
    const char* digest;
    unsigned long size;
  } cases[] = {
      {"no md5 line: all zero", "size=12\n", "00000000000000000000000000000000", 12},
      {"short md5: all zero", "md5=abc\n", "00000000000000000000000000000000", 0},
      {"blanks trimmed", "md5=  FFEEDDCCBBAA99887766554433221100 \r\nsize= 77 \r\n", "ffeeddccbbaa99887766554433221100",
       77},
      {"later line wins", "size=1\nmd5=11111111111111111111111111111111\nsize=2\nmd5=22222222222222222222222222222222\n",
       "22222222222222222222222222222222", 2},
      {"size not a number", "size=abc\n", "00000000000000000000000000000000", 0},
  };
  for (const auto& c : cases) {
    Parsed p = parse(std::string("[ZK480-NEWGUI-German-language-table]\nfile=/l/ZK480-V1.0.bin\n") + c.lines, "German");
    ASSERT_EQ(p.result, 0) << c.name;
    EXPECT_EQ(hex(p.entry.digest), c.digest) << c.name;
    EXPECT_EQ(p.entry.size, c.size) << c.name;
  }
}

// The md5 comes before the repeated header and the file line after it, so the result is valid only
// if the second header keeps what was already read. The 600 blanks make the size line longer than
// one read, yet its value must still be found.
TEST(LangVersionFile, HeaderAgainContinuesTheSectionAndLongLinesArePieces) {
  std::string text =
      "[zk480-newgui-GERMAN-language-table]\n"
      "md5=33333333333333333333333333333333\n"
      "[ZK480-NEWGUI-German-language-table] again\n"
      "file=/l/ZK480-V2.0.bin\n" +
      std::string(600, ' ') + "size=9\n" + "[ZK480-NEWGUI-Dutch-language-table]\nsize=1\n";
  Parsed p = parse(text, "German");
  ASSERT_EQ(p.result, 0) << p.output;
  EXPECT_STREQ(p.entry.tag, "German") << "the last header line gives the tag";
  EXPECT_EQ(hex(p.entry.digest), std::string(32, '3'));
  // A 9 shows that the long line was understood and that the size of 1 in the Dutch section was
  // not taken.
  EXPECT_EQ(p.entry.size, 9u);
}

}  // namespace
