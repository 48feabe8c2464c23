#include "platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/reboot.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fdutil.h"
#include "router_root.h"
#include "sim_events.h"

extern char** environ;

namespace {

constexpr int kNotStarted = -1;

std::string_view base_name(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Full path of a program inside the simulated router, or false when the
// simulator provides no such program.
bool sim_program_path(std::string_view name, char* out, std::size_t size) {
  std::string_view base = base_name(name);
  if (base.empty() || base == "." || base == "..") return false;
  char rel[256];
  if (base.size() + 6 > sizeof rel) return false;
  std::snprintf(rel, sizeof rel, "/bin/%.*s", static_cast<int>(base.size()), base.data());
  if (!router::resolve(rel, out, size)) return false;
  struct stat st {};
  return ::stat(out, &st) == 0 && S_ISREG(st.st_mode) && ::access(out, X_OK) == 0;
}

// The FTP client takes its log-in password as "-p PASSWORD"; the event log
// never shows it.
bool is_secret_argument(char* const argv[], int i) {
  return i >= 2 && base_name(argv[0]) == "ftpc" && std::strcmp(argv[i - 1], "-p") == 0;
}

void describe_argv(char* const argv[], char* out, std::size_t size) {
  std::size_t used = 0;
  out[0] = '\0';
  for (int i = 0; argv[i] != nullptr && used + 1 < size; ++i) {
    const char* word = is_secret_argument(argv, i) ? "********" : argv[i];
    int n = std::snprintf(out + used, size - used, "%s%s", i ? " " : "", word);
    if (n < 0) break;
    used += static_cast<std::size_t>(n);
  }
}

// Child side: standard output and error go to the named file.
void redirect_output(const char* output) {
  if (output == nullptr) return;
  bool append = false;
  while (*output == '>') {
    append = output[1] == '>' || append;
    ++output;
  }
  while (*output == ' ') ++output;
  if (*output == '\0') return;
  router::Path path(output);
  int fd = path.ok() ? ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644) : -1;
  if (fd < 0) fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
  }
}

// Child side: the simulated router's programs only ever see its own bin.
void prepare_child_environment() {
  if (!router::simulated()) return;
  router::Path bin("/bin");
  setenv("PATH", bin, 1);
}

int wait_status(pid_t pid, int timeout) {
  int status = 0;
  if (timeout > 0) {
    for (long waited_ms = 0;; waited_ms += 10) {
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) break;
      if (r < 0 && errno != EINTR) return kNotStarted;
      if (waited_ms >= timeout * 1000L) {
        ::kill(pid, SIGKILL);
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
  prepare_child_environment();
  signal(SIGPIPE, SIG_DFL);
  if (router::simulated()) execv(program, argv);
  else execvp(program, argv);
  _exit(127);
}

// Resolves argv[0]; records the run. False when refused.
bool resolve_program(char* const argv[], char* path, std::size_t size, const char* how) {
  char line[900];
  describe_argv(argv, line, sizeof line);
  if (!router::simulated()) {
    std::snprintf(path, size, "%s", argv[0]);
    return true;
  }
  if (!sim_program_path(argv[0], path, size)) {
    sim_event("denied %s", line);
    return false;
  }
  sim_event("%s %s", how, line);
  return true;
}

struct PipeSlot {
  std::FILE* stream = nullptr;
  pid_t pid = -1;
};
std::array<PipeSlot, 8> g_pipes;

bool is_separator(std::string_view t) { return t == "|" || t == "||" || t == "&&" || t == ";" || t == "&"; }

bool is_assignment(std::string_view t) {
  std::size_t eq = t.find('=');
  if (eq == 0 || eq == std::string_view::npos) return false;
  for (std::size_t i = 0; i < eq; ++i)
    if (!(std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) return false;
  return true;
}

// Splits a redirection token ("2>/dev/null", ">>", "<") into operator and
// target; false when the token is not a redirection.
bool split_redirect(std::string_view t, std::string_view* op, std::string_view* target) {
  std::size_t i = 0;
  if (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '&')) ++i;
  if (i >= t.size() || (t[i] != '>' && t[i] != '<')) return false;
  ++i;
  if (i < t.size() && t[i] == '>') ++i;
  if (i < t.size() && t[i] == '&') {
    // "2>&1": a descriptor, not a file.
    *op = t;
    *target = {};
    return true;
  }
  *op = t.substr(0, i);
  *target = t.substr(i);
  return true;
}

}  // namespace

namespace platform {

void register_process(int pid, const char* name) {
  if (!router::simulated() || pid <= 0) return;
  char rel[64];
  std::snprintf(rel, sizeof rel, "/sim/procs/%d", pid);
  router::Path path(rel);
  UniqueFd fd(path.ok() ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1);
  std::string_view base = base_name(name);
  if (fd.valid()) write_full(fd.get(), base.data(), base.size());
}

bool sim_map_command(const char* command, char* out, std::size_t out_size, char* denied, std::size_t denied_size) {
  std::string result;
  std::string_view text(command);
  bool at_command = true;
  bool expect_target = false;
  auto deny = [&](std::string_view what) {
    std::snprintf(denied, denied_size, "%.*s", static_cast<int>(what.size()), what.data());
    return false;
  };
  if (text.find('`') != std::string_view::npos || text.find("$(") != std::string_view::npos)
    return deny("command substitution");
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[pos]))) {
      result += text[pos++];
      continue;
    }
    // One blank-separated token, quotes kept together.
    std::size_t start = pos;
    char quote = 0;
    while (pos < text.size() && (quote || !std::isspace(static_cast<unsigned char>(text[pos])))) {
      if (quote && text[pos] == quote) quote = 0;
      else if (!quote && (text[pos] == '\'' || text[pos] == '"')) quote = text[pos];
      ++pos;
    }
    std::string_view full = text.substr(start, pos - start);
    std::string_view token = full;
    // A separator stuck to the end of a word ("cmd;"), but not "2>&".
    if (!is_separator(token))
      while (token.size() > 1 && (token.back() == ';' || token.back() == '|' || token.back() == '&') &&
             token[token.size() - 2] != '>')
        token.remove_suffix(1);
    std::string_view trailing = full.substr(token.size());
    std::string_view op, target;
    if (is_separator(token)) {
      result += token;
      at_command = true;
    } else if (expect_target) {
      if (!token.empty() && token.front() == '/') {
        router::Path p(token);
        result += p.c_str();
      } else {
        result += token;
      }
      expect_target = false;
    } else if (split_redirect(token, &op, &target)) {
      result += op;
      if (target.empty() && op.find('&') == std::string_view::npos) expect_target = true;
      else if (!target.empty() && target.front() == '/') result += router::Path(target).c_str();
      else result += target;
    } else if (at_command && is_assignment(token)) {
      result += token;
    } else if (at_command && (token == "cd" || token == "export")) {
      // Builtins: cd's folder is mapped like a redirection target.
      result += token;
      expect_target = token == "cd";
      at_command = false;
    } else if (at_command) {
      if (token.find_first_of("'\"$\\*?") != std::string_view::npos) return deny(token);
      char path[512];
      if (!sim_program_path(token, path, sizeof path)) return deny(token);
      result += path;
      at_command = false;
    } else {
      result += token;
    }
    if (!trailing.empty()) {
      result += trailing;
      at_command = true;
    }
  }
  if (result.size() + 1 > out_size) return deny("command too long");
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

}  // namespace platform

int _eval(char* const argv[], const char* output, int timeout, int* ppid) {
  if (argv == nullptr || argv[0] == nullptr) return kNotStarted;
  char program[512];
  if (!resolve_program(argv, program, sizeof program, "exec")) return kNotStarted;
  pid_t pid = spawn(program, argv, output, ppid != nullptr, -1, -1);
  if (pid < 0) return kNotStarted;
  if (ppid != nullptr) {
    *ppid = pid;
    platform::register_process(pid, argv[0]);
    return 0;
  }
  return wait_status(pid, timeout);
}

int _eval_daemon(char* const argv[], const char* output, int /*timeout*/, int* ppid, int flags) {
  if (argv == nullptr || argv[0] == nullptr) return kNotStarted;
  char program[512];
  if (!resolve_program(argv, program, sizeof program, "daemon")) return kNotStarted;
  UniqueFd null_in;
  if (flags & 1) null_in.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  pid_t pid = spawn(program, argv, output, true, null_in.get(), -1);
  if (pid < 0) return kNotStarted;
  if (ppid != nullptr) *ppid = pid;
  platform::register_process(pid, argv[0]);
  return pid;
}

namespace {

// Maps the command for the simulated router (or passes it on), records it.
bool prepare_command(const char* command, char* mapped, std::size_t size) {
  if (!router::simulated()) {
    std::snprintf(mapped, size, "%s", command);
    return true;
  }
  char denied[128];
  if (!platform::sim_map_command(command, mapped, size, denied, sizeof denied)) {
    sim_event("denied %s (%s)", command, denied);
    return false;
  }
  sim_event("system %s", command);
  return true;
}

}  // namespace

int platform_system(const char* command) {
  if (command == nullptr) return kNotStarted;
  char mapped[4096];
  if (!prepare_command(command, mapped, sizeof mapped)) return 127;
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* const argv[] = {sh, dash_c, mapped, nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    prepare_child_environment();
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
  if (!prepare_command(command, mapped, sizeof mapped)) {
    // Refused: the caller reads an empty output, as from a failed command.
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    ::close(reading ? fds[1] : fds[0]);
    std::FILE* stream = fdopen(reading ? fds[0] : fds[1], reading ? "r" : "w");
    if (stream) *free_slot = {stream, -1};
    return stream;
  }
  if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
  char sh[] = "/bin/sh";
  char dash_c[] = "-c";
  char* const argv[] = {sh, dash_c, mapped, nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(reading ? fds[1] : fds[0], reading ? 1 : 0);
    prepare_child_environment();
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
    if (s.stream != stream || stream == nullptr) continue;
    std::fclose(stream);
    int status = s.pid > 0 ? wait_status(s.pid, 0) : 127;
    s = {};
    return status;
  }
  return kNotStarted;
}

long sys_uptime() {
  if (router::simulated()) {
    long boot = sim_setting_long("boot_time", -1);
    if (boot >= 0) {
      long now = static_cast<long>(time(nullptr));
      return now > boot ? now - boot : 0;
    }
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return info.uptime;
}

int get_wan_link_status() {
  if (router::simulated()) return sim_setting_long("wan_link", 1) != 0 ? 1 : 0;
  return 1;
}

long platform_time_scale() {
  if (!router::simulated()) return 1;
  long scale = sim_setting_long("time_scale", 1);
  return scale >= 1 ? scale : 1;
}

unsigned platform_sleep(unsigned seconds) {
  long scale = platform_time_scale();
  if (scale == 1) return ::sleep(seconds);
  platform_usleep(static_cast<unsigned long>(seconds) * 1000000UL);
  return 0;
}

void platform_usleep(unsigned long microseconds) {
  unsigned long scaled = microseconds / static_cast<unsigned long>(platform_time_scale());
  struct timespec ts {
    static_cast<time_t>(scaled / 1000000UL), static_cast<long>((scaled % 1000000UL) * 1000UL)
  };
  nanosleep(&ts, nullptr);
}

void platform_reboot() {
  std::fflush(nullptr);
#ifdef ROUTER_REAL_HARDWARE
  sync();
  ::reboot(RB_AUTOBOOT);
#else
  // The simulator's reboot records the power cycle and tells the supervisor,
  // which boots the router again; this process ends as if power went off.
  char reboot_name[] = "reboot";
  char* const argv[] = {reboot_name, nullptr};
  _eval(argv, nullptr, 10, nullptr);
#endif
  _exit(0);
}
