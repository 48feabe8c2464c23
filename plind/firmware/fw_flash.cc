/*
 * Installs a downloaded image in two separate stages. sa_updateNewFirmware fetches the file, has
 * it checked and notes success in g_verified_for_flash, which fw_downloadedImageReady hands out
 * once. ftpc_WriteImgToFlash then compares the file's digest with fileMD5 and writes rootfs and
 * kernel through mtd_WriteImage, which erases, writes and reads back. Part sizes and the start of
 * the payload come from the shared image and imageHeaderLen, so the image checks must have run
 * before the write. gWriteImg2FlashStatus carries the outcome to fw_flashWriteCompleted.
 */
#include "fw_flash.h"

// libcrypto's own MD5 functions: plind links the static library, and these
// pull in only the digest (EVP would bring the provider machinery along).
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include <openssl/md5.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>

#include "api/vocabulary.h"
#include "common/fw_upgrade.h"
#include "common/mtd.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "firmware_entry.h"
#include "frame/log.h"
#include "fw_image.h"
#include "fw_state.h"
#include "fw_transfer.h"

namespace {

// Size of the read-back pieces, 128 KiB; a device with larger erase blocks only causes a warning
// in the log.
constexpr unsigned kImageBlockSize = 0x20000;
constexpr int kWriteAttempts = 4;
constexpr std::size_t kMd5Piece = 1024;

// Sibling daemons of the router that must not touch the flash or the CPU
// while it is written.
constexpr const char* kStopBeforeFlash[] = {"killall -9 tfmeter", "killall -9 scheact", "killall -9 minidlna"};

// Set when this request's UpdateNewFirmware verified its download: only
// then does the reply step write it.
bool g_verified_for_flash = false;

// A download from the regular folder, then the worldwide one: true when one
// was saved.
bool download_image() {
  // firmware_update_file_not_found selects the worldwide folder.
  constexpr const char* kSaved[] = {"[upnp_sa] Download image success\n", "[upnp_sa] Download 'ww' image success\n"};
  for (int worldwide = 0; worldwide < 2; ++worldwide) {
    currentFtpcStatus = kFtpcNone;
    // 0 on the first pass, 1 on the second. After a success the flag keeps the folder that worked;
    // only a double failure clears it.
    firmware_update_file_not_found = worldwide;
    wget_SendGetImageCmd();
    if (wget_GetLogStatus(kImageLog) == kDownloadSaved) {
      dbg_print(3, "%s", kSaved[worldwide]);
      return true;
    }
  }
  dbg_print(3, "[upnp_sa] Download image fail, try ftp server\n");
  currentFtpcStatus = kFtpcNone;
  firmware_update_file_not_found = 0;
  return false;
}

// The MD5 digest of the whole file as 32 upper-case hexadecimal digits.
bool file_md5_upper(std::FILE* f, char (&hex)[33]) {
  MD5_CTX ctx;
  if (MD5_Init(&ctx) != 1) return false;
  unsigned char piece[kMd5Piece];
  // Hashing starts at the beginning wherever the file stands, and leaves it at the end; write_part
  // seeks to absolute offsets, so that does no harm.
  std::rewind(f);
  for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, f)) > 0;) MD5_Update(&ctx, piece, n);
  unsigned char digest[MD5_DIGEST_LENGTH];
  if (MD5_Final(digest, &ctx) != 1) return false;
  // Each call writes two digits and a NUL that the next one overwrites. The last, i = 15, fills 30
  // and 31 and puts the NUL at 32, hence the 33 characters.
  for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) std::snprintf(hex + 2 * i, 3, "%02X", digest[i]);
  return true;
}

int refuse_flash(std::FILE* f) {
  if (f) std::fclose(f);
  // Marks a refusal before anything was erased, as opposed to a write that began and failed.
  gWriteImg2FlashStatus = kFlashRefused;
  return rc::kActionFailed;
}

// One part of the image into its partition; false when it was not all
// written.
bool write_part(const char* device, std::FILE* f, long at, unsigned count) {
  // mtd_WriteImage reads from the current position, so the file must stand at the part's start.
  if (std::fseek(f, at, SEEK_SET) != 0) return false;
  int written = mtd_WriteImage(device, f, count);
  dbg_print(3, "%s size = %d, has wrote = %d;\n", device, static_cast<int>(count), written);
  if (written == static_cast<int>(count)) return true;
  dbg_print(3, "Write %s...FAIL! Bytes written = 0x%08x\n", device, static_cast<unsigned>(written < 0 ? 0 : written));
  return false;
}

// Erases the blocks that count bytes from the start of the partition cover.
bool erase_for(int fd, const MtdInfo& info, unsigned count) {
  // Rounds up to whole erase blocks: with blocks of 0x20000, a count of 0x20001 gives 0x40000,
  // while 0x20000 stays as it is. The result is then cut to the partition's size.
  std::uint32_t length = (count + info.erasesize - 1) / info.erasesize * info.erasesize;
  if (length > info.size) length = info.size;
  mtd_unlock(fd, 0, length);
  return length == 0 || mtd_erase(fd, 0, length) == 0;
}

// One attempt: erase, write all, read back. The bytes written, or -1.
ssize_t write_attempt(int fd, const MtdInfo& info, const unsigned char* data, unsigned count, int attempt) {
  // A failed attempt leaves the position somewhere in the partition, so each one starts again from
  // 0.
  mtd_seek(fd, 0, SEEK_SET);
  if (!erase_for(fd, info, count)) {
    dbg_print(3, "[%d]erase fail. imageSize = %d\n", attempt, static_cast<int>(count));
    return -1;
  }
  ssize_t written = mtd_write(fd, data, count);
  if (written != static_cast<ssize_t>(count)) {
    dbg_print(3, "[%d]write fail. count = %d, imageSize = %d\n", attempt, static_cast<int>(written),
              static_cast<int>(count));
    return -1;
  }
  if (!fw_flashReadsBack(fd, 0, data, count)) {
    dbg_print(3, "[%d]verify fail. imageSize = %d\n", attempt, static_cast<int>(count));
    return -1;
  }
  return written;
}

// Takes the result along so that a failure path can close the device and return in one statement.
int close_device(int fd, int result) {
  mtd_sync(fd);
  mtd_close(fd);
  return result;
}

}  // namespace

void fw_stopServicesForFlash() {
  for (const char* command : kStopBeforeFlash) platform_system(command);
  fw_removeRouterFile("/tmp/ppp/ip-up");
  fw_removeRouterFile("/tmp/ppp/ip-down");
}

bool fw_flashReadsBack(int fd, off_t at, const unsigned char* data, std::size_t n) {
  // Static to keep 128 KiB off the stack, so only one read-back may run at a time.
  static unsigned char piece[kImageBlockSize];
  if (mtd_seek(fd, at, SEEK_SET) != at) return false;
  for (std::size_t done = 0; done < n;) {
    // The last piece may be shorter: 0x30000 bytes are compared as 0x20000 and then 0x10000.
    std::size_t want = n - done < sizeof piece ? n - done : sizeof piece;
    if (mtd_read(fd, piece, want) != static_cast<ssize_t>(want) || std::memcmp(piece, data + done, want) != 0)
      return false;
    done += want;
  }
  return true;
}

int mtd_WriteImage(const char* device, std::FILE* file, unsigned count) {
  int fd = mtd_open(device);
  MtdInfo info{};
  if (fd < 0 || mtd_getinfo(fd, &info) != 0) {
    dbg_print(3, "mtd open\n");
    return fd < 0 ? -1 : close_device(fd, -1);
  }
  if (info.erasesize > kImageBlockSize)
    dbg_print(3, "WARNING: IMAGE_BLOCK_SIZE(0x%x) < block_size(0x%x)!!!\n", kImageBlockSize, info.erasesize);
  dbg_print(3, "Writing %u bytes to %s\n", count, device);
  // Tested before the erase, so an image that is too large leaves the partition as it was.
  if (count > info.size) {
    dbg_print(3, "%s holds %u bytes, imageSize = %u\n", device, info.size, count);
    return close_device(fd, -1);
  }
  // At least one byte is allocated, so a count of 0 takes the same path.
  std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[count ? count : 1]);
  if (!data) {
    dbg_print(3, "malloc fail. imageSize = %d\n", static_cast<int>(count));
    return close_device(fd, -1);
  }
  // The whole part is in memory before the first erase: a file that ends early does not cost the
  // old contents, and each retry writes from the same data.
  std::size_t got = std::fread(data.get(), 1, count, file);
  if (got != count) {
    dbg_print(3, "fread fail. count = %d, imageSize = %d\n", static_cast<int>(got), static_cast<int>(count));
    return close_device(fd, -1);
  }
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    // Erase, write or read-back may have failed; the next attempt repeats all three.
    if (write_attempt(fd, info, data.get(), count, attempt) < 0) continue;
    mtd_sync(fd);
    dbg_print(3, "Upgrade OK!\n");
    mtd_close(fd);
    return static_cast<int>(count);
  }
  return close_device(fd, -1);
}

int sa_updateNewFirmware(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_updateNewFirmware", value);
  // Withdrawn first, so that neither a "0" nor a failed download leaves the permission of an
  // earlier request standing.
  g_verified_for_flash = false;
  if (std::strcmp(value, "1") != 0) return 0;
  zeloNvramConfig_set("RA_installFwUpgradeLatest", "1");
  zeloNvramConfig_set("RA_installByGuiApp", "APP");
  // Saved before the download, so both settings remain even when it fails.
  zeloNvramConfig_save();
  if (!download_image()) return rc::kActionFailed;
  ftpc_GotFile();
  // The image status after ftpc_GotFile decides, not the mere arrival of a file.
  g_verified_for_flash = gFtpcGetImgStatus == kImageVerified;
  return g_verified_for_flash ? 0 : rc::kActionFailed;
}

bool fw_downloadedImageReady() {
  bool ready = g_verified_for_flash && gFtpcGetImgStatus == kImageVerified;
  // The permission is used up by asking: a second call returns false until another request has
  // verified an image.
  g_verified_for_flash = false;
  return ready;
}

bool fw_flashWriteCompleted() { return gWriteImg2FlashStatus == kFlashWritten; }

int ftpc_WriteImgToFlash() {
  dbg_print(3, "ftpc_WriteImgToFlash()\n");
  unsigned kernel = image.kernerlSize, rootfs = image.rootfsSize;
  gWriteImg2FlashStatus = kFlashStarted;
  router::Path path(kImageFile);
  std::FILE* f = path.ok() ? std::fopen(path, "rbe") : nullptr;
  if (f == nullptr) {
    dbg_print(3, "%s: no files!\n", kImageFile);
    return refuse_flash(nullptr);
  }
  char digest[33];
  if (!file_md5_upper(f, digest)) {
    dbg_print(3, "malloc failed!\n");
    return refuse_flash(f);
  }
  // The digits are upper case, so fileMD5 must be as well to match. The comparison comes before
  // the services are stopped, and a refused image leaves them running.
  if (std::strncmp(digest, fileMD5, 32) != 0) {
    dbg_print(3, "Check MD5 failed!\n");
    return refuse_flash(f);
  }
  fw_stopServicesForFlash();
  create_upgrade_file();
  long at = imageHeaderLen;
  // In the file the rootfs follows the header and the kernel follows the rootfs: with a header of
  // 64 and a rootfs of 1000 bytes, they start at 64 and 1064. A part of size 0 is skipped, and a
  // failed rootfs keeps the kernel from being written.
  bool ok = (rootfs == 0 || write_part(kRootfsDevice, f, at, rootfs)) &&
            (kernel == 0 || write_part(kKernelDevice, f, at + static_cast<long>(rootfs), kernel));
  std::fclose(f);
  // The status stays at kFlashStarted here, so fw_flashWriteCompleted returns false.
  if (!ok) return rc::kActionFailed;
  dbg_print(3, "Run rm -rf /tmp/media/nand/kinetos/compiled-languages after firmware upgrade.");
  platform_system("rm -rf /tmp/media/nand/kinetos/compiled-languages");
  dbg_print(3, "Upgrade completed!!\n");
  gWriteImg2FlashStatus = kFlashWritten;
  return 0;
}
