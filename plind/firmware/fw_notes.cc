// Release notes: the version file's "=<MSG" lines select texts of the
// string table for the versions between the running one and the new one.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/lang_text.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "fw_check.h"
#include "fw_state.h"
#include "fw_transfer.h"
#include "fw_version.h"

namespace {

using std::string_view;

constexpr std::size_t kNotesMax = 511;
constexpr int kVersionLine = 100;
constexpr std::size_t kTableLineMax = 1023;
constexpr std::size_t kMessageMax = 1023;

struct Versions {
  int now[4];
  int next[4];
};

bool read_versions(Versions& v) {
  char next[sizeof fwVersionInfo.filename];
  bool ok = verCgi_GetFwVersion(next, sizeof next) == 0 &&
            ver_ReadFields(next, false, v.next) == 4 && ver_ReadFields(kRunningFirmwareVersion, true, v.now) == 4;
  if (!ok) dbg_print(3, "VerCgi_GetNotes failed, Can't analyse the version!\n");
  return ok;
}

// Reads a router file and converts it from UTF-16; a file that is not
// UTF-16 is used as it is. The text length, or -1 (missing or empty).
int read_text(const char* router_path, char* text, std::size_t size) {
  static unsigned char raw[kVersionFileMax + 1];
  std::size_t max = size - 1 < kVersionFileMax ? size - 1 : kVersionFileMax;
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "rbe") : nullptr;
  if (f == nullptr) return -1;
  std::size_t n = std::fread(raw, 1, max, f);
  std::fclose(f);
  if (n == 0) {
    dbg_print(3, "fread ERROR!\n");
    return -1;
  }
  raw[n] = '\0';
  text[0] = '\0';
  if (unicode_file_to_ascii_str(text, size, raw, n) < 1) copy_text(text, size, reinterpret_cast<const char*>(raw));
  return static_cast<int>(std::strlen(text));
}

bool write_text(const char* router_path, const char* text) {
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr;
  if (f == nullptr) return false;
  std::fputs(text, f);
  std::fclose(f);
  return true;
}

// The version field a line's first character names: 3 build, 2, 1; -1.
int field_of(char c) {
  switch (c) {
    case 'o': return 3;
    case 'r': return 2;
    case 'c': return 1;
    default: return -1;
  }
}

bool applies(const char* line, const Versions& v) {
  if (std::strstr(line, "=<MSG") == nullptr) return false;
  int field = field_of(line[0]);
  if (field < 0) return false;
  int n = std::atoi(line + 1);
  return v.now[field] < n && n <= v.next[field];
}

// The message of the first table line that holds the key: the text after
// the key and one separator character.
string_view message_for(string_view table, string_view key) {
  for (std::size_t at = 0; at < table.size();) {
    std::size_t end = table.find('\n', at);
    string_view line = table.substr(at, end == string_view::npos ? string_view::npos : end - at);
    line = line.substr(0, kTableLineMax);
    std::size_t k = line.find(key);
    if (k != string_view::npos) {
      std::size_t from = k + key.size() + 1;
      return from >= line.size() ? string_view{} : line.substr(from, kMessageMax);
    }
    if (end == string_view::npos) break;
    at = end + 1;
  }
  return {};
}

class Notes {
 public:
  explicit Notes(char* out) : out_(out) { out_[0] = '\0'; }
  void item(string_view piece) {
    char text[kMessageMax + 1];
    std::size_t n = 0;
    for (std::size_t i = 0; i < piece.size() && n < kMessageMax; ++i) {
      text[n++] = piece[i];
      if (piece[i] == '\\' && i + 1 < piece.size() && piece[i + 1] == '\\') ++i;
    }
    text[n] = '\0';
    char number[32];
    std::snprintf(number, sizeof number, "&nbsp;%d. &nbsp ", ++number_);
    append(number);
    append(text);
  }

 private:
  // Cut at kNotesMax characters.
  void append(const char* text) {
    std::size_t used = std::strlen(out_);
    if (used < kNotesMax) copy_text(out_ + used, kNotesMax + 1 - used, text);
  }

  char* out_;
  int number_ = 0;
};

// Items at each single backslash; a doubled one stands for one backslash.
void split_message(string_view message, Notes& notes) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < message.size()) {
    if (message[i] != '\\') {
      ++i;
      continue;
    }
    if (i + 1 < message.size() && message[i + 1] == '\\') {
      i += 2;
      continue;
    }
    notes.item(message.substr(start, i - start));
    start = i + 1;
    if (message.size() - start < 2) break;
    i = start + 1;
  }
  if (start < message.size()) notes.item(message.substr(start));
}

}  // namespace

void VerCgi_GetNotes(char* out) {
  out[0] = '\0';
  Versions v{};
  if (!read_versions(v)) return;
  static char version_text[kVersionFileMax];
  if (read_text(kFirmwareCfgFile, version_text, sizeof version_text) < 0) return;
  // The converted text replaces the downloaded file.
  if (!write_text(kFirmwareCfgFile, version_text)) return;
  wget_firmwareinfo("stringtable.dat", kStringTableFile);
  static char table[kStringTableMax];
  if (read_text(kStringTableFile, table, sizeof table) < 0) return;
  ver_NotesFromText(version_text, table, v.now, v.next, out);
}

void ver_NotesFromText(const char* version_text, const char* table, const int now[4], const int next[4], char* out) {
  Notes notes(out);
  Versions v{};
  std::copy(now, now + 4, v.now);
  std::copy(next, next + 4, v.next);
  char line[kVersionLine];
  // Lines as the version file's reader takes them: cut into pieces of
  // kVersionLine - 1 characters.
  for (const char* at = version_text; *at != '\0';) {
    std::size_t n = 0;
    while (at[n] != '\0' && n + 1 < sizeof line && (n == 0 || at[n - 1] != '\n')) ++n;
    std::memcpy(line, at, n);
    line[n] = '\0';
    at += n;
    if (!applies(line, v)) continue;
    string_view key(std::strstr(line, "<MSG"));
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.remove_suffix(1);
    string_view message = message_for(table, key);
    if (!message.empty()) split_message(message, notes);
  }
}

int apReleaseNote(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  VerCgi_GetNotes(value);
  return 0;
}
