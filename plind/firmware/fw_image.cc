/*
 * Decides whether an image file belongs on this router. ver_ReadImgInfo reads the head of the
 * downloaded file, and ver_CheckImageHead tests its frame, board id and sizes and fills the shared
 * image. ver_CheckChecksum then sums the payload and sets imageHeaderLen, the offset from which
 * the flash writer later copies. sa_checkImageHeader runs the same header test but accepts only
 * the router's own board id, not the sibling boards. calculate_checksum keeps its sum between
 * calls, so reset, add and result must stay in that order and two sums must not mix.
 */
#include "fw_image.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/fw_upgrade.h"
#include "common/nvram.h"
#include "common/router_root.h"
#include "frame/log.h"
#include "fw_transfer.h"

namespace {

constexpr std::size_t kBoardIdAt = 40;
// Exclusive, so 99 is the longest header. This also keeps the length within one byte, on which
// ver_CheckImageHead relies.
constexpr std::size_t kHeaderLimit = 100;
constexpr std::size_t kHeaderChecksumAt = 36;
constexpr const char* kMagic = "*#$^";

struct BoardFamily {
  std::string_view router;
  std::string_view image_contains;
};
// Routers that take images of a sibling board id.
constexpr BoardFamily kFamilies[] = {
    {"K40P118T20_VELTRIX", "K40P118"},
    {"K40P118T30_VELTRIX", "K40P118"},
    {"K40P118T77_VELTRIX", "K40P118"},
    {"K40P118T78_VELTRIX", "K40P118"},
};
constexpr std::string_view kPredecessorRouter = "K40P221T70_VELTRIX";
constexpr std::string_view kPredecessorImage = "K40P221T00_VELTRIX";

// The image's board id: from offset 40 to its NUL, inside the header.
std::string_view board_id_of(const unsigned char* header, std::size_t header_len) {
  // A header that ends at or before the id gives an empty id, which board_accepted refuses.
  if (header_len <= kBoardIdAt) return {};
  const char* id = reinterpret_cast<const char*>(header) + kBoardIdAt;
  std::size_t max = header_len - kBoardIdAt;
  // The search for the NUL is bounded, so an id without one ends with the header.
  return std::string_view(id, strnlen(id, max));
}

bool family_accepts(std::string_view router, std::string_view image_id) {
  // Works in one direction only: the T70 router takes the T00 image, but a T00 router gets no such
  // exception here.
  if (router == kPredecessorRouter && image_id == kPredecessorImage) return true;
  // The image id only has to contain the family text, so a K40P118T20_VELTRIX router takes an id
  // with K40P118 anywhere in it.
  for (const auto& f : kFamilies)
    if (router == f.router && image_id.find(f.image_contains) != std::string_view::npos) return true;
  return false;
}

bool board_accepted(std::string_view image_id, bool family) {
  std::string_view router(zeloNvramConfig_get("board_id"));
  // Without this test an empty id would equal an empty board_id setting.
  if (image_id.empty()) return false;
  return image_id == router || (family && family_accepts(router, image_id));
}

// Magic, length and header checksum; the header length, or -1.
int check_header_frame(unsigned char* header, std::size_t size) {
  // strcmp wants a NUL right after the four magic characters. That byte, at offset 4, is the top
  // byte of the big-endian header length, which is 0 for every length below the limit. The size
  // test covers the checksum field at 36 to 39 as well.
  if (size < kBoardIdAt || std::strcmp(reinterpret_cast<const char*>(header), kMagic) != 0) {
    dbg_print(3, "Not Orlin image ... reject!!!\n");
    return -1;
  }
  std::uint32_t header_len = be32(header + 4);
  std::uint32_t stored = be32(header + kHeaderChecksumAt);
  // The header is summed with its own checksum field as zero, so the stored value is taken out
  // first. This changes the caller's buffer, which is why the header is not const.
  std::memset(header + kHeaderChecksumAt, 0, 4);
  // Has to precede the sum, which reads header_len bytes from the buffer.
  if (header_len >= kHeaderLimit || header_len > size) return -1;
  calculate_checksum(kChecksumReset, nullptr, 0);
  calculate_checksum(kChecksumAdd, header, header_len);
  if (calculate_checksum(kChecksumResult, nullptr, 0) != stored) {
    dbg_print(3, "Header checksum error!!!\n");
    return -1;
  }
  return static_cast<int>(header_len);
}

int check_header(unsigned char* header, std::size_t size, bool family) {
  int header_len = check_header_frame(header, size);
  if (header_len < 0) return -1;
  return board_accepted(board_id_of(header, static_cast<std::size_t>(header_len)), family) ? 0 : -1;
}

// Checksum of count bytes from the file's position, in pieces; false when
// the file ends early.
bool payload_checksum(std::FILE* f, std::uint64_t count, std::uint32_t* sum) {
  static unsigned char piece[kChecksumPiece];
  calculate_checksum(kChecksumReset, nullptr, 0);
  while (count > 0) {
    std::size_t want = count < kChecksumPiece ? static_cast<std::size_t>(count) : kChecksumPiece;
    std::size_t got = std::fread(piece, 1, want, f);
    calculate_checksum(kChecksumAdd, piece, got);
    // Leaves *sum untouched, so for a file that ends early ver_CheckChecksum logs its initial 0.
    if (got < want) return false;
    count -= got;
  }
  *sum = calculate_checksum(kChecksumResult, nullptr, 0);
  return true;
}

int ver_CheckChecksum(std::FILE* f, int payload_at) {
  if (payload_at == 0) return kImageRejected;
  // Widened before the addition, as two 32-bit sizes could wrap around.
  std::uint64_t size = static_cast<std::uint64_t>(image.kernerlSize) + image.rootfsSize;
  dbg_print(3, "[upnp_sa] ver_CheckChecksum(): imageSize = %lu\n", static_cast<unsigned long>(size));
  std::uint32_t sum = 0;
  bool whole = std::fseek(f, payload_at, SEEK_SET) == 0 && payload_checksum(f, size, &sum);
  if (whole && sum == image.chksum) {
    dbg_print(3, "[upnp_sa] Image checksum OK (0x%lX)!\n", static_cast<unsigned long>(sum));
    imageHeaderLen = payload_at;
    return kImageVerified;
  }
  dbg_print(3, "[upnp_sa] Checksum error!\n");
  dbg_print(3, "[upnp_sa] File checksum = 0x%08X\n", image.chksum);
  dbg_print(3, "[upnp_sa] Calc checksum = 0x%08X\n", sum);
  // Drops the offset of an earlier image, so it cannot be taken for this one's.
  imageHeaderLen = 0;
  return kImageRejected;
}

// The sizes of the header against the limits and the announced size.
bool sizes_fit(const unsigned char* head, int payload_at) {
  std::uint32_t kernel = be32(head + 24), rootfs = be32(head + 28);
  // Header, kernel and rootfs together, in 64 bits for the same reason as in ver_CheckChecksum.
  std::uint64_t total = static_cast<std::uint64_t>(kernel) + static_cast<std::uint32_t>(payload_at) + rootfs;
  dbg_print(3, "[upnp_sa] Downloading firmware - %lX bytes\n", static_cast<unsigned long>(total));
  if (kernel > kMaxPartSize) {
    dbg_print(3, "[upnp_sa] The kernel image is over %u bytes !!\n", kMaxPartSize);
    return false;
  }
  if (rootfs > kMaxPartSize) {
    dbg_print(3, "[upnp_sa] The rootfs image is over %u bytes!!\n", kMaxPartSize);
    return false;
  }
  // The sum of all parts has to stay within the limit for a single part as well. A file smaller
  // than announced passes; only a larger one is refused.
  if (total > kMaxPartSize || total > gFwVerionInfo.filesize) {
    dbg_print(3, "[upnp_sa] The image is wrong, gFwVerionInfo.fileSize = %d, gotSize = %d!!\n",
              static_cast<int>(gFwVerionInfo.filesize), static_cast<int>(total));
    imageHeaderLen = 0;
    return false;
  }
  return true;
}

}  // namespace

// Reads the most significant byte first: 00 00 01 02 gives 258. The caller must make sure of four
// readable bytes.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int ver_CheckImageHeader(unsigned char* header, std::size_t size) { return check_header(header, size, true); }
int sa_checkImageHeader(unsigned char* header, std::size_t size) { return check_header(header, size, false); }

// Reads up to offset 35 without a check of its own, so the header must have been tested before.
void ver_SetImageInfo(const unsigned char* header, ImageInfo* info) {
  info->kernelChksum = be32(header + 16);
  info->rootfsChksum = be32(header + 20);
  info->kernerlSize = be32(header + 24);
  info->rootfsSize = be32(header + 28);
  info->chksum = be32(header + 32);
  dbg_print(3, "image.chksum = %X\n", info->chksum);
  dbg_print(3, "image.kernelChksum = %X\n", info->kernelChksum);
  dbg_print(3, "image.rootfsChksum = %X\n", info->rootfsChksum);
  dbg_print(3, "image.kernerlSize = %X\n", info->kernerlSize);
  dbg_print(3, "image.rootfsSize = %X\n", info->rootfsSize);
}

int ver_CheckImageHead(unsigned char* head, std::size_t n, int* payload_at) {
  dbg_print(3, "[upnp_sa] ver_ReadImgInfo()\n");
  *payload_at = head[7];
  dbg_print(3, "[upnp_sa] checking ...\n");
  if (ver_CheckImageHeader(head, n) != 0) {
    dbg_print(3, "[upnp_sa] Board ID not matched\n");
    return kImageRejected;
  }
  // The offset came from head[7], the low byte of the header length; the header check has just
  // shown that the length is below 100, so that byte is the whole value.
  if (!sizes_fit(head, *payload_at)) return kImageRejected;
  gFtpcGetImgStatus = kImageVerified;
  ver_SetImageInfo(head, &image);
  // 0 means only that the head is in order; the payload's checksum is still to be tested by the
  // caller.
  return 0;
}

int ver_ReadImgInfo() {
  static unsigned char head[kImageHeadRead];
  // The buffer is static and would otherwise keep bytes of the previous file behind a shorter one.
  std::memset(head, 0, sizeof head);
  router::Path path(kImageFile);
  std::FILE* f = path.ok() ? std::fopen(path, "rbe") : nullptr;
  std::size_t n = f ? std::fread(head, 1, sizeof head, f) : 0;
  // Covers a file that cannot be opened and an empty one alike.
  if (n == 0) {
    if (f) std::fclose(f);
    dbg_print(3, "[upnp_sa] fread() error for get %s!!\n", kImageFile);
    return kImageMissing;
  }
  int payload_at = 0;
  int status = ver_CheckImageHead(head, n, &payload_at);
  // Runs only for an accepted head, because it depends on the sizes and the checksum that were
  // stored in image.
  if (status == 0) status = ver_CheckChecksum(f, payload_at);
  std::fclose(f);
  return status;
}
