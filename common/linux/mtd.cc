// MTD partitions of the router: the kernel's character devices.
#include <fcntl.h>
#include <mtd/mtd-user.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/mtd.h"
#include "common/router_root.h"

int mtd_open(const char* router_path) {
  // A path that router::Path could not form gives -1 without reaching open.
  router::Path path(router_path);
  return path.ok() ? ::open(path, O_RDWR | O_CLOEXEC) : -1;
}

int mtd_close(int fd) { return ::close(fd); }

int mtd_getinfo(int fd, MtdInfo* info) {
  mtd_info_user raw{};
  // The kernel fills raw, so info keeps its old contents when the ioctl fails.
  if (::ioctl(fd, MEMGETINFO, &raw) != 0) return -1;
  *info = {raw.type, raw.flags, raw.size, raw.erasesize, raw.writesize};
  return 0;
}

int mtd_unlock(int fd, std::uint32_t start, std::uint32_t length) {
  erase_info_user range{start, length};
  // Partitions without locking refuse the call; that is not a failure.
  ::ioctl(fd, MEMUNLOCK, &range);
  return 0;
}

int mtd_erase(int fd, std::uint32_t start, std::uint32_t length) {
  // Both values are bytes on erase-block boundaries: with an erasesize of 65536, start 65536 and
  // length 131072 cover the second and third blocks.
  erase_info_user range{start, length};
  return ::ioctl(fd, MEMERASE, &range) == 0 ? 0 : -1;
}

// May write fewer than count bytes, as write(2) does, so the caller must compare the result with
// count.
ssize_t mtd_write(int fd, const void* data, std::size_t count) { return ::write(fd, data, count); }
ssize_t mtd_read(int fd, void* data, std::size_t count) { return ::read(fd, data, count); }
off_t mtd_seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int mtd_sync(int fd) { return ::fsync(fd); }
