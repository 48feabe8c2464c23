// A configuration backup as a client uploads it for a restore: the Base64
// text, deciphered and checked; and the checks of a deciphered blob on its
// own, which a fuzzer could not reach through the cipher.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "firmware/backup_cipher.h"
#include "firmware/backup_format.h"
#include "fuzz_router.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::vector<std::uint8_t> buffer(backup::kRestoreBufferSize);
  const std::uint32_t magic = cfg_GetBackupMagic("ZK480");
  const BackupKey key = backup_key_from_text("k3y-f0r");
  std::size_t decoded = 0;
  char why[128];
  backup::CheckResult opened =
      backup::open_text(reinterpret_cast<const char*>(data), size, magic, key, buffer.data(), &decoded);
  backup::describe(opened, why, sizeof why);

  std::size_t len = std::min(size, buffer.size());
  std::memcpy(buffer.data(), data, len);
  backup::CheckResult checked = backup::check_blob(buffer.data(), len, magic);
  backup::describe(checked, why, sizeof why);
  return 0;
}
