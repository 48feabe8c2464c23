#pragma once
// Board data of the platform library.

inline constexpr int kBoardSerialSize = 32;

// Copies the board's serial number (at most 31 characters) into out, which
// holds kBoardSerialSize bytes. 0 on success; the text is empty when the
// board has none.
int bd_read_sn(char* out);
