/*
 * Turns a configuration area into backup text and back. Going out, the area is copied behind a
 * header, sealed with a checksum, enciphered and encoded; coming in, the text is decoded,
 * deciphered and then checked, so the checksum covers the plain bytes. Both ways need the same key
 * and the same magic, which the caller passes in. A refused backup comes back as a reason with the
 * failing value, which can be put into words for a message.
 */
#include "backup_format.h"

#include <cstdio>
#include <cstring>

#include "base64.h"
#include "common/hd_cksum.h"

namespace backup {
namespace {

constexpr std::size_t kChecksumOffset = 10;

std::uint32_t load_be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void store_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

void seal_blob(std::uint8_t* blob, std::uint32_t magic) {
  std::memset(blob, 0, kHeaderSize);
  store_be32(blob, magic);
  store_be32(blob + 4, static_cast<std::uint32_t>(kBlobSize));
  store_be32(blob + 12, kVersion);
  // The sum comes last, once the other fields are filled and while its own two bytes are still
  // zero from the memset.
  std::uint16_t sum = hd_cksum(blob, kBlobSize);
  blob[kChecksumOffset] = static_cast<std::uint8_t>(sum);
  blob[kChecksumOffset + 1] = static_cast<std::uint8_t>(sum >> 8);
}

// The buffer must have at least 24 readable bytes even when decoded_len is smaller, as the magic
// is read before any length test.
CheckResult check_blob(const std::uint8_t* buffer, std::size_t decoded_len, std::uint32_t expected_magic) {
  std::uint32_t magic = load_be32(buffer);
  if (magic != expected_magic) return {Refusal::kBadMagic, magic, expected_magic};
  std::uint32_t length = load_be32(buffer + 4);
  // Bounding the length by decoded_len keeps the checksum below from running over bytes that
  // didn't come from the backup.
  if (length < kHeaderSize || length > kMaxLength || length > decoded_len) return {Refusal::kBadLength, length, 0};
  std::uint32_t version = load_be32(buffer + 12);
  if (version != kVersion) return {Refusal::kBadVersion, version, kVersion};
  // Only a whole area can be restored: a shorter blob would leave part of
  // the area to whatever followed it in the buffer.
  if (length < kBlobSize) return {Refusal::kBadLength, length, 0};
  // The stored checksum is part of the sum here, and an intact blob is expected to add up to 0.
  if (hd_cksum(buffer, length) != 0) return {Refusal::kBadChecksum, 0, 0};
  return {};
}

long make_text(const std::uint8_t* area, std::uint32_t magic, const BackupKey& key, char* out,
               std::size_t out_size) {
  // Static, so 131,096 bytes stay off the stack; in return, two calls must not overlap.
  static std::uint8_t blob[kBlobSize];
  std::memcpy(blob + kHeaderSize, area, kAreaSize);
  seal_blob(blob, magic);
  cfg_DesBlockCipher(blob, kBlobSize, key, CipherDirection::kEncipher);
  std::size_t len = 0;
  int rc = cfg_Base64Encode(blob, kBlobSize, out, out_size, &len);
  std::memset(blob, 0, sizeof blob);
  // The encoder is content with exactly 174,796 bytes and then leaves out the NUL, so a full
  // buffer is refused here as well.
  if (rc != 0 || len >= out_size) return -1;
  return static_cast<long>(len);
}

CheckResult open_text(const char* text, std::size_t text_len, std::uint32_t expected_magic, const BackupKey& key,
                      std::uint8_t* buffer, std::size_t* decoded_len) {
  std::memset(buffer, 0, kRestoreBufferSize);
  bool overflow = sa_base64_decode(buffer, kRestoreBufferSize, decoded_len, text, text_len) != 0;
  // The whole buffer is deciphered because its size is a multiple of 8 (16,459 blocks), which the
  // decoded count need not be. Bytes past the decoded data become noise that the length check
  // keeps out.
  cfg_DesBlockCipher(buffer, kRestoreBufferSize, key, CipherDirection::kDecipher);
  CheckResult result = check_blob(buffer, *decoded_len, expected_magic);
  // More data than the buffer holds: the length can't be trusted, whatever
  // the header says (the magic is still told first).
  if (overflow && result.refusal != Refusal::kBadMagic) return {Refusal::kBadLength, load_be32(buffer + 4), 0};
  return result;
}

void describe(const CheckResult& r, char* out, std::size_t size) {
  switch (r.refusal) {
    case Refusal::kNone:
      std::snprintf(out, size, "checksum OK");
      break;
    case Refusal::kBadMagic:
      std::snprintf(out, size, "bad magic 0x%x (expected 0x%x)", r.found, r.expected);
      break;
    case Refusal::kBadLength:
      std::snprintf(out, size, "bad length 0x%x", r.found);
      break;
    case Refusal::kBadVersion:
      std::snprintf(out, size, "bad version 0x%x", r.found);
      break;
    case Refusal::kBadChecksum:
      std::snprintf(out, size, "bad checksum");
      break;
  }
}

}  // namespace backup

std::uint32_t cfg_GetBackupMagic(const char* model_name) {
  std::uint8_t name[16] = {};
  std::size_t len = model_name == nullptr ? 0 : std::strlen(model_name);
  std::memcpy(name, model_name, len < sizeof name ? len : sizeof name);
  std::uint32_t magic = 0;
  // "AB" gives 0x4241, as the other three words are zero. Equal words cancel out: "ABCDABCD" gives
  // 0. Characters after the 16th don't count.
  for (int w = 0; w < 4; ++w)
    magic ^= static_cast<std::uint32_t>(name[4 * w]) | (static_cast<std::uint32_t>(name[4 * w + 1]) << 8) |
             (static_cast<std::uint32_t>(name[4 * w + 2]) << 16) | (static_cast<std::uint32_t>(name[4 * w + 3]) << 24);
  return magic;
}
