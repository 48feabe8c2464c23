#include "common/natdev.h"

#include <cerrno>
#include <cstdio>

#include "common/sim_events.h"
#include "common/strutil.h"

// The sim's device is a plain file: only the version request is answered.
int nat_cli_ioctl(int fd, unsigned long request, void* arg) {
  sim_event("call ioctl zelo_nat_cli 0x%lx", request);
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  if (request != kNatCliGetVersion || arg == nullptr) {
    errno = ENOTTY;
    return -1;
  }
  char version[kNatCliVersionSize];
  if (!sim_setting("firewall_version", version, sizeof version)) copy_text(version, sizeof version, "1.0.0");
  copy_text(static_cast<char*>(arg), kNatCliVersionSize, version);
  return 0;
}
