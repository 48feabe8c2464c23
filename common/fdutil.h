#pragma once
// Descriptor ownership and whole-buffer I/O.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Loop over short reads/writes and EINTR; return the bytes moved, or -1.
ssize_t read_full(int fd, void* buf, std::size_t len);
ssize_t write_full(int fd, const void* buf, std::size_t len);
// read_full and write_full at offset, without moving the file offset.
ssize_t pread_full(int fd, void* buf, std::size_t len, off_t at);
ssize_t pwrite_full(int fd, const void* buf, std::size_t len, off_t at);
// True when the file holds exactly these len bytes: one read of one byte
// more into scratch (len + 1 bytes; a regular file reads short only at its
// end). How a kept file learns that nobody else changed it in place.
bool file_holds_exactly(int fd, const void* bytes, std::size_t len, void* scratch);
// Makes a rename in the file's folder durable.
void fsync_parent_dir(const char* path);

// The same file: device and inode.
inline bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file, still as it was seen: size and modification time too.
inline bool same_file_as_seen(const struct stat& now, const struct stat& seen) {
  return same_file(now, seen) && now.st_size == seen.st_size && now.st_mtim.tv_sec == seen.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec;
}
