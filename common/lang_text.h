#pragma once
// Text helpers for the files the update server publishes: they are UTF-16
// with a byte-order mark, and their values come padded with blanks.
#include <cstddef>

// Turns a UTF-16 text that starts with a byte-order mark (first byte 0xFE or
// 0xFF) into 8-bit text: from index 2 up to index in_len - 2, at most
// out_size - 1 input bytes are looked at and every byte that is neither 0
// nor '\r' is copied. Returns the number of bytes copied plus 1, or 0 (out
// untouched) when out_size is 0, in_len <= 1, a pointer is null or there is
// no byte-order mark.
int unicode_file_to_ascii_str(char* out, std::size_t out_size, const unsigned char* in, std::size_t in_len);

// Removes spaces, line feeds and carriage returns at both ends of text (of
// the given length) and moves what is left to the front. 0, or -1 for a
// null text or a length of 0.
int trimstr(char* text, std::size_t length);
