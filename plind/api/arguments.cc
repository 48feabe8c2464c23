/*
 * Turns the XML body of a management request into the cmd_data table, one entry per argument
 * found. sa_parseRcvCmd walks the keyword table, not the request, so entries follow keyword order.
 * Ordinary values are decoded by sa_unescapeValue and stored; backup, firmware, block list, device
 * MAC and Action values are handled on the spot and end the scan with their own result. The table
 * is shared and cleared for each new body, so it has to be used before the next request is parsed.
 */
#include "arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "api_hooks.h"
#include "common/nvram.h"
#include "frame/log.h"
#include "vocabulary.h"

CmdEntry cmd_data[kCmdEntries];
CmdEntry http_cmd_data[kCmdEntries];

namespace {

constexpr std::size_t kPatternSize = 160;
constexpr std::size_t kLoggedRequestBytes = 49;
constexpr std::size_t kDutMacCompare = 31;
constexpr std::size_t kActionDigits = 63;

struct Unescape {
  std::string_view entity;
  char c;
};
constexpr std::array<Unescape, 8> kEntities{{{"&amp;", '&'},
                                            {"&lt;", '<'},
                                            {"&gt;", '>'},
                                            {"&quot;", '"'},
                                            {"&apos;", '\''},
                                            {"&#9;", '\t'},
                                            {"&#10;", '\n'},
                                            {"&#13;", '\r'}}};

// The last occurrence of pattern in text, or null.
const char* last_occurrence(const char* text, const char* pattern) {
  const char* last = nullptr;
  for (const char* p = std::strstr(text, pattern); p != nullptr; p = std::strstr(p + 1, pattern)) last = p;
  return last;
}

bool is_name(const KeywordEntry& k, std::string_view name) { return name == k.name; }

// Compares case and all; only the router's own br-lan_mac or the all-zero address is accepted.
int dut_mac_check(std::string_view value) {
  char mac[kDutMacCompare + 1];
  std::size_t n = std::min(value.size(), kDutMacCompare);
  std::memcpy(mac, value.data(), n);
  mac[n] = '\0';
  if (std::strcmp(mac, "00:00:00:00:00:00") == 0 || std::strcmp(mac, zeloNvramConfig_get("br-lan_mac")) == 0)
    return rc::kSuccess;
  return rc::kUnknownArgument;
}

int speed_test_action(std::string_view value) {
  if (auto clear = sa_apiHooks().speedtest_clear_error) clear();
  char digits[kActionDigits + 1];
  std::size_t n = std::min(value.size(), kActionDigits);
  std::memcpy(digits, value.data(), n);
  digits[n] = '\0';
  // The number itself becomes the result of sa_parseRcvCmd, so an Action of "3" returns 3 and text
  // without a number returns 0.
  return std::atoi(digits);
}

// Signed byte order, as the stored lists have always been sorted.
bool signed_less(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto ca = static_cast<signed char>(*a);
    auto cb = static_cast<signed char>(*b);
    if (ca != cb) return ca < cb;
    if (ca == 0) return false;
  }
}

}  // namespace

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded further. An unknown
// entity is copied as it stands. out needs max + 1 bytes.
bool sa_unescapeValue(std::string_view value, std::size_t max, char* out) {
  std::size_t len = 0;
  for (std::size_t i = 0; i < value.size();) {
    char c = value[i];
    std::size_t step = 1;
    if (c == '&') {
      for (const auto& e : kEntities)
        if (value.substr(i).starts_with(e.entity)) {
          c = e.c;
          step = e.entity.size();
          break;
        }
    }
    // The limit counts decoded characters: with max 3, "a&lt;b" fits as "a<b". On false, out has
    // no closing NUL, so the caller must not read it as text.
    if (len == max) return false;
    out[len++] = c;
    i += step;
  }
  out[len] = '\0';
  return true;
}

// Takes a number, '@' and keywords separated by '@', and stores them in lower case, sorted, one
// per line: "2@News@Ads" becomes "ads", a newline and "news". The number is not compared with the
// keywords found. Without a leading digit or an '@', the stored list is left alone and the result
// is still success.
int sa_setBlockName(const char* value, std::size_t length) {
  dbg_print(3, "%s(%d);\n", "sa_setBlockName", __LINE__);
  if (length == 0 || !std::isdigit(static_cast<unsigned char>(value[0]))) return rc::kSuccess;
  std::string_view all(value, length);
  std::size_t at = all.find('@');
  if (at == std::string_view::npos) return rc::kSuccess;
  std::string_view text = all.substr(at + 1);
  if (text.size() >= kBlockSiteTextMax) return rc::kInvalidValue;
  char lower[kBlockSiteTextMax];
  for (std::size_t i = 0; i < text.size(); ++i)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  lower[text.size()] = '\0';
  char result[kBlockSiteTextMax];
  if (std::strchr(lower, '@') == nullptr) {
    std::memcpy(result, lower, text.size() + 1);
  } else {
    // Static rows make this function unfit for concurrent calls. Keywords past
    // kBlockSiteKeywordsMax are dropped, and long ones are cut to the row size.
    static char rows[kBlockSiteKeywordsMax][kBlockSiteKeywordSize];
    const char* order[kBlockSiteKeywordsMax];
    int count = 0;
    for (const char* p = lower; count < kBlockSiteKeywordsMax; ++count) {
      std::size_t len = std::strcspn(p, "@");
      std::size_t keep = std::min(len, kBlockSiteKeywordSize - 1);
      std::memcpy(rows[count], p, keep);
      rows[count][keep] = '\0';
      order[count] = rows[count];
      if (p[len] == '\0') {
        // The break skips the loop's own increment, so the last keyword is counted here.
        ++count;
        break;
      }
      p += len + 1;
    }
    std::sort(order, order + count, signed_less);
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
      std::size_t len = std::strlen(order[i]);
      std::memcpy(result + used, order[i], len);
      used += len;
      // Each newline takes the place of one '@', so the joined text is never longer than the input
      // and fits result.
      if (i + 1 < count) result[used++] = '\n';
    }
    result[used] = '\0';
  }
  zeloNvramConfig_set("bs_keywords_temp", result);
  zeloNvramConfig_set("bs_keywords", result);
  return rc::kSuccess;
}

int sa_parseRcvCmd(const char* request, int request_len) {
  dbg_print(2, "%s()\n", "sa_parseRcvCmd");
  // The request line only: a header right after it may carry the session cookie.
  char head[kLoggedRequestBytes + 1];
  std::size_t head_len = std::min(static_cast<std::size_t>(std::max(request_len, 0)), kLoggedRequestBytes);
  head_len = std::min(head_len, std::strcspn(request, "\r\n"));
  std::memcpy(head, request, head_len);
  head[head_len] = '\0';
  dbg_print(2, "Data is = %s\n", head);

  const char* body = std::strstr(request, ":Body>");
  if (body == nullptr) return rc::kInvalidValue;
  body += std::strlen(":Body>");
  std::memset(cmd_data, 0, sizeof cmd_data);

  int entry = 0;
  char start_pattern[kPatternSize];
  char end_pattern[kPatternSize];
  for (std::size_t k = 0; k < kKeywordScanLimit; ++k) {
    const KeywordEntry& kw = s_keyword[k];
    if (is_name(kw, "END_OF_FILE")) break;
    // The opening pattern leaves out '>' so that an element with attributes, such as xsi:type, is
    // found too; the value starts after the next '>'.
    std::snprintf(start_pattern, sizeof start_pattern, "<%s", kw.name);
    std::snprintf(end_pattern, sizeof end_pattern, "</%s>", kw.name);
    const char* start = std::strstr(body, start_pattern);
    if (start == nullptr) continue;
    const char* value_start = std::strchr(start + std::strlen(start_pattern), '>');
    bool payload = is_name(kw, "NewConfigFile") || is_name(kw, "NewFirmware");
    const char* value_end = nullptr;
    if (value_start != nullptr) {
      ++value_start;
      value_end = payload ? last_occurrence(request, end_pattern) : std::strstr(value_start, end_pattern);
      // The payload search covers the whole request, so its end tag could lie before the value;
      // such a match is discarded to keep the length from going negative.
      if (value_end != nullptr && value_end < value_start) value_end = nullptr;
    }
    if (value_end == nullptr) {
      dbg_print(2, "%d, could not found %s\n", kw.id, end_pattern);
      continue;
    }
    std::string_view value(value_start, static_cast<std::size_t>(value_end - value_start));
    dbg_print(2, "%s(%d): command_found = %d, index = %d, content_len = %d %s-%s\n", "sa_parseRcvCmd", __LINE__,
              value.empty() ? 0 : 1, kw.id, static_cast<int>(value.size()), start_pattern, end_pattern);
    // An empty element takes no entry, so it looks the same as one left out.
    if (value.empty()) continue;
    if (payload) {
      cmd_data[entry].index = kw.id;
      const FirmwareCalls& firmware = sa_firmwareCalls();
      return is_name(kw, "NewConfigFile") ? firmware.set_configuration(value.data(), value.size())
                                          : firmware.set_firmware(value.data(), value.size());
    }
    if (is_name(kw, "NewBlockSiteName")) {
      cmd_data[entry].index = kw.id;
      return sa_setBlockName(value.data(), value.size());
    }
    if (is_name(kw, "NewDUTMac")) return dut_mac_check(value);
    if (is_name(kw, "Action")) return speed_test_action(value);

    // A negative maximum counts as 0, and one byte of the entry is kept for the NUL.
    std::size_t max = std::min<std::size_t>(static_cast<std::size_t>(std::max(kw.max_length, 0)), kCmdValueSize - 1);
    if (!sa_unescapeValue(value, max, cmd_data[entry].data)) {
      cmd_data[entry].data[0] = '\0';
      cmd_data[entry].index = kw.id;
      return rc::kValueTooLong;
    }
    cmd_data[entry].index = kw.id;
    // A full table ends the scan as a success, and keywords further down are not looked at.
    if (++entry == kCmdEntries) return rc::kSuccess;
  }
  return rc::kSuccess;
}
