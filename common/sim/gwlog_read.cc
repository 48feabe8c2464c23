// Simulated router: "/dev/gwlog" is a file of records that orlinWriteLog
// appends to (it may hold more than the log keeps); a read delivers the
// newest whole records that fit, at most kEventLogMaxRecords, oldest first.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/eventlog.h"
#include "common/fdutil.h"
#include "common/router_root.h"

int platform_gwlog_open() {
  router::Path path(kEventLogDevice);
  return path.ok() ? ::open(path, O_RDWR | O_CLOEXEC) : -1;
}

int platform_gwlog_read(int fd, unsigned char* records, std::size_t size) {
  flock(fd, LOCK_SH);
  struct stat st {};
  std::size_t stored = fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) / kEventLogRecordSize : 0;
  std::size_t wanted = std::min({stored, size / kEventLogRecordSize, kEventLogMaxRecords});
  ssize_t n = lseek(fd, static_cast<off_t>((stored - wanted) * kEventLogRecordSize), SEEK_SET) < 0
                  ? -1
                  : read_full(fd, records, wanted * kEventLogRecordSize);
  flock(fd, LOCK_UN);
  if (n < 0) return -1;
  return static_cast<int>(static_cast<std::size_t>(n) / kEventLogRecordSize);
}
