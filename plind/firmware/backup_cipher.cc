#include "backup_cipher.h"

// The DES block function of libcrypto's classic interface: present in every
// libcrypto, needs no cipher provider.
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstdio>
#include <cstring>

BackupKey backup_key_from_text(const char* text) {
  BackupKey key{};
  std::size_t len = text == nullptr ? 0 : std::strlen(text);
  std::memcpy(key.bytes, text, len < kBackupKeySize ? len : kBackupKeySize);
  return key;
}

void backup_des_key(const BackupKey& key, std::uint8_t (&des_key)[8]) {
  std::uint64_t bits = 0;  // the 56 key bits, first byte most significant
  for (std::uint8_t b : key.bytes) bits = (bits << 8) | b;
  for (int i = 0; i < 8; ++i) des_key[i] = static_cast<std::uint8_t>(((bits >> (49 - 7 * i)) & 0x7Fu) << 1);
}

namespace {

std::uint32_t load_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void store_le32(std::uint32_t v, std::uint8_t* p) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// One ECB block: the block's bytes as two little-endian words through
// DES_encrypt1, exactly as DES_ecb_encrypt does. DES_ecb_encrypt itself
// shares its object with code that would drag libcrypto's error and start-up
// machinery into plind's static link.
void des_ecb_block(std::uint8_t* block, DES_key_schedule* schedule, int enc) {
  DES_LONG words[2] = {load_le32(block), load_le32(block + 4)};
  DES_encrypt1(words, schedule, enc);
  store_le32(words[0], block);
  store_le32(words[1], block + 4);
  OPENSSL_cleanse(words, sizeof words);
}

}  // namespace

void backup_key_step(BackupKey& key) {
  unsigned carry = kBackupKeyStep;
  for (std::uint8_t& b : key.bytes) {
    unsigned sum = b + carry;
    b = static_cast<std::uint8_t>(sum);
    carry = sum >> 8;
    if (carry == 0) break;
  }
}

int cfg_DesBlockCipher(std::uint8_t* data, std::size_t len, const BackupKey& key, CipherDirection direction) {
  if (len % kDesBlockSize != 0) {
    std::fputs("can't do des encrypt, the length has to be the multiple of 8 bytes.\n", stderr);
    return -1;
  }
  BackupKey moving = key;
  int enc = direction == CipherDirection::kEncipher ? DES_ENCRYPT : DES_DECRYPT;
  for (std::size_t off = 0; off < len; off += kDesBlockSize) {
    backup_key_step(moving);
    std::uint8_t raw[8];
    backup_des_key(moving, raw);
    DES_cblock des_key;
    std::memcpy(des_key, raw, sizeof des_key);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&des_key, &schedule);
    des_ecb_block(data + off, &schedule, enc);
    OPENSSL_cleanse(&schedule, sizeof schedule);
  }
  OPENSSL_cleanse(&moving, sizeof moving);
  return 0;
}
