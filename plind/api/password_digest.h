#pragma once
// The admin-password digest: SHA-256 as 64 lower-case hexadecimal digits.
#include <cstddef>
#include <string_view>

inline constexpr std::size_t kDigestTextSize = 65;  // 64 digits and the NUL

// Digest of the text's bytes; an empty text (or a failing crypto library)
// gives the empty text.
void sa_passwordDigest(std::string_view text, char (&out)[kDigestTextSize]);

// True when text's digest equals the stored digest. An empty stored digest
// never matches, so a missing key can't be satisfied by an empty password.
bool sa_digestMatches(std::string_view text, const char* stored_digest);
