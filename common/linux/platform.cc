#include <sys/reboot.h>
#include <unistd.h>

#include <cstdio>

#include "common/platform.h"
#include "common/platform_backend.h"

// Programs on the router run as named, through PATH.

namespace platform::backend {

bool resolve_program(char* const argv[], char* path, std::size_t size, const char*) {
  std::snprintf(path, size, "%s", argv[0]);
  return true;
}

bool prepare_command(const char* command, char* mapped, std::size_t size) {
  std::snprintf(mapped, size, "%s", command);
  return true;
}

void prepare_child_environment() {}

void exec_program(const char* program, char* const argv[]) { execvp(program, argv); }

}  // namespace platform::backend

namespace platform {
// Only the simulated router signals programs by a registered name.
void register_process(int, const char*) {}
}  // namespace platform

long sys_uptime() { return platform::kernel_uptime(); }

// No link detection yet: the WAN port counts as connected.
int get_wan_link_status() { return 1; }

long platform_time_scale() { return 1; }

void platform_reboot() {
  std::fflush(nullptr);
  sync();
  ::reboot(RB_AUTOBOOT);
  _exit(0);
}
