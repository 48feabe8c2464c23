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
    DES_cblock in;
    DES_cblock out;
    std::memcpy(in, data + off, kDesBlockSize);
    DES_ecb_encrypt(&in, &out, &schedule, enc);
    std::memcpy(data + off, out, kDesBlockSize);
    OPENSSL_cleanse(&schedule, sizeof schedule);
  }
  OPENSSL_cleanse(&moving, sizeof moving);
  return 0;
}
