#include "common/sim_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool sim_setting(const char* name, char* out, std::size_t size) {
  if (size) out[0] = '\0';
  router::Path path(kSimSettings);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return false;
  char line[512];
  std::size_t name_len = std::strlen(name);
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, name, name_len) != 0 || line[name_len] != '=') continue;
    char* value = line + name_len + 1;
    value[std::strcspn(value, "\r\n")] = '\0';
    if (size) {
      std::snprintf(out, size, "%s", value);
    }
    found = true;  // the last line for a name wins
  }
  std::fclose(f);
  return found;
}

long sim_setting_long(const char* name, long fallback) {
  char value[64];
  if (!sim_setting(name, value, sizeof value) || value[0] == '\0') return fallback;
  char* end = nullptr;
  long v = std::strtol(value, &end, 10);
  return (end && *end == '\0') ? v : fallback;
}
