/*
 * Decides whether start-up may go on: it answers a help request, refuses other arguments, then
 * checks the router root and the pid folder.
 */
#include "command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/router_root.h"

namespace {

constexpr const char* kUsage =
    "usage: plind\n"
    "  the router's management SOAP and UPnP IGD daemon (TCP port 5000); it takes no options.\n"
    "  All settings come from the configuration store; it runs as a daemon and writes /var/run/plind.pid.\n";

bool pid_folder_writable() {
  router::Path folder("/var/run");
  // Creating a file in a folder needs both write and search permission.
  if (folder.ok() && ::access(folder, W_OK | X_OK) == 0) return true;
  // Saved first because fprintf may change errno.
  int error = errno;
  std::fprintf(stderr, "plind: cannot write /var/run/plind.pid (%s: %s)\n", folder.c_str(), std::strerror(error));
  return false;
}

}  // namespace

int plind_check_command_line(int argc, char** argv) {
  // Help must be the sole argument; "--help x" is refused below with 2.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 1) {
    std::fprintf(stderr, "plind: takes no arguments, got '%s' (plind --help)\n", argv[1]);
    return 2;
  }
  if (!router::root_ready("plind") || !pid_folder_writable()) return 1;
  return -1;
}
