/*
 * Starts the daemon through a forked child, finds it again by the pid file it writes under the
 * router's root, and kills it by that pid. The constructor picks a port, hands it over in the
 * environment, reaps the starter, then polls for the pid file and for a listening socket.
 * read_soap_reply gathers a reply in short slices until the announced length has arrived.
 */
#include "plind_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
constexpr const char* kOutput = "/var/log/plind.out";
}

PlindProcess::PlindProcess(TempRouter& router, bool expect_start, const char* argument)
    : router_(router), port_(free_port()) {
  std::string binary = build_dir() + "/plind/plind";
  std::string out = router.path(kOutput);
  pid_t starter = fork();
  if (starter == 0) {
    setenv("ROUTER_PORT_5000", std::to_string(port_).c_str(), 1);
    if (!std::freopen(out.c_str(), "w", stdout)) _exit(126);
    // A null argument ends the list early, so the program then sees just its own name.
    execl(binary.c_str(), "plind", argument, nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(starter, &status, 0);
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (long end = now_ms() + (expect_start ? 15000 : 2000); now_ms() < end && pid_ <= 0; usleep(20000)) {
    std::string text = router.read_file("/var/run/plind.pid");
    if (!text.empty()) pid_ = std::atoi(text.c_str());
  }
  if (pid_ > 0) listening();
}

PlindProcess::~PlindProcess() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

bool PlindProcess::alive() const {
  if (pid_ <= 0) return false;
  std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The command name stands in parentheses and may hold spaces or ')' itself, so the last ')'
  // counts; in "12 (plind) S" the state is two characters after it.
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

bool PlindProcess::listening(int timeout_ms) const {
  for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(20000))
    if (port_in_use(port_)) return true;
  return false;
}

std::string PlindProcess::output() const { return router_.read_file(kOutput); }

std::string read_soap_reply(TcpClient& client, int timeout_ms) {
  std::string reply;
  for (long end = now_ms() + timeout_ms; now_ms() < end;) {
    std::string more = client.receive(100, 1);
    if (more.empty() && client.closed_by_peer(0)) break;
    reply += more;
    std::size_t head_end = reply.find("\r\n\r\n");
    std::size_t length_at = reply.find("CONTENT-LENGTH:");
    if (head_end == std::string::npos || length_at == std::string::npos) continue;
    std::size_t length = std::strtoul(reply.c_str() + length_at + 15, nullptr, 10);
    // The 4 is the blank line's CR LF CR LF: with head_end 80 and length 20, the reply is whole at
    // 104 bytes.
    if (reply.size() >= head_end + 4 + length) break;
  }
  return reply;
}
