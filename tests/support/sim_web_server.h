#pragma once
// The sim's web server (bin/httpd, linked by the caller) running beside a
// test's router until the end of the scope; killed by its pid.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "router_fixture.h"
#include "tcp_client.h"

class SimWebServer {
 public:
  // Starts it and waits for its pid file.
  explicit SimWebServer(TempRouter& router) {
    std::string program = router.path("/bin/httpd");
    pid_ = fork();
    if (pid_ == 0) {
      execl(program.c_str(), "httpd", nullptr);
      _exit(127);
    }
    for (long end = now_ms() + 15000; now_ms() < end && router.read_file("/var/run/httpd.pid").empty();) usleep(10000);
  }
  ~SimWebServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SimWebServer(const SimWebServer&) = delete;
  SimWebServer& operator=(const SimWebServer&) = delete;

 private:
  pid_t pid_ = -1;
};
