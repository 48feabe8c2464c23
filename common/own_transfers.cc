#include "own_transfers.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform.h"
#include "router_root.h"

namespace {

// Transfers of this process. Not reaped while listed, so an id here can't
// have been reused by another process.
constexpr int kMaxTransfers = 32;
pid_t g_transfers[kMaxTransfers];
int g_count = 0;
// Set when the kernel can't list our children: then any child of ours that
// came back to us after a background start counts as one of its processes.
bool g_children_unlisted = false;
bool g_adopting = false;
constexpr int kMaxChildren = 64;
constexpr int kBackgroundWaitMs = 5000;

bool listed(pid_t pid) {
  for (int i = 0; i < g_count; ++i)
    if (g_transfers[i] == pid) return true;
  return false;
}

// Parent of a running process, from the kernel's process table; 0 when it
// is gone or can't be read.
pid_t parent_of(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  std::FILE* f = std::fopen(path, "re");
  if (f == nullptr) return 0;
  char text[512];
  std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // "pid (name) state ppid ...": the name may hold blanks and brackets.
  const char* close = std::strrchr(text, ')');
  char state = 0;
  int ppid = 0;
  if (close == nullptr || std::sscanf(close + 1, " %c %d", &state, &ppid) != 2) return 0;
  return static_cast<pid_t>(ppid);
}

// The children of this process; -1 when the kernel does not list them.
int our_children(pid_t* out, int max) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(getpid()), static_cast<int>(getpid()));
  std::FILE* f = std::fopen(path, "re");
  if (f == nullptr) return -1;
  int n = 0;
  int pid = 0;
  while (n < max && std::fscanf(f, "%d", &pid) == 1) out[n++] = static_cast<pid_t>(pid);
  std::fclose(f);
  return n;
}

bool contains(const pid_t* list, int n, pid_t pid) {
  for (int i = 0; i < n; ++i)
    if (list[i] == pid) return true;
  return false;
}

void forget(pid_t pid) {
  for (int i = 0; i < g_count; ++i)
    if (g_transfers[i] == pid) g_transfers[i] = g_transfers[--g_count];
}

// Processes an orphaned background child comes back to this process.
void adopt_orphans() {
  if (!g_adopting) g_adopting = prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

bool wait_for_end(pid_t pid, int timeout_ms) {
  for (int waited = 0; waited <= timeout_ms; waited += 10) {
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return true;
    usleep(10000);
  }
  return false;
}

bool is_child_or_running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

int transfer_start(char* const argv[], const char* output) {
  int pid = 0;
  if (_eval_daemon(argv, output, 0, &pid, 0) < 0) return -1;
  transfer_remember(pid);
  return pid;
}

void transfer_remember(pid_t pid) {
  if (pid <= 0 || listed(pid)) return;
  if (g_count == kMaxTransfers) transfer_reap_ended();
  if (g_count < kMaxTransfers) g_transfers[g_count++] = pid;
}

int transfer_start_background(char* const argv[], const char* output) {
  adopt_orphans();
  pid_t before[kMaxChildren];
  int known = our_children(before, kMaxChildren);
  int pid = transfer_start(argv, output);
  if (pid <= 0 || !wait_for_end(pid, kBackgroundWaitMs)) return pid;
  // The first process ended and was reaped: its id is free again.
  forget(pid);
  pid_t after[kMaxChildren];
  int now = known < 0 ? -1 : our_children(after, kMaxChildren);
  if (now < 0) {
    g_children_unlisted = g_adopting;
    return pid;
  }
  pid_t worker = pid;
  for (int i = 0; i < now; ++i)
    if (!contains(before, known, after[i])) {
      transfer_remember(after[i]);
      worker = after[i];
    }
  return worker;
}

bool transfer_wait_end(pid_t pid, int timeout_ms) {
  if (!transfer_is_own(pid)) return false;
  for (int waited = 0; waited <= timeout_ms; waited += 10) {
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid) {
      forget(pid);
      return true;
    }
    // Not our child (still the child of its first process): poll it.
    if (r < 0 && errno == ECHILD && ::kill(pid, 0) != 0) return true;
    usleep(10000);
  }
  return false;
}

bool transfer_is_own(pid_t pid) {
  if (pid <= 0) return false;
  if (listed(pid)) return true;
  pid_t parent = parent_of(pid);
  if (parent <= 0) return false;
  bool own = listed(parent) || (g_children_unlisted && parent == getpid());
  // Still our child until reaped: remembering it lets it be reaped later.
  if (own && parent == getpid()) transfer_remember(pid);
  return own;
}

void transfer_reap_ended() {
  int kept = 0;
  for (int i = 0; i < g_count; ++i) {
    pid_t pid = g_transfers[i];
    if (waitpid(pid, nullptr, WNOHANG) == pid) continue;
    // Not our child and gone: whoever reaped it may let its id be reused.
    if (!is_child_or_running(pid)) continue;
    g_transfers[kept++] = pid;
  }
  g_count = kept;
}

void transfer_forget_all() { g_count = 0; }

PidFileLine transfer_read_pid_line(const char* router_path, char* line, std::size_t size) {
  line[0] = '\0';
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return PidFileLine::kMissing;
  bool read = std::fgets(line, static_cast<int>(size), f) != nullptr;
  std::fclose(f);
  if (!read) {
    line[0] = '\0';
    return PidFileLine::kUnreadable;
  }
  line[std::strcspn(line, "\r\n")] = '\0';
  return PidFileLine::kRead;
}

pid_t transfer_decimal_pid(const char* text) {
  if (*text == '\0') return 0;
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) return 0;
  }
  return static_cast<pid_t>(value);
}

pid_t transfer_own_pid_in(const char* router_path) {
  char line[32];
  if (transfer_read_pid_line(router_path, line, sizeof line) != PidFileLine::kRead) return 0;
  pid_t pid = transfer_decimal_pid(line);
  return transfer_is_own(pid) ? pid : 0;
}

bool transfer_remove_own_pid_file(const char* router_path) {
  if (transfer_own_pid_in(router_path) == 0) return false;
  router::Path path(router_path);
  return path.ok() && ::unlink(path) == 0;
}

bool transfer_stop_own(pid_t pid) { return transfer_is_own(pid) && ::kill(pid, SIGKILL) == 0; }
