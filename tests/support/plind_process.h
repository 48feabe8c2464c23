#pragma once
// The real plind binary, started as the router starts it (it becomes a
// daemon), on a free port of a throw-away router; killed by pid at the end.
#include <string>

#include "router_fixture.h"
#include "tcp_client.h"

class PlindProcess {
 public:
  // expect_start: wait long for the pid file; short when the daemon is
  // expected not to get that far. argument: an extra command-line argument.
  explicit PlindProcess(TempRouter& router, bool expect_start = true, const char* argument = nullptr);
  ~PlindProcess();
  PlindProcess(const PlindProcess&) = delete;
  PlindProcess& operator=(const PlindProcess&) = delete;

  int pid() const { return pid_; }
  int port() const { return port_; }
  // Exit status of the process that was started (the daemon's parent).
  int exit_status() const { return exit_status_; }
  // Running, and not a zombie that its adoptive parent has yet to reap.
  bool alive() const;
  bool listening(int timeout_ms = 15000) const;
  // What the daemon printed on standard output.
  std::string output() const;

 private:
  TempRouter& router_;
  int port_;
  int pid_ = 0;
  int exit_status_ = -1;
};

// One reply of the management API: the header block and CONTENT-LENGTH bytes
// of body, or what came before the daemon closed or the time ran out.
std::string read_soap_reply(TcpClient& client, int timeout_ms = 15000);
