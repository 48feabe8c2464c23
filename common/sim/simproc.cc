/*
 * Decides which processes may be signalled and signals them by name. sim_signal_by_name walks the
 * registration folder and puts each numeric entry through sim_owns_process, which combines the
 * registered name, a liveness probe and the process's own environment.
 */
#include "common/simproc.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/fdutil.h"
#include "common/router_root.h"
#include "common/trace.h"

namespace {

// The limit is tested before each read, so the text can pass it by up to a buffer less one byte. A
// file that cannot be opened reads as empty.
std::string read_file(const char* path, std::size_t limit) {
  std::string text;
  UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return text;
  char buf[4096];
  ssize_t n;
  while (text.size() < limit && (n = ::read(fd.get(), buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

bool runs_in_this_root(int pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/environ", pid);
  std::string env = read_file(path, 1 << 20);
  std::string want = "ROUTER_ROOT=" + std::string(router::root());
  // The entries are separated by NULs. root() has its trailing slashes removed, so for root /tmp/r
  // both /tmp/r and /tmp/r/ match, but /tmp/r2 does not.
  for (std::size_t pos = 0; pos < env.size();) {
    std::size_t end = env.find('\0', pos);
    if (end == std::string::npos) end = env.size();
    std::string_view var(env.data() + pos, end - pos);
    if (var == want || (var.starts_with(want) && var.substr(want.size()) == "/")) return true;
    pos = end + 1;
  }
  return false;
}

std::string registered_name(int pid) {
  char rel[64];
  std::snprintf(rel, sizeof rel, "/sim/procs/%d", pid);
  router::Path path(rel);
  return path.ok() ? read_file(path, 256) : std::string();
}

}  // namespace

bool sim_owns_process(int pid, const char* name) {
  // kill treats 0 and negative numbers as process groups, so they must not get through.
  if (pid <= 1 || pid == getpid()) return false;
  std::string reg = registered_name(pid);
  if (reg.empty() || (name != nullptr && reg != name)) return false;
  // Signal 0 delivers nothing and only tells whether the process can be signalled; a registration
  // may outlive its process.
  if (::kill(pid, 0) != 0) return false;
  return runs_in_this_root(pid);
}

int sim_signal_by_name(const char* name, int sig) {
  router::Path dir_path("/sim/procs");
  DIR* dir = dir_path.ok() ? opendir(dir_path) : nullptr;
  if (dir == nullptr) return 0;
  int count = 0;
  // What the signalled programs log comes after our lines.
  platform_trace_flush();
  while (struct dirent* e = readdir(dir)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Skips names that are not wholly a number, such as "." and "..".
    if (end == e->d_name || *end != '\0') continue;
    if (sim_owns_process(static_cast<int>(pid), name) && ::kill(static_cast<pid_t>(pid), sig) == 0) ++count;
  }
  closedir(dir);
  return count;
}
