/*
 * Turns the raw configuration partition into backup text and puts such a text back. Both
 * directions take the magic from the board model and the key from the store, and leave the format
 * itself to the backup module. On the way out, the partition is read whole before it is encoded.
 * On the way in, the text is decoded into a private buffer, and only a result that passed its
 * check reaches the store's commit and the reboot flag. The value handler supplies just a marker,
 * not the text.
 */
#include "config_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "api/engine_state.h"
#include "api/vocabulary.h"
#include "common/board_model.h"
#include "common/fdutil.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "frame/log.h"

// cfg_MakeBackupText passes kBackupTextSize as the capacity of a buffer it does not own, while the
// format module has a size of its own; if the two drift apart, the build stops here.
static_assert(kBackupTextSize == backup::kTextSize, "the reply's buffer holds a whole backup text");

namespace {

constexpr const char* kConfigPartition = "/dev/mtdblock1";
constexpr const char* kConfigFileMarker = "###NVRAM_FILE_IDENTIFIED_CHAR***";

// The backup key setting; false when it is not set (no backup can be made
// or read without it).
bool current_backup_key(BackupKey* key) {
  const char* text = zeloNvramConfig_get(kBackupKeySetting);
  if (text[0] == '\0') {
    dbg_print(3, "cfg error: no backup key\n");
    return false;
  }
  *key = backup_key_from_text(text);
  return true;
}

bool read_config_area(std::uint8_t* area) {
  router::Path path(kConfigPartition);
  // A path that could not be built gives descriptor -1, so the one valid() test covers both
  // failures.
  UniqueFd fd(path.ok() ? ::open(path, O_RDONLY | O_CLOEXEC) : -1);
  if (!fd.valid()) {
    dbg_print(3, "nvram open failed\n");
    return false;
  }
  // A short read counts as a failure, so a partly filled area is never encoded as a backup.
  return read_full(fd.get(), area, backup::kAreaSize) == static_cast<ssize_t>(backup::kAreaSize);
}

void log_refusal(const backup::CheckResult& result) {
  char why[96];
  backup::describe(result, why, sizeof why);
  dbg_print(3, "cfg error: %s\n", why);
}

int write_restored_area(const std::uint8_t* blob) {
  std::fputs("\nchecksum OK.\n", stderr);
  platform_system("rm /tmp/ppp/ip-down");
  // Through the store's commit: a restore cut short leaves the previous
  // area, never a torn one (which would boot to factory defaults).
  int rc = nvram::commit_area(blob + backup::kHeaderSize);
  if (rc == -1) {
    dbg_print(3, "cfg error: not a configuration area\n");
    return rc::kInvalidValue;
  }
  if (rc != 0) return rc::kInvalidValue;
  std::fputs("Restore the backup setting...done.\n", stderr);
  // Set after the commit succeeded, so a refused restore asks for no reboot.
  rebootRequiredByClient = 1;
  return rc::kSuccess;
}

}  // namespace

int cfg_MakeBackupText(char* out) {
  std::unique_ptr<std::uint8_t[]> area(new (std::nothrow) std::uint8_t[backup::kAreaSize]());
  if (area == nullptr) {
    dbg_print(3, "calloc failed!\n");
    return -1;
  }
  BackupKey key{};
  if (!read_config_area(area.get())) {
    dbg_print(3, "Unable to get NVRAM !\n");
    return -1;
  }
  if (!current_backup_key(&key)) return -1;
  // The key and the area must both be in hand here; a negative length from the encoder becomes -1
  // for the caller.
  long len = backup::make_text(area.get(), cfg_GetBackupMagic(board_GetModelName()), key, out, kBackupTextSize);
  if (len < 0) return -1;
  dbg_print(3, "Encode len = %d\n", static_cast<int>(len));
  return static_cast<int>(len);
}

int sa_setConfiguration(const char* base64, std::size_t length) {
  std::uint32_t expected = cfg_GetBackupMagic(board_GetModelName());
  dbg_print(3, "%s()\n", "sa_setConfiguration");
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[backup::kRestoreBufferSize]);
  if (buffer == nullptr) {
    dbg_print(3, "No memory buffer %d for using in %s\n", static_cast<int>(backup::kRestoreBufferSize),
              "sa_setConfiguration");
    return rc::kNoMemory;
  }
  BackupKey key{};
  // Without a key the request ends before any of the text is decoded.
  if (!current_backup_key(&key)) return rc::kInvalidValue;
  std::size_t decoded = 0;
  backup::CheckResult result = backup::open_text(base64, length, expected, key, buffer.get(), &decoded);
  dbg_print(3, "sa_base64_decode, len = %d\n", static_cast<int>(decoded));
  if (!result.ok()) {
    log_refusal(result);
    return rc::kInvalidValue;
  }
  return write_restored_area(buffer.get());
}

int get_nvram_config(int, HandlerArgs&, char* value) {
  std::strcpy(value, kConfigFileMarker);
  return 0;
}
