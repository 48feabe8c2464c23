// The router's log device answers one read with the number of records.
#include <fcntl.h>
#include <unistd.h>

#include "common/eventlog.h"

int platform_gwlog_open() { return ::open(kEventLogDevice, O_RDWR | O_CLOEXEC); }

int platform_gwlog_read(int fd, unsigned char* records, std::size_t size) {
  return static_cast<int>(::read(fd, records, size));
}
