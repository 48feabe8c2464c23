#include "password_digest.h"

// libcrypto's own SHA-256 functions, not the EVP interface: plind links
// the static library, and these pull in only the digest itself (EVP would
// bring the whole provider machinery along).
#define OPENSSL_SUPPRESS_DEPRECATED 1
#include <openssl/sha.h>

#include <cstring>

void sa_passwordDigest(std::string_view text, char (&out)[kDigestTextSize]) {
  out[0] = '\0';
  if (text.empty()) return;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256_CTX ctx;
  bool ok = SHA256_Init(&ctx) == 1 && SHA256_Update(&ctx, text.data(), text.size()) == 1 &&
            SHA256_Final(digest, &ctx) == 1;
  if (!ok) return;
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < sizeof digest; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  out[2 * sizeof digest] = '\0';
}

bool sa_digestMatches(std::string_view text, const char* stored_digest) {
  if (stored_digest == nullptr || stored_digest[0] == '\0') return false;
  char digest[kDigestTextSize];
  sa_passwordDigest(text, digest);
  return digest[0] != '\0' && std::strcmp(digest, stored_digest) == 0;
}
