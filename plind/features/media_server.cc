/*
 * Builds the media server's configuration from the router's own settings. One function picks the
 * database folder from the mounted disks, and the other copies a template line by line, replacing
 * the name and the folder. The folder is passed between them as plain text, so a caller runs the
 * search first.
 */
#include "media_server.h"

#include <cstdio>
#include <cstring>

#include "common/nvram.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

namespace {
constexpr const char* kUsbMountPrefix = "/tmp/mnt/usb";
constexpr const char* kDefaultDbFolder = "/tmp/shares/USB_Storage/.StashDLNA/";
constexpr const char* kDbSubfolder = "/.StashDLNA/";
constexpr std::size_t kMediaNameSize = 256;  // 255 characters and the NUL

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }
}  // namespace

void dlna_FindDbFolder(char* out) {
  char mount[kDlnaFolderSize] = "";
  router::Path mounts("/proc/mounts");
  if (std::FILE* f = mounts.ok() ? std::fopen(mounts, "re") : nullptr) {
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
      const char* at = std::strstr(line, kUsbMountPrefix);
      if (at == nullptr) continue;
      std::size_t len = std::strcspn(at, " \t\r\n");
      // The mount point and the 12 characters of the subfolder must fit together with the NUL in
      // 160 bytes, so 147 characters is the longest that passes. A longer one is skipped whole,
      // not cut to a wrong path.
      if (len + std::strlen(kDbSubfolder) >= sizeof mount) continue;
      // Each match overwrites the one before, which is how the last mounted disk wins.
      std::memcpy(mount, at, len);
      mount[len] = '\0';
    }
    std::fclose(f);
  }
  if (mount[0] == '\0') {
    copy_text(out, kDlnaFolderSize, kDefaultDbFolder);
    return;
  }
  // The returned length is where the subfolder is appended, and it also reduces the room left.
  std::size_t used = copy_text(out, kDlnaFolderSize, mount);
  copy_text(out + used, kDlnaFolderSize - used, kDbSubfolder);
}

void dlna_WriteConfig(const char* folder) {
  char name[kMediaNameSize];
  zeloNvramConfig_read("media_name", name, sizeof name);
  router::Path conf_path("/tmp/minidlna.conf");
  std::FILE* out = conf_path.ok() ? std::fopen(conf_path, "we") : nullptr;
  if (out == nullptr) {
    dbg_print(3, "/tmp/minidlna.conf: no files!\n");
    return;
  }
  router::Path template_path("/usr/minidlna.conf");
  if (std::FILE* in = template_path.ok() ? std::fopen(template_path, "re") : nullptr) {
    char line[150];
    while (std::fgets(line, sizeof line, in)) {
      // Plain text both ways: a "%" in the name or the template stays as it is.
      if (starts_with(line, "friendly_name=")) {
        std::fputs("friendly_name=", out);
        std::fputs(name, out);
        std::fputs("\n", out);
      } else if (starts_with(line, "db_dir=")) {
        std::fputs("db_dir=", out);
        std::fputs(folder, out);
        std::fputs("\n", out);
      } else {
        std::fputs(line, out);
      }
    }
    std::fclose(in);
  }
  std::fclose(out);
}
