#include "password_digest.h"

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <cstring>

namespace {

const EVP_MD* sha256() {
#if OPENSSL_VERSION_NUMBER < 0x10100000L
  static bool loaded = false;
  if (!loaded) {
    OpenSSL_add_all_digests();
    loaded = true;
  }
#endif
  return EVP_get_digestbyname("SHA256");
}

}  // namespace

void sa_passwordDigest(std::string_view text, char (&out)[kDigestTextSize]) {
  out[0] = '\0';
  if (text.empty()) return;
  const EVP_MD* md = sha256();
  if (md == nullptr) return;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_len = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &digest_len, md, nullptr) != 1 || digest_len != 32) return;
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned int i = 0; i < digest_len; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  out[2 * digest_len] = '\0';
}

bool sa_digestMatches(std::string_view text, const char* stored_digest) {
  if (stored_digest == nullptr || stored_digest[0] == '\0') return false;
  char digest[kDigestTextSize];
  sa_passwordDigest(text, digest);
  return digest[0] != '\0' && std::strcmp(digest, stored_digest) == 0;
}
