// SetFirmware: an image uploaded in the request, Base64-encoded. Its kernel
// part is written to "/dev/mtd2" block by block while the request is
// handled, with its length and checksum at the end of the partition; the
// restart follows the reply.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "api/engine_state.h"
#include "api/vocabulary.h"
#include "base64.h"
#include "common/fw_upgrade.h"
#include "common/mtd.h"
#include "common/nvram_area.h"
#include "common/platform.h"
#include "firmware_entry.h"
#include "frame/log.h"
#include "fw_flash.h"
#include "fw_image.h"
#include "fw_state.h"

namespace {

// Room for the whole decoded image, header and rootfs included, which makes it a tighter bound
// than the kernel limit below.
constexpr std::size_t kUploadBuffer = 0x400000;
constexpr std::uint32_t kMaxUploadKernel = 0x400000;
// The end of the partition reserved for the trailer; write_kernel refuses a kernel that would
// reach into it.
constexpr std::uint32_t kTrailerArea = 65536;
constexpr int kBlockAttempts = 4;

void restart_web_server() {
  char httpd[] = "httpd";
  char* const argv[] = {httpd, nullptr};
  _eval_daemon(argv, ">/dev/console", 0, nullptr, 0);
}

// Starts httpd again and passes the code through, so a caller can refuse in a single return
// statement.
int refuse(int code) {
  restart_web_server();
  return code;
}

// One erase block: unlock, erase, write its share, read it back; up to 4
// attempts. False after the last one failed.
bool write_block(int fd, const MtdInfo& info, std::uint32_t at, const unsigned char* data, std::size_t n) {
  for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
    mtd_unlock(fd, at, info.erasesize);
    // Every attempt starts with an erase, because flash that was already written can't simply be
    // overwritten. A short write or a failed read-back therefore goes back to the top of the loop.
    if (mtd_erase(fd, at, info.erasesize) != 0) {
      std::fprintf(stderr, "mtd ioctl MEMERASE fail.\n");
      continue;
    }
    mtd_seek(fd, at, SEEK_SET);
    ssize_t written = mtd_write(fd, data, n);
    if (written != static_cast<ssize_t>(n)) {
      std::fprintf(stderr, "mtd write fail written=%d, count=%d.\n", static_cast<int>(written), static_cast<int>(n));
      mtd_seek(fd, at, SEEK_SET);
      continue;
    }
    if (fw_flashReadsBack(fd, at, data, n)) return true;
    std::fprintf(stderr, "mtd verify fail at 0x%x.\n", at);
  }
  return false;
}

// The kernel, block by block from offset 0: the bytes written.
std::uint32_t write_blocks(int fd, const MtdInfo& info, const unsigned char* data, std::uint32_t length) {
  std::uint32_t done = 0;
  while (done < length) {
    std::uint32_t n = length - done < info.erasesize ? length - done : info.erasesize;
    if (!write_block(fd, info, done, data + done, n)) break;
    done += n;
    std::fprintf(stderr, ".");
  }
  return done;
}

// Kernel length and checksum, little-endian, in the last 8 bytes.
bool write_trailer(int fd, const MtdInfo& info, std::uint32_t reached) {
  if (reached < info.size - kTrailerArea) {
    std::uint32_t at = info.size - kTrailerArea;
    mtd_unlock(fd, at, info.erasesize);
    if (mtd_erase(fd, at, info.erasesize) != 0) {
      std::fprintf(stderr, "mtd ioctl MEMERASE error.\n");
      return false;
    }
  }
  unsigned char trailer[8];
  // The byte order differs from the image header's: a length of 0x00123456 is stored as 56 34 12
  // 00. In a partition of 0x200000 bytes the pair starts at 0x1FFFF8.
  nvarea::store_le32(trailer, uploadImage.kernerlSize);
  nvarea::store_le32(trailer + 4, uploadImage.kernelChksum);
  if (mtd_seek(fd, info.size - 8, SEEK_SET) < 0) {
    std::fprintf(stderr, "lseek error.\n");
    std::fprintf(stderr, "failed to write image length & chksum.\n");
    return false;
  }
  if (mtd_write(fd, trailer, sizeof trailer) != static_cast<ssize_t>(sizeof trailer)) return false;
  std::fprintf(stderr, "done.\r\n");
  return true;
}

// The kernel part of the decoded image into "/dev/mtd2": 0 or 702.
int write_kernel(const unsigned char* kernel_data) {
  std::uint32_t length = uploadImage.kernerlSize;
  int fd = mtd_open(kKernelDevice);
  MtdInfo info{};
  // An erase size of zero would keep write_blocks from ever advancing. The sum can't wrap, since
  // the upload check limits length to 0x400000.
  if (fd < 0 || mtd_getinfo(fd, &info) != 0 || info.erasesize == 0 || info.size < kTrailerArea + length) {
    dbg_print(3, "mtd open\n");
    if (fd >= 0) mtd_close(fd);
    return rc::kInvalidValue;
  }
  // Services are stopped only after the device has passed its checks, so a refusal above leaves
  // them running.
  fw_stopServicesForFlash();
  std::fprintf(stderr, "\nWriting %lu bytes to %s.\n", static_cast<unsigned long>(length), kKernelDevice);
  std::uint32_t written = write_blocks(fd, info, kernel_data, length);
  bool ok = written == length;
  if (!ok) std::fprintf(stderr, "fail(image_length=%d, block_offset=%d).\n", static_cast<int>(length), static_cast<int>(written));
  // The trailer is written last and only after every block has read back correctly, so it
  // describes a complete kernel.
  ok = ok && write_trailer(fd, info, written);
  mtd_close(fd);
  return ok ? 0 : rc::kInvalidValue;
}

// calculate_checksum keeps a running sum between calls, so reset, add and result must come in this
// order with no other use in between. The expected value is read from uploadImage, which must be
// filled first.
bool kernel_checksum_matches(const unsigned char* kernel_data, std::uint32_t length) {
  calculate_checksum(kChecksumReset, nullptr, 0);
  calculate_checksum(kChecksumAdd, kernel_data, length);
  return calculate_checksum(kChecksumResult, nullptr, 0) == uploadImage.kernelChksum;
}

}  // namespace

int sa_checkFirmwareUpload(unsigned char* data, std::size_t length) {
  dbg_print(3, "headerlen = %X bytes\n", data[7]);
  dbg_print(3, "SOAP firmware upgrade checking ...\n");
  if (sa_checkImageHeader(data, length) != 0) {
    dbg_print(3, "%s(%d):Board ID not matched for firmware upgrade!!\n", "sa_setFirmware", __LINE__);
    return rc::kInvalidValue;
  }
  ImageInfo info{};
  ver_SetImageInfo(data, &info);
  // Added in 64 bits because the sizes come from the upload. With a header of 58, a rootfs of
  // 0xFFFFFFF0 and a kernel of 0x100, the sum is 0x10000012A; in 32 bits it would wrap to 0x12A
  // and could pass the length check below.
  std::uint64_t total = std::uint64_t{data[7]} + info.rootfsSize + info.kernerlSize;
  dbg_print(3, "Downloading firmware - %lX bytes\n", static_cast<unsigned long>(total));
  if (info.kernerlSize > kMaxUploadKernel) {
    dbg_print(3, "The kernel image is over 512Kbytes!!\n");
    return rc::kInvalidValue;
  }
  // The parts must lie inside what was uploaded.
  if (total > length) {
    dbg_print(3, "The image is shorter than its header says (%lu of %lu bytes)!!\n", static_cast<unsigned long>(length),
              static_cast<unsigned long>(total));
    return rc::kInvalidValue;
  }
  // Set before the checksum test, which reads it, and used again by write_kernel and
  // write_trailer. After a checksum error it holds the rejected image's values, so it counts only
  // when this function returns 0.
  uploadImage = info;
  // The rootfs comes first in the payload: with a header of 58 bytes and a rootfs of 4096, the
  // kernel starts at offset 4154.
  if (!kernel_checksum_matches(data + data[7] + info.rootfsSize, info.kernerlSize)) {
    dbg_print(3, "Kernel checksum error!!\n");
    return rc::kInvalidValue;
  }
  return 0;
}

int sa_setFirmware(const char* base64, std::size_t length) {
  dbg_print(3, "%s(%d);\n", "sa_setFirmware", __LINE__);
  // The nothrow form gives null instead of an exception, so lack of memory becomes a return code.
  // The buffer is freed on every return path.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kUploadBuffer]);
  if (!buffer) {
    dbg_print(3, "No memory buffer %d for using in %s\n", static_cast<int>(kUploadBuffer), "sa_setFirmware");
    return refuse(rc::kNoMemory);
  }
  std::size_t decoded = 0;
  bool fits = sa_base64_decode(buffer.get(), kUploadBuffer, &decoded, base64, length) == 0;
  dbg_print(3, "sa_base64_decode, len = %d\n", static_cast<int>(decoded));
  // The image is examined only if decoding succeeded; uploadImage is valid from here on.
  if (!fits || sa_checkFirmwareUpload(buffer.get(), decoded) != 0) return refuse(rc::kInvalidValue);
  dbg_print(3, "SOAP firmware upgrade pass!!\n");
  create_upgrade_file();
  // An image without a kernel part ends here, before any service is stopped or flash is touched.
  if (uploadImage.kernerlSize == 0) return rc::kInvalidValue;
  int result = write_kernel(buffer.get() + buffer[7] + uploadImage.rootfsSize);
  // The restart follows only a written kernel: after a failed write the
  // running system is the one that still works.
  if (result == 0) rebootRequiredByClient = 1;
  return result;
}
