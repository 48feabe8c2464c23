/*
 * Brings the daemon up in a fixed order and then hands control to upnp_main. Signals come first,
 * then the move to the background, the pid file and the debug level. Last, the port-mapping count
 * and the NAT rules are cleared together, so the listener starts with both empty.
 */
#include "startup.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/gwapi.h"
#include "common/nvram.h"
#include "common/router_root.h"
#include "listener.h"
#include "log.h"

volatile int ftp_process = 1;

namespace {

DownloadCompleteHook g_download_complete = nullptr;

void on_sigusr1(int) {
  if (ftp_process == 1 && g_download_complete != nullptr) g_download_complete();
}

void install_signals() {
  // Writing to a connection the client has closed then fails with EPIPE instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = on_sigusr1;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a signal ends the listener's select early.
  sa.sa_flags = 0;
  sigaction(SIGUSR1, &sa, nullptr);
}

bool write_pid_file() {
  router::Path path("/var/run/plind.pid");
  std::FILE* f = path.ok() ? std::fopen(path, "wb+") : nullptr;
  if (f == nullptr) return false;
  std::fprintf(f, "%d", static_cast<int>(getpid()));
  std::fclose(f);
  return true;
}

void read_debug_level() {
  const char* level = zeloNvramConfig_get("plind_debug_level");
  if (level[0] != '\0') plind_debug_level = std::atoi(level);
}

}  // namespace

void plind_set_download_complete_hook(DownloadCompleteHook hook) { g_download_complete = hook; }

int plind_main() {
  dbg_print(3, "SOAP main()\n");
  install_signals();
  if (daemon(1, 1) != 0) {
    dbg_print(3, "Fail to run as daemon");
    std::exit(errno);
  }
  // Has to follow daemon(), which forks: the pid before it belongs to the parent that exits.
  if (!write_pid_file()) {
    dbg_print(3, "Fail to create /var/run/plind.pid");
    return 0;
  }
  read_debug_level();
  zeloNvramConfig_set("upnp_portmap_entry", "0");
  // The table starts empty, so the rules of an earlier run go too.
  gwApi_natRuleFlushForUpnp();
  upnp_main();
  return 0;
}
