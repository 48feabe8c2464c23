/*
 * Reads the update server's version text into a LatestFwVersionInfo and decides whether the
 * version in a file name is newer than the running one. parseLatestFwVersionInfo2 lets read_lines
 * gather views into the caller's text, so that text must outlive the parse, and copies them into
 * the entry only after every check. productName and fileMD5 are shared state reset at the start of
 * a parse. ver_IsNewer works on the global fwVersionInfo and on productName, so both must be
 * filled before it is called.
 */
#include "fw_version.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/nvram.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "common/board_model.h"

namespace {

using std::string_view;

constexpr std::size_t kNpos = string_view::npos;
constexpr std::size_t kMaxBoardIdTaken = 64;

std::size_t ifind(string_view text, string_view pattern, std::size_t from = 0) {
  if (pattern.size() > text.size()) return kNpos;
  for (std::size_t i = from; i + pattern.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < pattern.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) == std::tolower(static_cast<unsigned char>(pattern[k])))
      ++k;
    if (k == pattern.size()) return i;
  }
  return kNpos;
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Leading white space skipped, cut at the next white space.
string_view trimmed(string_view text) {
  std::size_t at = 0;
  while (at < text.size() && is_space(text[at])) ++at;
  std::size_t end = at;
  while (end < text.size() && !is_space(text[end])) ++end;
  return text.substr(at, end - at);
}

// With equal sizes, a match at 0 covers the whole text.
bool iequal(string_view a, string_view b) { return a.size() == b.size() && ifind(a, b) == 0; }

bool blank(string_view text) { return trimmed(text).empty(); }

// What the reading of the lines found; a view that is null is unset.
struct Found {
  string_view board_id, file_name, size;
  bool board_set = false, file_set = false, size_set = false;
};

// In "file=ZK480-V1.0.3.80.chk" start is 5 and "-V" is at 10, so the id is the 5 characters
// "ZK480". A refused line leaves board_set false, and a later line can still supply the id.
void take_board_id(string_view line, Found& f) {
  std::size_t file = ifind(line, "file=");
  std::size_t v = ifind(line, "-V");
  if (file == kNpos || v == kNpos) return;
  std::size_t start = file + 5;
  std::size_t n = v > start ? v - start : start - v;
  if (n > kMaxBoardIdTaken) return;
  f.board_id = line.substr(start, n);
  f.board_set = true;
}

void take_file_name(string_view line, Found& f) {
  std::size_t file = ifind(line, "file=");
  if (file == kNpos) return;
  std::size_t at = ifind(line, productName, file + 5);
  if (at == kNpos) return;
  // Runs to the end of the line, so a carriage return may be included; the caller trims it.
  f.file_name = line.substr(at);
  f.file_set = true;
}

void take_md5(string_view line) {
  std::size_t at = line.find("md5=");
  if (at == kNpos) return;
  string_view digest = line.substr(at + 4, kFileMD5Size);
  std::memcpy(fileMD5, digest.data(), digest.size());
  // A full-length digest gets no terminator here; only a shorter one does.
  if (digest.size() < kFileMD5Size) fileMD5[digest.size()] = '\0';
}

// The MD5 is not part of this test, so an "md5=" line is read only if it comes no later than the
// line that completes these three.
bool complete(const Found& f) {
  return f.board_set && f.file_set && f.size_set && !blank(f.board_id) && !blank(f.file_name) && !blank(f.size);
}

// Reads the lines after the first. 0, or -1 with its message logged.
int read_lines(string_view text, std::size_t length, Found& f) {
  // Skips the header line and any empty lines after it.
  std::size_t pos = text.find('\n');
  while (pos != kNpos && pos < text.size() && text[pos] == '\n') ++pos;
  if (pos == kNpos || pos >= text.size()) {
    dbg_print(3, "Content of the config file is not valid1.\n");
    return -1;
  }
  for (;;) {
    std::size_t end = text.find('\n', pos);
    string_view line = text.substr(pos, end == kNpos ? kNpos : end - pos);
    // Delays the product check by one line: the line that gives the id is still searched for the
    // other fields, and the next one ends the reading if the id is another product's.
    bool id_from_earlier_line = f.board_set;
    if (!f.board_set) take_board_id(line, f);
    if (id_from_earlier_line && !iequal(f.board_id, productName)) return 0;
    if (!f.file_set) take_file_name(line, f);
    if (!f.size_set && line.find("size=") != kNpos) {
      f.size = line.substr(line.find("size=") + 5);
      f.size_set = true;
    }
    // A zero first byte means no digest yet, so the first one found is kept.
    if (fileMD5[0] == '\0') take_md5(line);
    pos = end == kNpos ? text.size() : end;
    while (pos < text.size() && text[pos] == '\n') ++pos;
    if (pos > length) {
      dbg_print(3, "Content of the config file is not valid10.\n");
      return -1;
    }
    // Running out of text is a success even with fields missing; the caller checks what was found.
    if (pos >= text.size() || pos == length) return 0;
    if (complete(f)) return 0;
  }
}

// Cuts text to fit and always terminates it; size must be at least 1, since size - 1 would wrap at
// 0.
void copy_view(char* out, std::size_t size, string_view text) {
  std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n > 0) std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

int length_refused(const char* what) {
  dbg_print(3, "Content of the LatestVersion file is not valid. Size of %s string too long.\n", what);
  return -1;
}

struct Fields {
  int v[4] = {0, 0, 0, 0};
  int count = 0;
};

Fields read_fields(const char* text, bool with_v) {
  Fields f;
  f.count = ver_ReadFields(text, with_v, f.v);
  return f;
}

}  // namespace

int parseLatestFwVersionInfo2(const char* text, LatestFwVersionInfo* entry, int length) {
  dbg_print(3, "parseLatestFwVersionInfo2()\n");
  // Must precede read_lines, which looks for productName in the lines and takes a digest only
  // while fileMD5 is zeroed.
  copy_text(productName, sizeof productName, board_GetModelName());
  std::memset(fileMD5, 0, sizeof fileMD5);
  Found f;
  if (read_lines(string_view(text), length < 0 ? 0 : static_cast<std::size_t>(length), f) != 0) return -1;
  char host[256];
  zeloNvramConfig_read("ver_check_ftp_svr1", host, sizeof host);
  string_view file_name = trimmed(f.file_name), host_name = trimmed(host), size = trimmed(f.size);
  if (!f.board_set || f.board_id.empty() || file_name.empty() || host_name.empty()) {
    dbg_print(3, "Content of the LatestVersion file is not valid.\n");
    return -1;
  }
  // All three lengths are checked before the first copy, so a refusal leaves entry untouched; ">="
  // keeps room for the terminator.
  if (f.board_id.size() >= sizeof entry->boardID) return length_refused("boardid");
  if (host_name.size() >= sizeof entry->host) return length_refused("Hostname");
  if (file_name.size() >= sizeof entry->filename) return length_refused("filename");
  copy_view(entry->boardID, sizeof entry->boardID, f.board_id);
  copy_view(entry->filename, sizeof entry->filename, file_name);
  copy_view(entry->host, sizeof entry->host, host_name);
  char size_text[32];
  copy_view(size_text, sizeof size_text, size);
  // The default applies only when no "size=" was found; a blank value gives 0.
  entry->filesize = f.size_set ? static_cast<std::uint32_t>(std::atoi(size_text)) : kDefaultImageSize;
  return 0;
}

int ver_ReadFields(const char* text, bool with_v, int (&fields)[4]) {
  fields[0] = fields[1] = fields[2] = fields[3] = 0;
  int count = with_v ? std::sscanf(text, "V%d.%d.%d.%d", &fields[0], &fields[1], &fields[2], &fields[3])
                     : std::sscanf(text, "%d.%d.%d.%d", &fields[0], &fields[1], &fields[2], &fields[3]);
  // sscanf returns a negative count when the text ends before the first conversion; callers see
  // that as 0 fields.
  return count < 0 ? 0 : count;
}

int verCgi_GetFwVersion(char* out, std::size_t out_size) {
  // sizeof already counts the terminator, so 2 more bytes hold "-V".
  char pattern[sizeof productName + 2];
  std::snprintf(pattern, sizeof pattern, "%s-V", productName);
  string_view name(fwVersionInfo.filename);
  std::size_t at = ifind(name, pattern);
  if (at == kNpos) {
    dbg_print(3, "[verCgi_GetFwVersion]%s not found in the file name %s\n", board_GetModelName(),
              fwVersionInfo.filename);
    return -1;
  }
  string_view rest = name.substr(at + std::strlen(pattern));
  if (rest.empty()) {
    dbg_print(3, "[verCgi_GetFwVersion]'\\0'and '_' not found in the file name %s\n", fwVersionInfo.filename);
    return -1;
  }
  std::size_t chk = ifind(rest, ".chk");
  if (chk == kNpos) return -1;
  copy_view(out, out_size, rest.substr(0, chk));
  return 0;
}

bool ver_IsNewerThan(const char* running, const char* candidate) {
  Fields now = read_fields(running, true);
  Fields next = read_fields(candidate, false);
  // The running version sets how many fields count: with three, a candidate's fourth is ignored.
  int compared = now.count == 4 ? 4 : 3;
  int build = compared - 1;
  // Splits a last field of 1000 or more: 80005 becomes build 80 and sub-build 5. A smaller one
  // keeps its value and yields -1, which ranks below sub-build 0.
  auto split = [build](Fields& f) {
    int sub = -1;
    if (f.v[build] >= 1000) {
      sub = f.v[build] % 1000;
      f.v[build] /= 1000;
    }
    return sub;
  };
  int now_sub = split(now);
  int next_sub = split(next);
  for (int i = 0; i < compared; ++i) {
    if (next.v[i] > now.v[i]) return true;
    if (next.v[i] < now.v[i]) return false;
  }
  return now_sub < next_sub;
}

bool ver_IsNewer() {
  char version[sizeof fwVersionInfo.filename];
  // A file name without a readable version counts as not newer.
  if (verCgi_GetFwVersion(version, sizeof version) != 0) return false;
  return ver_IsNewerThan(kRunningFirmwareVersion, version);
}
