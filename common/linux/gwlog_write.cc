// The router's log device takes one whole record per write; it stays open
// between events.
#include <fcntl.h>
#include <unistd.h>

#include "common/eventlog.h"
#include "common/kept_file.h"

int platform_gwlog_write(const unsigned char* record) {
  static KeptFile device(kEventLogDevice, O_WRONLY, 0644);
  int fd = device.open();
  return fd >= 0 && ::write(fd, record, kEventLogRecordSize) == static_cast<ssize_t>(kEventLogRecordSize) ? 0 : -1;
}
