/*
 * Moves whole buffers through read(2), write(2) and their positioned forms, and syncs the folder
 * that holds a path. In the four loops done counts the bytes already moved, so each retry
 * continues where the last call stopped. An error gives -1 even when part of the data has gone
 * through.
 */
#include "fdutil.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <limits.h>

ssize_t read_full(int fd, void* buf, std::size_t len) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    ssize_t n = ::read(fd, p + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file is no error: the short count is returned, so the caller has to compare it with
    // len.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t write_full(int fd, const void* buf, std::size_t len) {
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    ssize_t n = ::write(fd, p + done, len - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that moves nothing counts as a failure, since retrying it could loop forever.
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t pread_full(int fd, void* buf, std::size_t len, off_t at) {
  auto* p = static_cast<char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    ssize_t n = ::pread(fd, p + done, len - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t pwrite_full(int fd, const void* buf, std::size_t len, off_t at) {
  const auto* p = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < len) {
    ssize_t n = ::pwrite(fd, p + done, len - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool file_holds_exactly(int fd, const void* bytes, std::size_t len, void* scratch) {
  // With len 5, a file of 6 bytes reads 6 and is refused before memcmp runs.
  return ::pread(fd, scratch, len + 1, 0) == static_cast<ssize_t>(len) && std::memcmp(scratch, bytes, len) == 0;
}

void fsync_parent_dir(const char* path) {
  char dir[PATH_MAX];
  std::size_t n = std::strlen(path);
  if (n >= sizeof dir) return;
  std::memcpy(dir, path, n + 1);
  char* slash = std::strrchr(dir, '/');
  if (slash == nullptr) return;
  // "/name" has to keep its slash and become "/"; "/tmp/name" becomes "/tmp".
  if (slash == dir) slash[1] = '\0';
  else *slash = '\0';
  int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
