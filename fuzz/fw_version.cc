// The firmware version file and the string table as the update server
// sends them (UTF-16 with a byte-order mark, or 8-bit text), cut apart at
// "<<TABLE>>": the version file's entry, the version it names and the
// release notes the two select.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/lang_text.h"
#include "common/strutil.h"
#include "firmware/fw_check.h"
#include "firmware/fw_state.h"
#include "firmware/fw_transfer.h"
#include "firmware/fw_version.h"
#include "fuzz_router.h"

namespace {

// A downloaded file's text as the daemon reads it: converted from UTF-16,
// or taken as it is.
std::string converted(std::string_view raw, std::size_t max) {
  raw = raw.substr(0, max - 1);
  std::string text(max, '\0');
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
  if (unicode_file_to_ascii_str(text.data(), max, bytes, raw.size()) < 1) {
    std::string plain(raw);
    copy_text(text.data(), max, plain.c_str());
  }
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t cut = input.find("<<TABLE>>");
  std::string_view version_raw = input.substr(0, cut);
  std::string_view table_raw = cut == std::string_view::npos ? std::string_view{} : input.substr(cut + 9);

  // As the completion step reads the version file.
  static char text[kVersionFileMax];
  text[0] = '\0';
  int count = unicode_file_to_ascii_str(text, sizeof text, reinterpret_cast<const unsigned char*>(version_raw.data()),
                                        std::min<std::size_t>(version_raw.size(), kVersionFileMax));
  LatestFwVersionInfo entry{};
  if (parseLatestFwVersionInfo2(text, &entry, count) == 0) fwVersionInfo = entry;

  int now[4] = {};
  int next[4] = {};
  char version[sizeof fwVersionInfo.filename];
  if (verCgi_GetFwVersion(version, sizeof version) == 0) {
    std::sscanf(version, "%d.%d.%d.%d", &next[0], &next[1], &next[2], &next[3]);
    ver_IsNewer();
  }
  ver_IsNewerThan(kRunningFirmwareVersion, version_raw.substr(0, 64).data());
  std::string notes_text = converted(version_raw, kVersionFileMax);
  std::string table = converted(table_raw, kStringTableMax);
  char notes[512];
  ver_NotesFromText(notes_text.c_str(), table.c_str(), now, next, notes);
  return 0;
}
