/*
 * Checks WEP lengths, keys, passphrases and authentication types and writes them to NVRAM under
 * the key prefix of the radio. A passphrase becomes four keys in generateWepKeys, which picks one
 * of two derivations by the stored length code, so the length has to be set before the passphrase.
 * Keys sent directly and keys derived from a passphrase end up in the same four settings. The
 * paired public setters only bind a log name and a radio family to a shared helper.
 */
#include "wireless_security.h"

// libcrypto's own MD5 functions: plind links the static library, and these
// pull in only the digest (EVP would bring the provider machinery along).
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include <openssl/md5.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "common/strutil.h"
#include "api/vocabulary.h"
#include "wireless_keys.h"

using namespace wireless;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::size_t kKey64Bytes = 5;
constexpr std::size_t kKey128Bytes = 13;
constexpr std::size_t kDigestInput = 64;
constexpr std::size_t kWepPassphraseMax = 32;

// The WEP keys of one radio family.
struct WepFamily {
  const char* family;
  const char* gui_keys;  // the web interface's copy of the keys, or null
};
constexpr WepFamily kWep24 = {"wla", "gui_2g_wep_key"};
constexpr WepFamily kWep5 = {"wlg", nullptr};

// Writes two digits per byte, high half first, and a NUL, so out needs 2 * n + 1 characters: 11
// for a 64-bit key and 27 for a 128-bit one.
void write_hex(const unsigned char* bytes, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0x0f];
  }
  out[2 * n] = '\0';
}

void generate_64(const char* passphrase, WepKeys* keys) {
  unsigned char seed[4] = {0, 0, 0, 0};
  // Folds the passphrase into four bytes by XOR. "abcde" gives 04 62 63 64, since 'e' lands on 'a'
  // (0x61 ^ 0x65 = 0x04), and x starts as 0x64636204.
  for (std::size_t i = 0; passphrase[i] != '\0'; ++i) seed[i % 4] ^= static_cast<unsigned char>(passphrase[i]);
  std::uint32_t x = static_cast<std::uint32_t>(seed[0]) | static_cast<std::uint32_t>(seed[1]) << 8 |
                    static_cast<std::uint32_t>(seed[2]) << 16 | static_cast<std::uint32_t>(seed[3]) << 24;
  for (auto& key : keys->key) {
    unsigned char bytes[kKey64Bytes];
    for (auto& b : bytes) {
      // The sequence depends on unsigned arithmetic wrapping modulo 2^32. x runs on from one key
      // to the next instead of restarting, which is what makes the keys differ.
      x = x * 214013u + 2531011u;
      b = static_cast<unsigned char>((x >> 16) & 0xff);
    }
    write_hex(bytes, kKey64Bytes, key);
  }
}

void generate_128(const char* passphrase, WepKeys* keys) {
  unsigned char input[kDigestInput];
  std::size_t len = std::strlen(passphrase);
  // Repeats the passphrase until 64 bytes are filled: "abc" fits 21 times and one more 'a' ends
  // the block. The length must not be 0 here; generateWepKeys handles an empty passphrase before
  // the call.
  for (std::size_t i = 0; i < kDigestInput; ++i) input[i] = static_cast<unsigned char>(passphrase[i % len]);
  unsigned char digest[MD5_DIGEST_LENGTH];
  MD5_CTX ctx;
  // If the digest fails, all four keys are emptied, so the caller never gets a partly written set.
  if (MD5_Init(&ctx) != 1 || MD5_Update(&ctx, input, sizeof input) != 1 || MD5_Final(digest, &ctx) != 1) {
    *keys = WepKeys{};
    return;
  }
  // Takes the first 13 of the 16 digest bytes, which gives 26 digits.
  write_hex(digest, kKey128Bytes, keys->key[0]);
  for (int k = 1; k < 4; ++k) std::memcpy(keys->key[k], keys->key[0], kWepKeySize);
}

// Builds a numbered setting name, such as "gui_2g_wep_key3", in its own buffer. Passed as a
// temporary, the text lasts until the end of the full expression, so the pointer must not be kept
// longer.
class KeyIndexName {
 public:
  KeyIndexName(const char* prefix, int index) { std::snprintf(name_, sizeof name_, "%s%d", prefix, index); }
  operator const char*() const { return name_; }

 private:
  char name_[64];
};

KeyIndexName radio_key(const char* family, int index) { return KeyIndexName(RadioKey(family, "key"), index); }

int set_wep_key(const char* log_name, const WepFamily& wep, int index, const char* value) {
  dbg_print(3, "%s()\n", log_name);
  std::size_t len = std::strlen(value);
  // 10 characters stand for a 5-byte key and 26 for a 13-byte one.
  if ((len != 10 && len != 26) || index < 1 || index > 4) return rc::kInvalidValue;
  char key[kWepKeySize];
  copy_text(key, sizeof key, value);
  // Done before the comparison, so the stored key sent again in lower case counts as unchanged.
  strToUpper(key);
  KeyIndexName stored = radio_key(wep.family, index);
  // An unchanged key ends here, before the passphrase is cleared and the change is raised.
  if (is(stored, key)) return rc::kSuccess;
  set("wla_temp_passphrase", "");
  set(stored, key);
  if (wep.gui_keys != nullptr) set(KeyIndexName(wep.gui_keys, index), key);
  // Key 1 stays the default key, as after the other security setters.
  set(RadioKey(wep.family, "defaKey"), "0");
  raise_changed();
  return rc::kSuccess;
}

int set_wep_passphrase(const char* log_name, const char* family, const char* value) {
  dbg_print(3, "%s()\n", log_name);
  if (std::strlen(value) > kWepPassphraseMax) return rc::kInvalidValue;
  set("wla_temp_passphrase", value);
  char length[4];
  // Reads the code that sa_setWEPLength stored: "1" leads to 64-bit keys, anything else to 128-bit
  // ones.
  zeloNvramConfig_read(RadioKey(family, "wep_length"), length, sizeof length);
  WepKeys keys{};
  generateWepKeys(value, std::atoi(length), &keys);
  // The settings are numbered from 1 and the array from 0. An empty passphrase overwrites all four
  // keys with empty text.
  for (int k = 1; k <= 4; ++k) set(radio_key(family, k), keys.key[k - 1]);
  set(RadioKey(family, "defaKey"), "0");
  raise_changed();
  return rc::kSuccess;
}

// The words are tried in order and the first one found in the value wins; null means that none was
// found.
const char* auth_type_of(const char* value) {
  if (stristr(value, "Automatic")) return "automatic";
  if (stristr(value, "Open")) return "opensystem";
  if (stristr(value, "Shared")) return "sharedkey";
  return nullptr;
}

int set_wep_auth(const char* log_name, const char* family, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", log_name, value);
  // Checked before anything is written: a refused value changes nothing.
  const char* auth = auth_type_of(value);
  if (auth == nullptr) return rc::kInvalidValue;
  bool changed = false;
  // Moving a radio to WEP also resets its default key and temp mirrors and switches WPS off. A
  // radio already on WEP skips all of this.
  if (!is(RadioKey(family, "secu_type"), "WEP")) {
    set(RadioKey(family, "temp_secu_type"), "WEP");
    set(RadioKey(family, "secu_type"), "WEP");
    set(RadioKey(family, "defaKey"), "0");
    set(RadioKey(family, "temp_wep"), "1");
    set(RadioKey(family, "temp_psk"), "0");
    set(RadioKey(family, "wps_enable"), "0");
    changed = true;
  }
  RadioKey auth_key(family, "auth_type");
  if (!is(auth_key, auth)) {
    set(auth_key, auth);
    changed = true;
  }
  // One call covers both steps; nothing is raised if the radio was already on WEP with this type.
  if (changed) raise_changed();
  return rc::kSuccess;
}

}  // namespace

void generateWepKeys(const char* passphrase, int length_code, WepKeys* keys) {
  dbg_print(3, "%s()\n", "generateWepKeys");
  // Null and empty both give empty keys, which also keeps generate_128 from taking a remainder by
  // zero.
  if (passphrase == nullptr || passphrase[0] == '\0') {
    *keys = WepKeys{};
    return;
  }
  if (length_code == 1) generate_64(passphrase, keys);
  else generate_128(passphrase, keys);
}

int sa_setWEPLength(int band, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setWEPLength", value);
  // Matches the exact text only, and stores a code instead of the bit count.
  const char* code = std::strcmp(value, "64") == 0 ? "1" : std::strcmp(value, "128") == 0 ? "2" : nullptr;
  if (code == nullptr) return rc::kInvalidValue;
  set(band == 1 ? "wlg_wep_length" : "wla_wep_length", code);
  return rc::kSuccess;
}

int sa_setWEPKey(int index, const char* value) { return set_wep_key("sa_setWEPKey", kWep24, index, value); }
int sa_set5GWEPKey(int index, const char* value) { return set_wep_key("sa_set5GWEPKey", kWep5, index, value); }
int sa_setWEPPassphrase(const char* value) { return set_wep_passphrase("sa_setWEPPassphrase", "wla", value); }
int sa_set5GWEPPassphrase(const char* value) { return set_wep_passphrase("sa_set5GWEPPassphrase", "wlg", value); }
int sa_setWEPAuthType(const char* value) { return set_wep_auth("sa_setWEPAuthType", "wla", value); }
int sa_set5GWEPAuthType(const char* value) { return set_wep_auth("sa_set5GWEPAuthType", "wlg", value); }
