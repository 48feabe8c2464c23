#pragma once
// Firmware image header and its checks. All numbers are big-endian:
//
//   offset size  field
//   0      4     magic "*#$^"
//   4      4     header length, below 100; byte 7 is where the payload begins
//   8      8     not examined
//   16     4     kernel checksum           20  4  rootfs checksum
//   24     4     kernel length             28  4  rootfs length
//   32     4     image checksum over the payload (rootfs, then kernel)
//   36     4     header checksum over the header with these bytes as zero
//   40     ...   board id, NUL-terminated, inside the header
//
// Checksums are calculate_checksum's (common/fw_upgrade.h).
#include <cstddef>
#include <cstdint>

#include "fw_state.h"

inline constexpr std::size_t kImageHeadRead = 18432;
inline constexpr std::uint32_t kMaxPartSize = 0x6000000;
inline constexpr std::size_t kChecksumPiece = 0x20000;

// The header checks of a downloaded image (board-id families accepted) and
// of an uploaded one (only the router's own "board_id"): 0 accepted, -1
// rejected. Both zero the header-checksum field of the given buffer, which
// holds size bytes.
int ver_CheckImageHeader(unsigned char* header, std::size_t size);
int sa_checkImageHeader(unsigned char* header, std::size_t size);

// The header values of a buffer into info (logged).
void ver_SetImageInfo(const unsigned char* header, ImageInfo* info);

// The checks of a downloaded image's first n bytes (head holds at least 8):
// header, board id and sizes. 0 with the header's values in image and the
// payload's offset in payload_at, or 22 (rejected).
int ver_CheckImageHead(unsigned char* head, std::size_t n, int* payload_at);

// The image branch of the completion step for "/tmp/image.chk": 21, 22 or
// 23; sets imageHeaderLen.
int ver_ReadImgInfo();

std::uint32_t be32(const unsigned char* p);
