// MTD partitions of the simulated router: regular files under the router
// root with NOR-flash behaviour (see mtd.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "common/mtd.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/strutil.h"

namespace {

constexpr long kDefaultEraseSize = 65536;
constexpr std::uint8_t kNorFlash = 3;  // MTD_NORFLASH
// Largest piece handled at once: program() and mtd_erase() size their stack buffers by it, so
// neither may be given more per step.
constexpr std::size_t kChunk = 65536;

struct OpenPartition {
  int fd = -1;
  char path[64] = {};
};
OpenPartition g_open[8];

OpenPartition* find(int fd) {
  // Free entries hold -1, so without the test on fd a failed descriptor would match one of them.
  for (auto& p : g_open)
    if (p.fd == fd && fd >= 0) return &p;
  return nullptr;
}

const char* name_of(int fd) {
  const OpenPartition* p = find(fd);
  return p ? p->path : "?";
}

// The fault the sim settings ask for on this partition, or "".
bool fault(int fd, const char* kind) {
  char what[16], device[64];
  if (!sim_setting("mtd_fail", what, sizeof what) || std::strcmp(what, kind) != 0) return false;
  // With no device named, the fault applies to each partition; a named one must equal the path
  // kept by mtd_open.
  return !sim_setting("mtd_fail_device", device, sizeof device) || std::strcmp(device, name_of(fd)) == 0;
}

long partition_size(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

long erase_size() {
  long size = sim_setting_long("mtd_erasesize", kDefaultEraseSize);
  return size > 0 ? size : kDefaultEraseSize;
}

// NOR programming of one piece at the current position: bits only clear.
bool program(int fd, off_t at, const std::uint8_t* data, std::size_t count) {
  std::uint8_t cells[kChunk];
  if (::pread(fd, cells, count, at) != static_cast<ssize_t>(count)) return false;
  // A cell holding 0xF0 that is given 0x3C ends as 0x30: a bit already 0 stays 0 whatever the data
  // says, so new contents need an erase first.
  for (std::size_t i = 0; i < count; ++i) cells[i] &= data[i];
  return ::pwrite(fd, cells, count, at) == static_cast<ssize_t>(count);
}

}  // namespace

int mtd_open(const char* router_path) {
  // A free entry is sought before opening, so with all eight in use the call fails and no
  // descriptor is left over.
  OpenPartition* slot = nullptr;
  for (auto& p : g_open)
    if (p.fd < 0) {
      slot = &p;
      break;
    }
  router::Path path(router_path);
  int fd = path.ok() && slot ? ::open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW) : -1;
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    fd = -1;
  }
  sim_event("call mtd_open %s -> %d", router_path, fd < 0 ? -1 : 0);
  if (fd < 0) return -1;
  slot->fd = fd;
  copy_text(slot->path, sizeof slot->path, router_path);
  return fd;
}

int mtd_close(int fd) {
  if (OpenPartition* p = find(fd)) p->fd = -1;
  return ::close(fd);
}

int mtd_getinfo(int fd, MtdInfo* info) {
  long size = partition_size(fd);
  if (size < 0) return -1;
  *info = {kNorFlash, 0, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(erase_size()), 1};
  return 0;
}

int mtd_unlock(int fd, std::uint32_t start, std::uint32_t length) {
  // Only checks the range. The sum is taken in 64 bits because start 0xFFFFFFFF plus length 1
  // would wrap to 0 in 32; a size of -1 from a failed fstat refuses any range.
  return std::int64_t{start} + length <= partition_size(fd) ? 0 : -1;
}

int mtd_erase(int fd, std::uint32_t start, std::uint32_t length) {
  auto block = static_cast<std::uint32_t>(erase_size());
  // With 65536-byte blocks, start 65536 and length 131072 pass, while length 100 or 0 is refused.
  bool aligned = start % block == 0 && length % block == 0 && length > 0;
  bool inside = std::int64_t{start} + length <= partition_size(fd);
  bool ok = aligned && inside && !fault(fd, "erase");
  sim_event("call mtd_erase %s %u %u -> %d", name_of(fd), start, length, ok ? 0 : -1);
  if (!ok) return -1;
  std::uint8_t erased[kChunk];
  std::memset(erased, 0xFF, sizeof erased);
  // pwrite leaves the file position alone, so an erase does not move where the next mtd_write
  // starts.
  for (std::uint32_t done = 0; done < length;) {
    std::size_t n = length - done < kChunk ? length - done : kChunk;
    if (::pwrite(fd, erased, n, start + done) != static_cast<ssize_t>(n)) return -1;
    done += static_cast<std::uint32_t>(n);
  }
  return 0;
}

ssize_t mtd_write(int fd, const void* data, std::size_t count) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  long size = partition_size(fd);
  if (at < 0 || size < 0) return -1;
  // At 131000 in a partition of 131072 bytes the room is 72, so a write of 100 is cut to 72; at or
  // past the end it is 0 and the call returns 0, not -1.
  std::size_t room = at >= size ? 0 : static_cast<std::size_t>(size - at);
  std::size_t todo = count < room ? count : room;
  if (fault(fd, "write")) todo /= 2;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < todo) {
    std::size_t n = todo - done < kChunk ? todo - done : kChunk;
    if (!program(fd, at + static_cast<off_t>(done), bytes + done, n)) break;
    done += n;
  }
  // Spoils the middle byte after programming, yet the full count is still returned: only reading
  // the data back reveals it.
  if (done > 0 && fault(fd, "verify")) {
    std::uint8_t wrong = bytes[done / 2] ^ 0x5A;
    ::pwrite(fd, &wrong, 1, at + static_cast<off_t>(done / 2));
  }
  ::lseek(fd, at + static_cast<off_t>(done), SEEK_SET);
  sim_event("call mtd_write %s %ld %zu -> %zu", name_of(fd), static_cast<long>(at), count, done);
  // An error is reported only when nothing was programmed; a failure in a later piece gives a
  // short count, and the position stands just after the bytes counted.
  if (done == 0 && todo > 0) return -1;
  return static_cast<ssize_t>(done);
}

ssize_t mtd_read(int fd, void* data, std::size_t count) { return ::read(fd, data, count); }
off_t mtd_seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int mtd_sync(int fd) { return ::fsync(fd); }
