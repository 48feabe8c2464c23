#include "template_expand.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/strutil.h"
#include "frame/log.h"
#include "handler_registry.h"

char value3[kValue3Size];

namespace {

constexpr std::string_view kTagOpen = "<%";
constexpr std::string_view kTagClose = "%>";

// Entities an '&' may already begin; such an '&' is kept as it is.
constexpr std::string_view kKnownEntities[] = {"&amp;", "&apos;", "&gt;", "&lt;", "&quot;", "&#"};

bool begins_entity(std::string_view rest) {
  for (auto e : kKnownEntities)
    if (rest.starts_with(e)) return true;
  return false;
}

// The length of text's start, at most max characters, that needs no escaping.
std::size_t plain_prefix(const char* text, std::size_t max) { return std::min(std::strcspn(text, "\"<>&"), max); }

std::string_view escape_of(char c, std::string_view rest) {
  switch (c) {
    case '"':
      return "&quot;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return begins_entity(rest) ? std::string_view() : "&amp;";
    default:
      return {};
  }
}

// Appends at most max bytes of text; returns the bytes appended.
std::size_t append(char* out, std::size_t* used, std::size_t capacity, const char* text, std::size_t max) {
  std::size_t room = capacity - *used;
  std::size_t len = std::strlen(text);
  if (len > max) len = max;
  if (len > room) len = room;
  std::memcpy(out + *used, text, len);
  *used += len;
  return len;
}

// The first "<%" that starts after from[0], or null. Every element of a
// template has a '<', only tags have a '%': the search goes by '%'.
const char* next_tag_open(const char* from) {
  if (from[0] == '\0' || from[1] == '\0') return nullptr;
  for (const char* pct = std::strchr(from + 2, kTagOpen[1]); pct != nullptr; pct = std::strchr(pct + 1, kTagOpen[1]))
    if (pct[-1] == kTagOpen[0]) return pct - 1;
  return nullptr;
}

// Characters from p (which starts no tag) before the next "<%", at most
// max_steps and room; at least 1.
std::size_t plain_run(const char* p, long max_steps, std::size_t room) {
  const char* next = next_tag_open(p);
  std::size_t run = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
  run = std::min(run, static_cast<std::size_t>(max_steps));
  return std::min(run, room);
}

// The "%>" that ends the tag whose text starts at from, or null. Tags are
// short: a scan costs less than strstr's set-up.
const char* tag_close(const char* from) {
  for (const char* q = std::strchr(from, kTagClose[0]); q != nullptr; q = std::strchr(q + 1, kTagClose[0]))
    if (q[1] == kTagClose[1]) return q;
  return nullptr;
}

void expand_tag(const char* tag, char* value) {
  const HandlerEntry* entry = sa_findHandler(tag);
  if (entry == nullptr) {
    dbg_print(3, "command not found! %s\n", tag);
    value[0] = '\0';
    return;
  }
  HandlerArgs args{};
  int argc = sa_splitTagArguments(tag, args);
  // Every handler writes a NUL-terminated text and only that reaches the
  // reply, so an empty start is all the value needs (not 128 KiB of zeros).
  value[0] = '\0';
  entry->handler(argc, args, value);
  value[kValueBufferSize - 1] = '\0';
}

}  // namespace

int xmlValueConvert(char* text, std::size_t size) {
  if (size == 0) return 0;
  std::size_t capacity = size < kEscapedValueSize ? size : kEscapedValueSize;  // with the NUL
  // Most values hold nothing to escape: they stay in place, at most cut.
  std::size_t plain = plain_prefix(text, kEscapedValueSize - 1);
  if (text[plain] == '\0' || plain == kEscapedValueSize - 1) {
    bool whole = plain <= capacity - 1;
    text[whole ? plain : capacity - 1] = '\0';
    return whole ? 1 : 0;
  }
  char source[kEscapedValueSize];
  copy_text(source, sizeof source, text);
  std::string_view in(source);
  std::size_t used = 0;
  bool whole = true;
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::string_view esc = escape_of(in[i], in.substr(i));
    std::size_t need = esc.empty() ? 1 : esc.size();
    if (used + need > capacity - 1) {
      whole = false;
      break;
    }
    if (esc.empty()) text[used] = in[i];
    else std::memcpy(text + used, esc.data(), esc.size());
    used += need;
  }
  text[used] = '\0';
  return whole ? 1 : 0;
}

int sa_splitTagArguments(const char* tag, HandlerArgs& args) {
  const char* open = std::strchr(tag, '(');
  if (open == nullptr) return 0;
  const char* close = std::strchr(open + 1, ')');
  std::string_view list(open + 1, close ? static_cast<std::size_t>(close - open - 1) : std::strlen(open + 1));
  int count = 0;
  std::size_t len = 0;
  for (std::size_t i = 0;; ++i) {
    if (i == list.size() || list[i] == ',') {
      args[count][len] = '\0';
      ++count;
      len = 0;
      if (i == list.size() || count == kHandlerArgSlots) break;
      continue;
    }
    char c = list[i];
    if (c == ' ' || c == '\t' || c == '"') continue;
    if (len < kHandlerArgSize - 1) args[count][len++] = c;
  }
  return count;
}

int data2XML(const char* tmpl, char* out, std::size_t out_size, long limit) {
  dbg_print(3, "%s()\n", "data2XML");
  if (out_size == 0) return 1;
  out[0] = '\0';
  if (limit <= 0 || tmpl == nullptr) return 1;
  // The handler's value and the tag text live on this call's stack.
  char value[kValueBufferSize];
  char tag[kTagTextMax + 1];
  std::size_t capacity = out_size - 1;
  std::size_t used = 0;
  std::size_t value_max = static_cast<std::size_t>(limit);
  const char* p = tmpl;
  for (long steps = 0; *p != '\0' && steps < limit && used < capacity; ++steps) {
    const char* close = nullptr;
    // Two characters, not a view of the whole rest of the template.
    if (p[0] == kTagOpen[0] && p[1] == kTagOpen[1]) close = tag_close(p + kTagOpen.size());
    if (close == nullptr) {
      // Up to the next "<%" no tag can start: one copy, a step per character.
      std::size_t run = plain_run(p, limit - steps, capacity - used);
      std::memcpy(out + used, p, run);
      used += run;
      p += run;
      steps += static_cast<long>(run) - 1;
      continue;
    }
    const char* body = p + kTagOpen.size();
    std::size_t tag_len = std::min(static_cast<std::size_t>(close - body), kTagTextMax);
    std::memcpy(tag, body, tag_len);
    tag[tag_len] = '\0';
    // The tag is short: a search that knows its length costs less than strstr.
    std::string_view tag_text(tag, tag_len);
    expand_tag(tag, value);
    if (tag_text.find("getSupportFeatureListXML") == std::string_view::npos) xmlValueConvert(value, sizeof value);
    if (tag_text.find("getAttachDeviceTable") != std::string_view::npos) {
      std::size_t n = strnlen(value3, kValue3Size - 1);
      std::memcpy(value, value3, n);
      value[n] = '\0';
    }
    append(out, &used, capacity, value, value_max);
    p = close + kTagClose.size();
  }
  out[used] = '\0';
  return 1;
}
