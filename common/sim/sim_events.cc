#include "common/sim_events.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/fdutil.h"
#include "common/router_root.h"
#include "common/trace.h"

namespace {

void append_event(const char* format, va_list ap) {
  char line[1024];
  int n = std::vsnprintf(line, sizeof line - 1, format, ap);
  if (n < 0) return;
  std::size_t len = static_cast<std::size_t>(n) < sizeof line - 1 ? static_cast<std::size_t>(n) : sizeof line - 2;
  // One line per event: embedded newlines would split it.
  for (std::size_t i = 0; i < len; ++i)
    if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
  line[len++] = '\n';
  router::Path path(kSimEventLog);
  if (!path.ok()) return;
  // O_APPEND with a single write keeps lines from different processes whole.
  UniqueFd fd(::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.valid()) write_full(fd.get(), line, len);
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

namespace {

// The settings text as last read. Every process asks for settings many times
// a request; the file is read again only when it has changed. A file changed
// within a second before it was read is not trusted: file times are coarse,
// and a second write in the same tick could keep size and time.
class SettingsCache {
 public:
  // The whole text, NUL-terminated; null when there is no settings file.
  const char* text() {
    router::Path path(kSimSettings);
    struct stat now {};
    if (!path.ok() || ::stat(path, &now) != 0) return nullptr;
    if (fresh(now)) return text_;
    return load(path) ? text_ : nullptr;
  }

 private:
  bool fresh(const struct stat& now) const {
    return valid_ && now.st_dev == seen_.st_dev && now.st_ino == seen_.st_ino && now.st_size == seen_.st_size &&
           now.st_mtim.tv_sec == seen_.st_mtim.tv_sec && now.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec &&
           read_at_ > seen_.st_mtim.tv_sec + 1;
  }

  bool load(const char* path) {
    valid_ = false;
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &seen_) != 0) return false;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    read_at_ = now.tv_sec;
    std::size_t len = 0;
    for (ssize_t n; len < sizeof text_ - 1 && (n = ::read(fd.get(), text_ + len, sizeof text_ - 1 - len)) > 0;)
      len += static_cast<std::size_t>(n);
    text_[len] = '\0';
    // The sim's settings are a few lines; a file larger than the copy is
    // read again at every call (and its end is not seen).
    valid_ = static_cast<off_t>(len) == seen_.st_size;
    return true;
  }

  char text_[16384];
  struct stat seen_ {};
  time_t read_at_ = 0;
  bool valid_ = false;
};

}  // namespace

bool sim_setting(const char* name, char* out, std::size_t size) {
  if (size) out[0] = '\0';
  static SettingsCache cache;
  const char* text = cache.text();
  if (text == nullptr) return false;
  std::string_view name_text(name);
  bool found = false;
  for (std::string_view rest(text); !rest.empty();) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (!line.starts_with(name_text) || line.size() == name_text.size() || line[name_text.size()] != '=') continue;
    std::string_view value = line.substr(name_text.size() + 1);
    value = value.substr(0, value.find_first_of("\r\n"));
    if (size) std::snprintf(out, size, "%.*s", static_cast<int>(value.size()), value.data());
    found = true;  // the last line for a name wins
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
