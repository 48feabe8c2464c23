#include "common/sim_events.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/change_watch.h"
#include "common/fdutil.h"
#include "common/kept_file.h"
#include "common/request_epoch.h"
#include "common/router_root.h"
#include "common/sim/file_text_cache.h"
#include "common/trace.h"

namespace {

// The event log stays open between events (KeptFile). O_APPEND with a
// single write keeps lines from different processes whole, and a log
// emptied in place is written at its new end. Whether the path still names
// the open file is looked at once a request, and only when its folder
// reported something about the name: the log is replaced between requests
// only. Close-on-exec: a started program opens its own.
//
// A request's lines wait here and go out in one write (a write a line cost
// more than the rest of a port-mapping change): before the reply is sent,
// before the process sleeps or forks, when the request ends, and when the
// next line would not fit. Outside a request, and in a forked child (which
// may exec or _exit at any time), every line is written at once.
class EventLogFile {
 public:
  EventLogFile() {
    pthread_atfork([] { log().flush(); }, nullptr, [] { log().holding_ = false; });
    std::atexit([] { log().flush(); });
  }

  static EventLogFile& log() {
    static EventLogFile& kept = *new EventLogFile;
    return kept;
  }

  void append(const char* line, std::size_t len) {
    if (!holding_ || !serving_request()) {
      flush();
      write_now(line, len);
      return;
    }
    if (used_ + len > sizeof held_) flush();
    std::memcpy(held_ + used_, line, len);
    used_ += len;
  }

  void flush() {
    if (used_ == 0) return;
    write_now(held_, used_);
    used_ = 0;
  }

 private:
  void write_now(const char* text, std::size_t len) {
    int fd = file_.open();
    if (fd >= 0) write_full(fd, text, len);
  }

  KeptFile file_{kSimEventLog, O_WRONLY | O_APPEND, 0644};
  bool holding_ = true;
  char held_[4096];  // more than two whole lines
  std::size_t used_ = 0;
};

// The line of one event into line (at most size - 2 characters); its length,
// or -1. A line put together by its caller ("%s") is copied without a
// printf, which cost more than the rest of the event.
int format_event(char* line, std::size_t size, const char* format, va_list ap) {
  if (std::strcmp(format, "%s") != 0) return std::vsnprintf(line, size - 1, format, ap);
  const char* text = va_arg(ap, const char*);
  if (text == nullptr) text = "(null)";
  std::size_t n = strnlen(text, size - 2);
  std::memcpy(line, text, n);
  return static_cast<int>(n);
}

void append_event(const char* format, va_list ap) {
  char line[1024];
  int n = format_event(line, sizeof line, format, ap);
  if (n < 0) return;
  std::size_t len = static_cast<std::size_t>(n) < sizeof line - 1 ? static_cast<std::size_t>(n) : sizeof line - 2;
  // One line per event: embedded newlines would split it.
  for (char breaker : {'\n', '\r'})
    for (char* at = line; (at = static_cast<char*>(std::memchr(at, breaker, len - static_cast<std::size_t>(at - line))));)
      *at = ' ';
  line[len++] = '\n';
  EventLogFile::log().append(line, len);
}

}  // namespace

void sim_event(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  append_event(format, ap);
  va_end(ap);
}

// The shared layer's record is the sim's event log.
void platform_trace(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  append_event(format, ap);
  va_end(ap);
}

void platform_trace_flush() { EventLogFile::log().flush(); }

namespace {

// The settings text as last read. Every process asks for settings many times
// a request; the file is looked at once a request (settings change between
// requests), and then only when its watch reported something, and read
// again only when it has changed.
class SettingsCache {
 public:
  // The whole text, NUL-terminated; null when there is no settings file.
  const char* text() {
    if (watch_.may_have_changed()) text_ = current_text();
    return text_;
  }

 private:
  const char* current_text() {
    router::Path path(kSimSettings);
    struct stat now {};
    if (!path.ok() || ::stat(path, &now) != 0) return nullptr;
    // The sim's settings are a few lines; a larger file's end is not seen.
    return copy_.refresh(path, now) ? copy_.text() : nullptr;
  }

  FileTextCache<16384> copy_;
  ChangeWatch watch_{kSimSettings, ChangeWatch::Kind::kContent};
  const char* text_ = nullptr;
};

}  // namespace

bool sim_setting(const char* name, char* out, std::size_t size) {
  if (size) out[0] = '\0';
  static SettingsCache cache;
  const char* text = cache.text();
  if (text == nullptr) return false;
  // Every "name=" at a line's start; the last line for a name wins.
  std::string_view all(text), key(name);
  bool found = false;
  std::string_view value;
  for (std::size_t at = all.find(key); at != std::string_view::npos; at = all.find(key, at + 1)) {
    std::size_t eq = at + key.size();
    if ((at > 0 && all[at - 1] != '\n') || eq >= all.size() || all[eq] != '=') continue;
    value = all.substr(eq + 1);
    value = value.substr(0, value.find_first_of("\r\n"));
    found = true;
  }
  if (found && size) {
    std::size_t n = std::min(value.size(), size - 1);
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
  }
  return found;
}

long sim_setting_long(const char* name, long fallback) {
  char value[64];
  if (!sim_setting(name, value, sizeof value) || value[0] == '\0') return fallback;
  char* end = nullptr;
  long v = std::strtol(value, &end, 10);
  return (end && *end == '\0') ? v : fallback;
}
