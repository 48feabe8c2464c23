// bench_floor: the least a server on one thread can do per request, the
// floor the benchmark measures the daemons against.
//
//   bench_floor ADDRESS PORT
//
// Accepts one connection at a time, reads one request (header and the body its
// Content-Length announces), sends one fixed SOAP reply and closes. No
// parsing beyond that, no allocation per request, no logging. Runs until
// killed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The size and shape of an IGD GetExternalIPAddress reply.
constexpr std::string_view kBody =
    "<?xml version=\"1.0\"?>\r\n"
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
    "<s:Body>\r\n"
    "<u:GetExternalIPAddressResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
    "<NewExternalIPAddress>84.17.32.23</NewExternalIPAddress>\r\n"
    "</u:GetExternalIPAddressResponse>\r\n"
    "</s:Body>\r\n"
    "</s:Envelope>\r\n";

struct Reply {
  char text[1024];
  int length;
};

Reply make_reply() {
  Reply r{};
  r.length = std::snprintf(r.text, sizeof r.text,
                           "HTTP/1.1 200 OK\r\nCONTENT-LENGTH: %zu\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
                           "Connection: close\r\n\r\n%.*s",
                           kBody.size(), static_cast<int>(kBody.size()), kBody.data());
  return r;
}

// The Content-Length the header announces (0 without one).
std::size_t announced_body(const char* line, const char* head_end) {
  while (line < head_end) {
    if (strncasecmp(line, "Content-Length:", 15) == 0) return std::strtoul(line + 15, nullptr, 10);
    const char* eol = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(head_end - line)));
    if (eol == nullptr) break;
    line = eol + 1;
  }
  return 0;
}

// Whether the header and the whole body are in.
bool complete(const char* text, std::size_t received) {
  const char* head_end = static_cast<const char*>(memmem(text, received, "\r\n\r\n", 4));
  if (head_end == nullptr) return false;
  std::size_t head = static_cast<std::size_t>(head_end - text) + 4;
  return received >= head + announced_body(text, head_end);
}

void serve(int client, const Reply& reply) {
  char buf[8192];
  std::size_t received = 0;
  while (received < sizeof buf - 1) {
    ssize_t n = recv(client, buf + received, sizeof buf - 1 - received, 0);
    if (n <= 0) return;
    received += static_cast<std::size_t>(n);
    if (complete(buf, received)) {
      send(client, reply.text, static_cast<std::size_t>(reply.length), MSG_NOSIGNAL);
      return;
    }
  }
}

int listen_on(const char* address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<unsigned short>(port));
  if (fd < 0 || inet_pton(AF_INET, address, &a.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 10) != 0) {
    std::perror("bench_floor");
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bench_floor ADDRESS PORT\n", argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr);
    return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
  }
  signal(SIGPIPE, SIG_IGN);
  int listener = listen_on(argv[1], std::atoi(argv[2]));
  if (listener < 0) return 1;
  const Reply reply = make_reply();
  for (;;) {
    int client = accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    serve(client, reply);
    close(client);
  }
}
