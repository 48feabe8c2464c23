#include "common/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/router_root.h"

LockedLines::LockedLines(const char* router_path) {
  router::Path path(router_path);
  if (path.ok()) fd_.reset(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd_.valid()) return;
  flock(fd_.get(), LOCK_EX);
  std::string text;
  char buf[4096];
  ssize_t n;
  // A regular file reads short only at its end: no read just to see the end.
  while ((n = ::read(fd_.get(), buf, sizeof buf)) > 0) {
    text.append(buf, static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < sizeof buf) break;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines_.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
}

// The lock ends when fd_ closes (no other descriptor shares the open file).
LockedLines::~LockedLines() = default;

void LockedLines::rewrite(const std::string& text) {
  if (!fd_.valid() || ftruncate(fd_.get(), 0) != 0) return;
  pwrite_full(fd_.get(), text.data(), text.size(), 0);
}
