#pragma once
// The simulated router's small files (settings, ARP table) as last read:
// read again only when the file may have changed. "Unchanged" means the
// same device, inode, size and modification time as at the last read, and
// that read came more than a second after that time: file times are coarse,
// and a second write within the same tick could keep both size and time.
// Callers that hold a content ChangeWatch on the file skip refresh (and the
// stat it needs) while the watch reports nothing: an event, not a time, is
// then the change signal, and the rule above covers the looks made without
// one (outside requests, no watch, or after an event).
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>

#include "common/fdutil.h"

template <std::size_t Capacity>
class FileTextCache {
 public:
  // Brings the copy up to date with the file at path, whose current stat is
  // now; false when the file can't be read.
  bool refresh(const char* path, const struct stat& now) { return unchanged(now) || load(path); }

  // The text, NUL-terminated; a file larger than the copy is cut (and read
  // again at every refresh).
  char* text() { return text_; }
  std::size_t length() const { return length_; }
  bool whole() const { return whole_; }

 private:
  bool unchanged(const struct stat& now) const {
    return whole_ && same_file_as_seen(now, seen_) && read_at_ > seen_.st_mtim.tv_sec + 1;
  }

  bool load(const char* path) {
    whole_ = false;
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid() || ::fstat(fd.get(), &seen_) != 0) return false;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    read_at_ = now.tv_sec;
    length_ = 0;
    for (ssize_t n; length_ < Capacity - 1 && (n = ::read(fd.get(), text_ + length_, Capacity - 1 - length_)) > 0;)
      length_ += static_cast<std::size_t>(n);
    text_[length_] = '\0';
    whole_ = static_cast<off_t>(length_) == seen_.st_size;
    return true;
  }

  char text_[Capacity];
  std::size_t length_ = 0;
  struct stat seen_ {};
  time_t read_at_ = 0;
  bool whole_ = false;
};
