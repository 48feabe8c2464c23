/*
 * Keeps the daemon's name and pid file path and removes that file on a normal exit or on SIGTERM
 * and SIGINT. set_daemon_name must run before check_common_init, because the pid file exists only
 * for a matching name.
 */
#include "daemon_frame.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/router_root.h"
#include "common/strutil.h"

namespace {

constexpr const char* kPidFile = "/var/run/lexfetch.pid";

char g_daemon_name[128];
// Resolved once, so the signal handler only calls unlink.
char g_pid_path[512];
bool g_has_pid_file = false;

void sigHandler(int) {
  if (g_has_pid_file) ::unlink(g_pid_path);
  // _exit may be called in a signal handler; exit would run atexit handlers and flush stdio.
  _exit(0);
}

}  // namespace

void set_daemon_name(const char* path) { copy_text(g_daemon_name, sizeof g_daemon_name, path); }

const char* get_daemon_name() { return g_daemon_name; }

const char* get_pid_file() {
  if (std::strstr(g_daemon_name, "lexfetch") == nullptr) return nullptr;
  // A failed resolution is tried again on the next call.
  if (!g_has_pid_file) g_has_pid_file = router::resolve(kPidFile, g_pid_path, sizeof g_pid_path);
  return g_has_pid_file ? g_pid_path : nullptr;
}

void check_common_init() {
  // Fills g_pid_path before a signal can reach the handler.
  get_pid_file();
  struct sigaction sa {};
  sa.sa_handler = sigHandler;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

void lexfetch_remove_pid_file() {
  if (const char* pid_file = get_pid_file()) ::unlink(pid_file);
}

void lexfetch_exit() {
  lexfetch_remove_pid_file();
  std::exit(0);
}
