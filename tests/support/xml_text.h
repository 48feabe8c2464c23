#pragma once
// Argument values as a SOAP client sends them: the XML specials written as
// entities, everything else as it stands.
#include <string>
#include <string_view>

inline std::string xml_escape(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}
