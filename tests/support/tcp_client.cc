/*
 * Gives daemon tests their TCP side: a client bound to a chosen loopback address, a one-shot HTTP
 * exchange for other addresses, a search for a free port and a check for listeners. In a typical
 * run free_port picks the daemon's port, port_in_use tells when it listens, and a TcpClient then
 * sends what post built and reads the answer. Deadlines are counted with now_ms, whose monotonic
 * clock is not moved by changes of the system time.
 */
#include "tcp_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

// Each attempt uses a new socket, bound to source with port 0 so that the kernel picks the port.
// 100 attempts 50 ms apart give a daemon about 5 s; after that fd_ stays -1.
TcpClient::TcpClient(int port, const char* source) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source, &local.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      fd_ = fd;
      return;
    }
    close(fd);
    usleep(50000);
  }
}

TcpClient::~TcpClient() {
  if (fd_ >= 0) close(fd_);
}

bool TcpClient::send_all(const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // send may take just part of the data, so the loop goes on from done. MSG_NOSIGNAL turns a
    // closed peer into an error return; without it SIGPIPE could end the test program.
    ssize_t n = ::send(fd_, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string TcpClient::receive(int timeout_ms, std::size_t want) {
  std::string out;
  char buf[65536];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // The timeout starts afresh for each poll, so a peer that keeps sending can hold the call far
    // longer than timeout_ms.
    if (poll(&p, 1, timeout_ms) <= 0) break;
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (want != 0 && out.size() >= want) break;
  }
  return out;
}

bool TcpClient::closed_by_peer(int timeout_ms) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char c;
  // Peeking leaves the byte for the next receive. Unread data gives 1, so a peer that sent and
  // then closed counts as closed once its data has been read.
  return recv(fd_, &c, 1, MSG_PEEK) == 0;
}

namespace {

bool can_bind_any(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<unsigned short>(port));
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

int first_ephemeral_port() {
  int low = 32768, high = 60999;
  if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "re")) {
    // A failed parse may already have stored a number in low, so the default is set again.
    if (std::fscanf(f, "%d %d", &low, &high) != 2) low = 32768;
    std::fclose(f);
  }
  return low;
}

}  // namespace

int free_port() {
  // Below the ephemeral range: a port handed out there could be taken as the
  // source port of some other test's connection before the daemon binds it.
  static std::mt19937 random(static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(now_ms()));
  int high = first_ephemeral_port() - 1;
  // With the default low of 32768, high is 32767 and the search covers 16383 to 32767. With a high
  // of 12000 or less it starts at 1024, above the privileged ports.
  int low = high > 12000 ? high / 2 : 1024;
  if (high > low) {
    std::uniform_int_distribution<int> pick(low, high);
    for (int attempt = 0; attempt < 200; ++attempt) {
      int port = pick(random);
      if (can_bind_any(port)) return port;
    }
  }
  // Last resort: binding port 0 lets the kernel choose, and getsockname reads the choice back.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

bool port_in_use(int port) {
  // Listening sockets only: a test bind would also fail on connections of
  // the port left in TIME_WAIT by a daemon that already ended.
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::FILE* f = std::fopen(table, "re");
    if (f == nullptr) continue;
    char line[512];
    bool listening = false;
    while (!listening && std::fgets(line, sizeof line, f) != nullptr) {
      char local[128];
      unsigned state = 0;
      // "  sl  local_address rem_address   st ...": address:port in hex.
      if (std::sscanf(line, " %*d: %127s %*s %x", local, &state) != 2) continue;
      const char* colon = std::strrchr(local, ':');
      // 0x0A is the LISTEN state, and the port is the hex after the last colon: "0100007F:1388"
      // means port 5000.
      listening = colon != nullptr && state == 0x0A && std::strtol(colon + 1, nullptr, 16) == port;
    }
    std::fclose(f);
    if (listening) return true;
  }
  return false;
}

std::string post(const std::string& path, const std::string& body, const std::string& extra_headers) {
  return "POST " + path + " HTTP/1.1\r\nHost: 192.168.1.1:5000\r\n" + extra_headers +
         "Content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

bool connect_within(int fd, const char* ip, int port, int timeout_ms) {
  // Without O_NONBLOCK, connect itself could wait far beyond timeout_ms; now it returns
  // EINPROGRESS and poll does the waiting.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<unsigned short>(port));
  if (inet_pton(AF_INET, ip, &addr.sin_addr) != 1) return false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  if (poll(&p, 1, timeout_ms) != 1) return false;
  int error = 0;
  socklen_t len = sizeof error;
  // The socket also turns ready when the connection failed, so SO_ERROR has to tell the two apart.
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
  return error == 0;
}

namespace {

// Without a CONTENT-LENGTH this stays false, and the exchange then ends by the peer closing or the
// deadline. The 15 skips the header name and colon; strtoul skips the space.
bool reply_complete(const std::string& reply) {
  std::size_t head = reply.find("\r\n\r\n");
  std::size_t length = reply.find("CONTENT-LENGTH:");
  return head != std::string::npos && length != std::string::npos &&
         reply.size() >= head + 4 + std::strtoul(reply.c_str() + length + 15, nullptr, 10);
}

}  // namespace

std::string http_exchange(const char* ip, int port, const std::string& request, int timeout_ms) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::string reply;
  if (fd < 0) return reply;
  // Clearing the flags makes the socket blocking again, so one send can wait to pass on the whole
  // request.
  bool sent = connect_within(fd, ip, port, timeout_ms) && fcntl(fd, F_SETFL, 0) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  for (long end = now_ms() + timeout_ms; sent && now_ms() < end && !reply_complete(reply);) {
    pollfd p{fd, POLLIN, 0};
    // Short 100 ms waits bring the loop back to its deadline check.
    if (poll(&p, 1, 100) != 1) continue;
    char buf[4096];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return reply;
}
