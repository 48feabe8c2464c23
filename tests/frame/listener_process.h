#pragma once
// Runs the real listener (upnp_main) in a child process with receivers that
// answer with what they were given, on a free port of a throw-away router.
#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "listener.h"
#include "nvram.h"
#include "router_fixture.h"
#include "routing.h"
#include "tcp_client.h"

namespace listener_test {

inline int g_calls = 0;

// Reply body: "<receiver> <call#> <client address> <request length>
// cloexec=<1 when the client socket is close-on-exec>".
inline int answer(const char* who, int sock, unsigned int client_addr, int request_len) {
  char addr[INET_ADDRSTRLEN];
  in_addr a{client_addr};
  inet_ntop(AF_INET, &a, addr, sizeof addr);
  int cloexec = (fcntl(sock, F_GETFD) & FD_CLOEXEC) != 0 ? 1 : 0;
  char body[128];
  int n = std::snprintf(body, sizeof body, "%s %d %s %d cloexec=%d", who, ++g_calls, addr, request_len, cloexec);
  char reply[256];
  int len = std::snprintf(reply, sizeof reply, "HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n%s", n, body);
  send(sock, reply, static_cast<std::size_t>(len), MSG_NOSIGNAL);
  return 0;
}

inline int management(char*, int sock, unsigned int client, int len) { return answer("sa", sock, client, len); }
template <int N>
int igd(char*, int sock, unsigned int client, int len) {
  return answer(kIgdControlPaths[N], sock, client, len);
}

class ListenerProcess {
 public:
  // large: the large-request check the daemon installs, if any.
  explicit ListenerProcess(TempRouter& router, bool wait_ready = true, LargeRequestCheck large = nullptr)
      : port_(free_port()) {
    setenv("ROUTER_PORT_5000", std::to_string(port_).c_str(), 1);
    pid_ = fork();
    if (pid_ == 0) {
      nvram::reset_process_state();
      PostReceivers receivers;
      receivers.igd[0] = igd<0>;
      receivers.igd[1] = igd<1>;
      receivers.igd[2] = igd<2>;
      receivers.igd[3] = igd<3>;
      receivers.igd[4] = igd<4>;
      receivers.management = management;
      upnp_set_receivers(receivers);
      upnp_setLargeRequestCheck(large);
      signal(SIGPIPE, SIG_IGN);
      upnp_main();
    }
    unsetenv("ROUTER_PORT_5000");
    (void)router;
    if (wait_ready) wait_listening(5000);
  }
  ~ListenerProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool wait_listening(int timeout_ms) {
    for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(20000))
      if (port_in_use(port_)) return true;
    return false;
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_;
};

}  // namespace listener_test
