#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/fdutil.h"
#include "common/platform.h"
#include "common/platform_backend.h"
#include "common/router_root.h"
#include "common/sim_events.h"

// Programs of the simulated router: found only in "<root>/bin", shell
// commands mapped under the root, every run recorded in the event log.

namespace {

using platform::base_name;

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
  if (pid <= 0) return;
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

namespace platform::backend {

bool resolve_program(char* const argv[], char* path, std::size_t size, const char* how) {
  char line[900];
  describe_argv(argv, line, sizeof line);
  if (!sim_program_path(argv[0], path, size)) {
    sim_event("denied %s", line);
    return false;
  }
  sim_event("%s %s", how, line);
  return true;
}

bool prepare_command(const char* command, char* mapped, std::size_t size) {
  char denied[128];
  if (!platform::sim_map_command(command, mapped, size, denied, sizeof denied)) {
    sim_event("denied %s (%s)", command, denied);
    return false;
  }
  sim_event("system %s", command);
  return true;
}

// The simulated router's programs only ever see its own bin.
void prepare_child_environment() {
  router::Path bin("/bin");
  setenv("PATH", bin, 1);
}

void exec_program(const char* program, char* const argv[]) { execv(program, argv); }

}  // namespace platform::backend

long sys_uptime() {
  long boot = sim_setting_long("boot_time", -1);
  if (boot < 0) return platform::kernel_uptime();
  long now = static_cast<long>(time(nullptr));
  return now > boot ? now - boot : 0;
}

int get_wan_link_status() { return sim_setting_long("wan_link", 1) != 0 ? 1 : 0; }

long platform_time_scale() {
  long scale = sim_setting_long("time_scale", 1);
  return scale >= 1 ? scale : 1;
}

void platform_reboot() {
  std::fflush(nullptr);
  // The simulator's reboot records the power cycle and tells the supervisor,
  // which boots the router again; this process ends as if power went off.
  char reboot_name[] = "reboot";
  char* const argv[] = {reboot_name, nullptr};
  _eval(argv, nullptr, 10, nullptr);
  _exit(0);
}
