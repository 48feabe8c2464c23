#pragma once
// The Base64 decoder of the payload arguments (an uploaded image, a
// configuration backup).
//
// Characters of the standard alphabet are taken in groups of four; any
// other character is skipped, so line breaks and blanks in the value do no
// harm. An "=" ends the data (a group of two characters gives one byte, of
// three two bytes); decoding stops at the end of the text, at a second "="
// or at the first character outside the alphabet after an "=".
#include <cstddef>

// Decodes the text of text_len characters into out, which holds out_cap
// bytes; the decoded bytes are followed by a NUL. Their count goes to
// *out_len. 0, or -1 when they and the NUL do not fit (out then holds what
// fitted).
int sa_base64_decode(unsigned char* out, std::size_t* out_len, const char* text, std::size_t text_len,
                     std::size_t out_cap);
