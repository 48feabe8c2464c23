#pragma once
// Argument extraction: the values of a request's SOAP body, found by the
// argument names of s_keyword in table order, without an XML parser.
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int kCmdEntries = 20;
inline constexpr std::size_t kCmdValueSize = 72;  // 71 bytes and the NUL
inline constexpr std::size_t kBlockSiteTextMax = 1024;
inline constexpr int kBlockSiteKeywordsMax = 128;
inline constexpr std::size_t kBlockSiteKeywordSize = 128;

struct CmdEntry {
  std::int32_t index;  // keyword id; 0 = unused
  char data[kCmdValueSize];
};
static_assert(sizeof(CmdEntry) == 76);

// The arguments of the current request.
extern CmdEntry cmd_data[kCmdEntries];
// The copy handed to the web server.
extern CmdEntry http_cmd_data[kCmdEntries];

// Fills cmd_data from the request. 0, or 605 (a value too long), 702 (no SOAP
// body, or a payload refused), 603, or the result of a special argument.
int sa_parseRcvCmd(const char* request, int request_len);

// The text of an argument element with its entities replaced; false as soon
// as more than max bytes result (out holds max + 1 bytes).
bool sa_unescapeValue(std::string_view value, std::size_t max, char* out);

// Stores the blocked-site keywords of "count@kw1@kw2..." in lower case,
// sorted, one per line. 0, or 702 when the list is too long.
int sa_setBlockName(const char* value, std::size_t length);
