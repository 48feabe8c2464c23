#pragma once
// Blocking loopback client for daemon tests: distinct 127.0.0.x source
// addresses stand for different LAN hosts.
#include <string>

class TcpClient {
 public:
  // Connects to 127.0.0.1:port from source (e.g. "127.0.0.2"); retries
  // refused connections for a moment while the daemon starts.
  explicit TcpClient(int port, const char* source = "127.0.0.2");
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  bool send_all(const std::string& data);
  // Reads until timeout_ms of silence, the peer closes, or want bytes arrived.
  std::string receive(int timeout_ms, std::size_t want = 0);
  // True when the peer has closed the connection (within timeout_ms).
  bool closed_by_peer(int timeout_ms);

 private:
  int fd_ = -1;
};

// A TCP port nobody uses right now, below the range the system hands out
// to connecting sockets.
int free_port();
// True while something listens on the TCP port (checked without connecting).
bool port_in_use(int port);
// A POST with a correct Content-length.
std::string post(const std::string& path, const std::string& body, const std::string& extra_headers = "");
// Connects the TCP socket fd to ip:port within timeout_ms (the socket is
// left non-blocking); false when refused or unanswered.
bool connect_within(int fd, const char* ip, int port, int timeout_ms);
// One request on a new connection to ip:port (any address, e.g. inside a
// test's network namespace): the reply up to its CONTENT-LENGTH, or what came
// before the peer closed or the time ran out; "" when no connection.
std::string http_exchange(const char* ip, int port, const std::string& request, int timeout_ms = 15000);
// Monotonic milliseconds.
long now_ms();
