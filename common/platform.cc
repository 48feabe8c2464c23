/*
 * Starts programs and shell commands as child processes and turns the way they end into a single
 * integer. _eval and _eval_daemon have the backend resolve argv and share spawn, while
 * platform_system and platform_popen hand /bin/sh the text that prepare_command produced. Blocking
 * waits go through wait_status, which also reaps the child. platform_popen records stream and pid
 * in g_pipes, where platform_pclose must find them; the table has no lock. The sleeps flush the
 * trace first and shorten the wait by the time scale.
 */
#include "platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "fdutil.h"
#include "platform_backend.h"
#include "router_root.h"
#include "trace.h"

// Which program runs, what is recorded, uptime, the WAN link, time scale and
// reboot belong to the backend (sim/ or linux/); see platform_backend.h.

namespace {

// Negative, so it can't be confused with an exit status or with 128 plus a signal number.
constexpr int kNotStarted = -1;

// Child side: standard output and error go to the named file.
void redirect_output(const char* output) {
  if (output == nullptr) return;
  bool append = false;
  // For ">>/tmp/log" the first '>' sees another behind it and sets append, which the second keeps;
  // "/tmp/log" remains. A single '>' truncates.
  while (*output == '>') {
    append = output[1] == '>' || append;
    ++output;
  }
  while (*output == ' ') ++output;
  if (*output == '\0') return;
  router::Path path(output);
  int fd = path.ok() ? ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644) : -1;
  // A file that can't be opened costs the program its output, not its run.
  if (fd < 0) fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
}

// A timeout of 0 or less waits without limit. A child killed by a signal gives 128 plus its
// number, so one killed at the timeout gives 128 + 9 = 137.
int wait_status(pid_t pid, int timeout) {
  int status = 0;
  if (timeout > 0) {
    // Counts nominal 10 ms naps, not clock time: a timeout of 2 kills after 200 naps, slightly
    // more than 2 real seconds.
    for (long waited_ms = 0;; waited_ms += 10) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0 && errno != EINTR) return kNotStarted;
      if (waited_ms >= timeout * 1000L) {
        ::kill(pid, SIGKILL);
        // SIGKILL alone would leave a zombie; this wait collects it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        break;
      }
      usleep(10000);
    }
  } else {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return kNotStarted;
    }
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return kNotStarted;
}

// Forks and execs argv (already resolved). Returns the pid or -1.
pid_t spawn(const char* program, char* const argv[], const char* output, bool new_session, int stdin_fd,
            int stdout_fd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (new_session) setsid();
  if (stdin_fd >= 0) dup2(stdin_fd, 0);
  if (stdout_fd >= 0) dup2(stdout_fd, 1);
  redirect_output(output);
  platform::backend::prepare_child_environment();
  // An ignored SIGPIPE would survive exec, and the program would then not end when its reader goes
  // away.
  signal(SIGPIPE, SIG_DFL);
  platform::backend::exec_program(program, argv);
  // _exit skips the stdio buffers copied from the parent, which exit would write a second time. A
  // failed exec thus shows up as status 127, not as kNotStarted.
  _exit(127);
}

// A null stream marks a free slot; pid -1 marks a stream without a child.
struct PipeSlot {
  std::FILE* stream = nullptr;
  pid_t pid = -1;
};
std::array<PipeSlot, 8> g_pipes;

}  // namespace

namespace platform {

std::string_view base_name(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

long kernel_uptime() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return info.uptime;
}

}  // namespace platform

int _eval(char* const argv[], const char* output, int timeout, int* ppid) {
  if (argv == nullptr || argv[0] == nullptr) return kNotStarted;
  char program[512];
  if (!platform::backend::resolve_program(argv, program, sizeof program, "exec")) return kNotStarted;
  pid_t pid = spawn(program, argv, output, ppid != nullptr, -1, -1);
  if (pid < 0) return kNotStarted;
  if (ppid != nullptr) {
    *ppid = pid;
    platform::register_process(pid, argv[0]);
    return 0;
  }
  return wait_status(pid, timeout);
}

// The timeout is ignored and nothing waits here, so reaping the child is left to the caller.
int _eval_daemon(char* const argv[], const char* output, int /*timeout*/, int* ppid, int flags) {
  if (argv == nullptr || argv[0] == nullptr) return kNotStarted;
  char program[512];
  if (!platform::backend::resolve_program(argv, program, sizeof program, "daemon")) return kNotStarted;
  UniqueFd null_in;
  if (flags & 1) null_in.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  pid_t pid = spawn(program, argv, output, true, null_in.get(), -1);
  if (pid < 0) return kNotStarted;
  if (ppid != nullptr) *ppid = pid;
  platform::register_process(pid, argv[0]);
  return pid;
}
int platform_system(const char* command) {
  if (command == nullptr) return kNotStarted;
  char mapped[4096];
  if (!platform::backend::prepare_command(command, mapped, sizeof mapped)) return 127;
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* const argv[] = {sh, dash_c, mapped, nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    platform::backend::prepare_child_environment();
    signal(SIGPIPE, SIG_DFL);
    execv(sh, argv);
    _exit(127);
  }
  if (pid < 0) return kNotStarted;
  return wait_status(pid, 0);
}

std::FILE* platform_popen(const char* command, const char* mode) {
  if (command == nullptr || mode == nullptr || (mode[0] != 'r' && mode[0] != 'w')) return nullptr;
  PipeSlot* free_slot = nullptr;
  for (auto& s : g_pipes)
    if (s.stream == nullptr) {
      free_slot = &s;
      break;
    }
  if (free_slot == nullptr) return nullptr;
  char mapped[4096];
  bool reading = mode[0] == 'r';
  int fds[2];
  if (!platform::backend::prepare_command(command, mapped, sizeof mapped)) {
    // Refused: the caller reads an empty output, as from a failed command.
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    ::close(reading ? fds[1] : fds[0]);
    std::FILE* stream = fdopen(reading ? fds[0] : fds[1], reading ? "r" : "w");
    if (stream) *free_slot = {stream, -1};
    return stream;
  }
  // Close-on-exec keeps these ends out of programs started later; an inherited write end would
  // hold back the reader's end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* const argv[] = {sh, dash_c, mapped, nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(reading ? fds[1] : fds[0], reading ? 1 : 0);
    platform::backend::prepare_child_environment();
    signal(SIGPIPE, SIG_DFL);
    execv(sh, argv);
    _exit(127);
  }
  ::close(reading ? fds[1] : fds[0]);
  int mine = reading ? fds[0] : fds[1];
  if (pid < 0) {
    ::close(mine);
    return nullptr;
  }
  std::FILE* stream = fdopen(mine, reading ? "r" : "w");
  if (stream == nullptr) {
    ::close(mine);
    wait_status(pid, 0);
    return nullptr;
  }
  *free_slot = {stream, pid};
  return stream;
}

int platform_pclose(std::FILE* stream) {
  for (auto& s : g_pipes) {
    // Free slots hold a null stream, so a null argument would otherwise match one.
    if (s.stream != stream || stream == nullptr) continue;
    // Closing comes before waiting: a child reading its input until end of file would otherwise
    // never finish.
    std::fclose(stream);
    int status = s.pid > 0 ? wait_status(s.pid, 0) : 127;
    s = {};
    return status;
  }
  return kNotStarted;
}

unsigned platform_sleep(unsigned seconds) {
  platform_trace_flush();
  long scale = platform_time_scale();
  // Only the unscaled path can report seconds left after a signal; the scaled one returns 0.
  if (scale == 1) return ::sleep(seconds);
  platform_usleep(static_cast<unsigned long>(seconds) * 1000000UL);
  return 0;
}

void platform_usleep(unsigned long microseconds) {
  platform_trace_flush();
  // With a scale of 10, 2,500,000 microseconds become 250,000, that is 0 s and 250,000,000 ns. The
  // scale must not be 0.
  unsigned long scaled = microseconds / static_cast<unsigned long>(platform_time_scale());
  struct timespec ts {
    static_cast<time_t>(scaled / 1000000UL), static_cast<long>((scaled % 1000000UL) * 1000UL)
  };
  nanosleep(&ts, nullptr);
}
