#pragma once
// The configuration backup: the 131,072-byte configuration area behind a
// 24-byte header, enciphered with the backup cipher and sent as one line of
// Base64. Shared by the daemon and the operator's inspector tool, so both
// produce and accept exactly the same bytes.
//
//   offset  size     field
//   0       4        magic of the board model, big-endian
//   4       4        total length, header included (131,096), big-endian
//   8       2        zero
//   10      2        hd_cksum over the blob with this field zero, little-endian
//   12      4        format version (1), big-endian
//   16      8        zero
//   24      131,072  the configuration area, byte for byte
#include <cstddef>
#include <cstdint>

#include "backup_cipher.h"
#include "common/nvram_area.h"

namespace backup {

inline constexpr std::size_t kHeaderSize = 24;
inline constexpr std::size_t kAreaSize = nvarea::kAreaSize;  // 131,072
inline constexpr std::size_t kBlobSize = kHeaderSize + kAreaSize;  // 131,096
inline constexpr std::uint32_t kVersion = 1;
// Longest length field a restore accepts.
inline constexpr std::size_t kMaxLength = kHeaderSize + 0x24000;
// What a restore decodes into: room for a little more than a blob.
inline constexpr std::size_t kRestoreBufferSize = 131672;
inline constexpr std::size_t kTextLength = 4 * ((kBlobSize + 2) / 3);  // 174,796
inline constexpr std::size_t kTextSize = kTextLength + 1;

// Why a restore refuses a backup; found is the value that failed.
enum class Refusal { kNone, kBadMagic, kBadLength, kBadVersion, kBadChecksum };
struct CheckResult {
  Refusal refusal = Refusal::kNone;
  std::uint32_t found = 0;
  std::uint32_t expected = 0;
  bool ok() const { return refusal == Refusal::kNone; }
};

// Fills the header in front of the area at blob + kHeaderSize.
void seal_blob(std::uint8_t* blob, std::uint32_t magic);

// The four checks of a restore, over a deciphered buffer of which
// decoded_len bytes came from the backup.
CheckResult check_blob(const std::uint8_t* buffer, std::size_t decoded_len, std::uint32_t expected_magic);

// The backup text of an area: its length (kTextLength), or -1 when out
// (out_size bytes) can't hold it and its NUL.
long make_text(const std::uint8_t* area, std::uint32_t magic, const BackupKey& key, char* out,
               std::size_t out_size);

// Decodes and deciphers the text into buffer (kRestoreBufferSize bytes)
// and checks it. decoded_len receives the decoded byte count; a text that
// decodes to more than the buffer holds is a bad length.
CheckResult open_text(const char* text, std::size_t text_len, std::uint32_t expected_magic, const BackupKey& key,
                      std::uint8_t* buffer, std::size_t* decoded_len);

// A line that says why, e.g. "bad magic 0x1234 (expected 0x5678)".
void describe(const CheckResult& result, char* out, std::size_t size);

}  // namespace backup

// The backup magic of a board model name: the name in 16 zero-filled bytes,
// their four little-endian 32-bit words combined with exclusive-or.
std::uint32_t cfg_GetBackupMagic(const char* model_name);
