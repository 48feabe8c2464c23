/*
 * Helpers for background processes that work under the router folder. start_in_background forks
 * one and hands it the blocked stop signals, wait_signal collects those in short polls, and
 * router_gone tells when the folder has vanished. The file helpers read and replace files by
 * router path.
 */
#include "applet_util.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include "common/fdutil.h"
#include "common/router_root.h"

namespace {
constexpr int kPollMs = 200;
}  // namespace

// The router folder is gone (test ended, folder removed): nothing to serve.
bool router_gone() {
  router::Path sim("/sim");
  return !sim.ok() || ::access(sim, F_OK) != 0;
}

// Waits for one of the signals in set; 0 after a quiet poll interval.
int wait_signal(const sigset_t& set) {
  // The signals must already be blocked, as block_signals does, or they may be delivered normally
  // instead of being returned here.
  timespec ts{0, kPollMs * 1000000L};
  int sig = sigtimedwait(&set, nullptr, &ts);
  return sig > 0 ? sig : 0;
}

sigset_t block_signals(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : signals) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return set;
}

bool write_file_atomic(const char* router_path, std::string_view text) {
  router::Path path(router_path);
  if (!path.ok()) return false;
  // The temporary file sits beside the target so that rename can replace it in one step; the pid
  // keeps processes apart.
  std::string tmp = std::string(path.c_str()) + ".tmp" + std::to_string(getpid());
  {
    UniqueFd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid() || write_full(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
  }
  return ::rename(tmp.c_str(), path) == 0;
}

std::string read_text(const char* router_path) {
  router::Path path(router_path);
  std::string text;
  UniqueFd fd(path.ok() ? ::open(path, O_RDONLY | O_CLOEXEC) : -1);
  if (!fd.valid()) return text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd.get(), buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

void detach_stdio() {
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) return;
  dup2(null_fd, 0);
  dup2(null_fd, 1);
  dup2(null_fd, 2);
  ::close(null_fd);
}


bool start_in_background(void (*body)(int ready_fd, const sigset_t& stop)) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  // Blocked before fork, so the child inherits the mask and no stop signal can end it before body
  // waits for them.
  sigset_t stop = block_signals({SIGTERM, SIGINT, SIGHUP});
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(ready[0]);
    body(ready[1], stop);
    _exit(0);
  }
  ::close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  char c = 0;
  // The child must write one byte within 5 seconds; if it exits first, the pipe closes, read
  // returns 0 and the start counts as failed.
  bool started = poll(&p, 1, 5000) > 0 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  return started;
}
