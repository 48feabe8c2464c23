// Simulated router: "/dev/gwlog" is a file of records that orlinWriteLog
// appends to; a read delivers the whole records that fit.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/eventlog.h"
#include "common/fdutil.h"
#include "common/router_root.h"

int platform_gwlog_open() {
  router::Path path(kEventLogDevice);
  return path.ok() ? ::open(path, O_RDWR | O_CLOEXEC) : -1;
}

int platform_gwlog_read(int fd, unsigned char* records, std::size_t size) {
  std::size_t whole = size / kEventLogRecordSize * kEventLogRecordSize;
  flock(fd, LOCK_SH);
  ssize_t n = read_full(fd, records, whole);
  flock(fd, LOCK_UN);
  if (n < 0) return -1;
  return static_cast<int>(static_cast<std::size_t>(n) / kEventLogRecordSize);
}
