#pragma once
// Helpers of the management API tests: a clock the test moves, a socket
// pair that catches replies, and log capture.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "api_clock.h"
#include "auth_failures.h"
#include "log.h"
#include "sessions.h"

namespace api_test {

inline std::uint32_t g_now = 1000000;
inline std::uint32_t fake_now() { return g_now; }

// Fresh tables and a clock at a fixed second for every test.
class ApiTables {
 public:
  ApiTables() {
    g_now = 1000000;
    sa_setClockSource(fake_now);
    sa_authResetTable();
    sa_sessionResetTable();
  }
  ~ApiTables() {
    sa_setClockSource(nullptr);
    sa_setRandomSource(nullptr);
    sa_authResetTable();
    sa_sessionResetTable();
    plind_debug_level = 0;
  }
  ApiTables(const ApiTables&) = delete;
  ApiTables& operator=(const ApiTables&) = delete;
  void advance(std::uint32_t seconds) { g_now += seconds; }
};

// The daemon side writes replies into one end, the test reads the other.
class ReplySocket {
 public:
  ReplySocket() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_); }
  ~ReplySocket() {
    close(fds_[0]);
    close(fds_[1]);
  }
  ReplySocket(const ReplySocket&) = delete;
  ReplySocket& operator=(const ReplySocket&) = delete;
  int daemon_end() const { return fds_[0]; }
  // Everything written so far.
  std::string take() {
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = recv(fds_[1], buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int fds_[2] = {-1, -1};
};

// The ResponseCode element's text of a reply, or "".
inline std::string response_code(const std::string& reply) {
  auto at = reply.find("<ResponseCode>");
  if (at == std::string::npos) return "";
  at += 14;
  return reply.substr(at, reply.find("</ResponseCode>", at) - at);
}

inline std::string body_of(const std::string& reply) {
  auto at = reply.find("\r\n\r\n");
  return at == std::string::npos ? "" : reply.substr(at + 4);
}

}  // namespace api_test
