#pragma once
// Base64 of the payload arguments (standard alphabet, "=" padding): the
// backup text the daemon sends, the configuration file and firmware image
// it receives. Both directions stay inside the buffers they are given.
#include <cstddef>
#include <cstdint>

// Encodes len bytes into out. out_len receives the encoded length (four
// characters per started 3-byte group) even when out is too small; then
// nothing is written and 1 is returned. Otherwise 0; the text is
// NUL-terminated when there is room for the NUL.
int cfg_Base64Encode(const std::uint8_t* data, std::size_t len, char* out, std::size_t out_size,
                     std::size_t* out_len);

// Decodes the text (text_len characters, or up to its NUL) into out.
// Characters outside the alphabet are skipped, so line breaks do no harm;
// an "=" ends the data (one byte for two characters before it, two for
// three), and so does a second "=" or the first non-alphabet character after
// an "=". out_len receives the byte count; a NUL follows the bytes when
// there is room. Returns 0, or -1 when the data would not fit out_cap bytes
// (out then holds the first out_cap bytes).
int sa_base64_decode(std::uint8_t* out, std::size_t out_cap, std::size_t* out_len, const char* text,
                     std::size_t text_len);
