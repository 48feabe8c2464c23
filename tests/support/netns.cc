#include "netns.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tcp_client.h"

namespace {

int wait_bounded(pid_t pid, int timeout_ms) {
  int status = 0;
  for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(5000)) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

int run_program(const std::vector<std::string>& argv, std::string* output, int timeout_ms) {
  int pipe_fds[2] = {-1, -1};
  if (output != nullptr && pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    if (output != nullptr) {
      dup2(pipe_fds[1], 1);
      dup2(pipe_fds[1], 2);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  if (output != nullptr) {
    close(pipe_fds[1]);
    if (pid > 0) {
      // The pipe is drained as the program writes; the program is bounded
      // by its own time-out below only once it closes its end.
      pollfd p{pipe_fds[0], POLLIN, 0};
      for (long end = now_ms() + timeout_ms; now_ms() < end;) {
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        ssize_t n = read(pipe_fds[0], buf, sizeof buf);
        if (n <= 0) break;
        output->append(buf, static_cast<std::size_t>(n));
      }
    }
    close(pipe_fds[0]);
  }
  return pid > 0 ? wait_bounded(pid, timeout_ms) : -1;
}

std::string netns_unavailable() {
  if (geteuid() != 0) return "network namespaces and nftables need root";
  std::string out;
  if (run_program({"ip", "-V"}, &out) != 0) return "no ip command (iproute2)";
  TestNetns probe("probe");
  if (!probe.ok()) return "ip netns add failed: no network namespaces here";
  if (probe.exec({"nft", "add", "table", "ip", "probe"}, &out) != 0) return "nftables unavailable: " + out;
  return "";
}

TestNetns::TestNetns(const std::string& role) : name_("t" + std::to_string(getpid()) + "-" + role) {
  std::string out;
  ok_ = run_program({"ip", "netns", "add", name_}, &out) == 0 && ip({"link", "set", "lo", "up"}) == 0;
}

TestNetns::~TestNetns() {
  std::string out;
  run_program({"ip", "netns", "del", name_}, &out);
}

int TestNetns::ip(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"ip", "-n", name_};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv);
}

int TestNetns::exec(const std::vector<std::string>& argv, std::string* output) const {
  std::vector<std::string> full{"ip", "netns", "exec", name_};
  full.insert(full.end(), argv.begin(), argv.end());
  return run_program(full, output);
}

InNetns::InNetns(const std::string& name) {
  home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  int target = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  ok_ = home_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
  if (target >= 0) close(target);
}

InNetns::~InNetns() {
  if (home_ < 0) return;
  if (ok_ && setns(home_, CLONE_NEWNET) != 0) std::abort();  // never go on in the wrong namespace
  close(home_);
}

bool connect_netns(const TestNetns& a, const std::string& a_name, const std::string& a_address, const TestNetns& b,
                   const std::string& b_name, const std::string& b_address) {
  return a.ip({"link", "add", a_name, "type", "veth", "peer", "name", b_name, "netns", b.name()}) == 0 &&
         a.ip({"addr", "add", a_address, "dev", a_name}) == 0 && a.ip({"link", "set", a_name, "up"}) == 0 &&
         b.ip({"addr", "add", b_address, "dev", b_name}) == 0 && b.ip({"link", "set", b_name, "up"}) == 0;
}
