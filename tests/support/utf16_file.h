#pragma once
// Files as the update server publishes them: UTF-16LE with a byte-order
// mark and CR LF line ends (the version files and the string table).
#include <string>

inline std::string utf16_version_file(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (char c : text) {
    if (c == '\n') out += std::string("\r\0", 2);
    out += c;
    out += '\0';
  }
  return out;
}
