// cfgbackup: operator tool for configuration backups (the text GetConfigInfo
// sends and SetConfiguration takes).
//
//   cfgbackup decode FILE --model NAME --key-file KEYFILE
//       Checks and deciphers the backup and prints its settings, one
//       "key=value" per line (backslash, line breaks and other control
//       characters written as \\, \n, \r, \t and \xHH). A backup that a
//       router of that model would refuse is refused with the reason.
//   cfgbackup build SETTINGS --model NAME --key-file KEYFILE
//       Builds the backup of a settings list in that form ('#' lines and
//       empty lines skipped, empty values left out, the last of a repeated
//       key wins) and writes its text to standard output: the same bytes the
//       router sends for the same settings.
//
// The key file holds the backup key ("cfg_backup_key") on its first line;
// it is read from a file so that it never shows in a process list.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "backup_format.h"
#include "common/nvram_area.h"

namespace {

int usage() {
  std::fputs(
      "usage: cfgbackup decode FILE --model NAME --key-file KEYFILE\n"
      "       cfgbackup build SETTINGS --model NAME --key-file KEYFILE\n",
      stderr);
  return 2;
}

int refuse(const char* reason) {
  std::fprintf(stderr, "cfgbackup: refused: %s\n", reason);
  return 1;
}

bool read_file(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

void print_escaped(std::string_view text) {
  for (unsigned char c : text) {
    if (c == '\\') std::fputs("\\\\", stdout);
    else if (c == '\n') std::fputs("\\n", stdout);
    else if (c == '\r') std::fputs("\\r", stdout);
    else if (c == '\t') std::fputs("\\t", stdout);
    else if (c < 0x20 || c == 0x7F) std::printf("\\x%02x", c);
    else std::fputc(c, stdout);
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes print_escaped; false for an escape it does not write.
bool unescape(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      *out += text[i];
      continue;
    }
    if (++i >= text.size()) return false;
    char c = text[i];
    if (c == '\\') *out += '\\';
    else if (c == 'n') *out += '\n';
    else if (c == 'r') *out += '\r';
    else if (c == 't') *out += '\t';
    else if (c == 'x' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      *out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

struct Options {
  const char* file = nullptr;
  const char* model = nullptr;
  const char* key_file = nullptr;
};

bool parse_options(int argc, char** argv, Options* o) {
  if (argc < 3) return false;
  o->file = argv[2];
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--model") == 0) o->model = argv[i + 1];
    else if (std::strcmp(argv[i], "--key-file") == 0) o->key_file = argv[i + 1];
    else return false;
  }
  return (argc - 3) % 2 == 0 && o->model != nullptr && o->key_file != nullptr;
}

bool read_key(const char* path, BackupKey* key) {
  std::string text;
  if (!read_file(path, &text)) return false;
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) return false;
  *key = backup_key_from_text(text.c_str());
  return true;
}

int decode(const Options& o, const BackupKey& key) {
  std::string text;
  if (!read_file(o.file, &text)) return refuse("backup file can't be read");
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[backup::kRestoreBufferSize]);
  std::size_t decoded = 0;
  backup::CheckResult result =
      backup::open_text(text.data(), text.size(), cfg_GetBackupMagic(o.model), key, buffer.get(), &decoded);
  char why[96];
  backup::describe(result, why, sizeof why);
  if (!result.ok()) return refuse(why);
  const std::uint8_t* area = buffer.get() + backup::kHeaderSize;
  std::size_t len = nvarea::validate(area);
  if (len == 0) return refuse("checksum OK, but not a configuration area a router can load");
  nvarea::for_each(reinterpret_cast<const char*>(area + nvarea::kHeaderSize), len,
                   [](std::string_view k, std::string_view v) {
                     print_escaped(k);
                     std::fputc('=', stdout);
                     print_escaped(v);
                     std::fputc('\n', stdout);
                     return true;
                   });
  return 0;
}

// The settings list as the store would hold it: sorted, unset values left out.
bool read_settings(const char* path, std::map<std::string, std::string>* settings) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line, key, value;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || !unescape(line.substr(0, eq), &key) || !unescape(line.substr(eq + 1), &value) ||
        !nvarea::valid_key(key) || value.find('\0') != std::string::npos) {
      std::fprintf(stderr, "cfgbackup: %s:%d: not a setting\n", path, number);
      return false;
    }
    (*settings)[key] = value;
  }
  return true;
}

int build(const Options& o, const BackupKey& key) {
  std::map<std::string, std::string> settings;
  if (!read_settings(o.file, &settings)) return 1;
  std::unique_ptr<std::uint8_t[]> area(new std::uint8_t[nvarea::kAreaSize]());
  char* payload = reinterpret_cast<char*>(area.get() + nvarea::kHeaderSize);
  std::size_t len = 0;
  std::size_t entries = 0;
  for (const auto& [k, v] : settings) {
    if (v.empty()) continue;
    len = ++entries > nvarea::kMaxEntries ? 0 : nvarea::append_entry(payload, len, nvarea::kPayloadCapacity, k, v);
    if (len == 0) return refuse("the settings do not fit a configuration area");
  }
  payload[len++] = '\0';
  nvarea::seal(area.get(), len);
  std::unique_ptr<char[]> text(new char[backup::kTextSize]);
  long text_len = backup::make_text(area.get(), cfg_GetBackupMagic(o.model), key, text.get(), backup::kTextSize);
  if (text_len < 0) return refuse("backup text could not be made");
  std::fwrite(text.get(), 1, static_cast<std::size_t>(text_len), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, &o)) return usage();
  BackupKey key{};
  if (!read_key(o.key_file, &key)) return refuse("no backup key in the key file");
  std::string_view command(argv[1]);
  if (command == "decode") return decode(o, key);
  if (command == "build") return build(o, key);
  return usage();
}
