#pragma once
// The cipher of the configuration backup: single DES, block by block, with
// a key that moves on before every block. The key material is the 7-byte
// backup key; before each block (the first included) its bytes, read as a
// little-endian number, grow by 8. The 56 key bits are then spread over the
// 8 DES key bytes, 7 bits each from the most significant, the lowest bit of
// each key byte 0 (the bit the DES key schedule ignores).
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kBackupKeySize = 7;
inline constexpr std::size_t kDesBlockSize = 8;
inline constexpr std::uint32_t kBackupKeyStep = 8;

struct BackupKey {
  std::uint8_t bytes[kBackupKeySize];
};

// The key from its text: the first 7 characters, a shorter text padded with
// zero bytes.
BackupKey backup_key_from_text(const char* text);

// The 8 DES key bytes of the key material as it stands.
void backup_des_key(const BackupKey& key, std::uint8_t (&des_key)[8]);

// Moves the key material on by one block.
void backup_key_step(BackupKey& key);

enum class CipherDirection { kEncipher, kDecipher };

// Enciphers or deciphers len bytes in place. 0, or -1 when len is not a
// multiple of 8 (the data stays unchanged and a message goes to standard
// error).
int cfg_DesBlockCipher(std::uint8_t* data, std::size_t len, const BackupKey& key, CipherDirection direction);
