#include "listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "common/nvram.h"
#include "common/platform.h"
#include "common/request_epoch.h"
#include "common/router_root.h"
#include "log.h"
#include "routing.h"
#include "startup.h"

int http_sockfd = -1;

namespace {

constexpr int kListenBacklog = 10;
constexpr long kListenWaitUs = 10L * 1000000;
constexpr long kIdleWaitUs = 2000000;
constexpr long kKeepAliveWaitUs = 2050000;
constexpr int kMaxKeepOpen = 10;

// One buffer for every connection: nothing is allocated per request.
char g_request[kRequestBufferSize];

void wait_for_lan_address() {
  while (zeloNvramConfig_match("lan_ipaddr", "0.0.0.0")) {
    dbg_print(2, "%s: %d()\n", "upnp_main", __LINE__);
    platform_sleep(1);
  }
}

// select() on one descriptor; >0 readable, 0 timeout, <0 error.
int wait_readable(int fd, long timeout_us) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(fd, &readable);
  struct timeval tv {
    timeout_us / 1000000, timeout_us % 1000000
  };
  return select(fd + 1, &readable, nullptr, nullptr, &tv);
}

// Whether the listening socket carries a receive limit of kIdleWaitUs (set
// in upnp_main). Then accept waits by itself, and the sockets it returns
// inherit the limit, so that their first read waits by itself too: the
// 2-second idle wait a connection starts with. Without it, select waits
// before each of them.
bool g_socket_waits = false;

// The next client, close-on-exec from the start; -1 when the wait ran out,
// a signal cut it short, or the accept failed (logged). With the receive
// limit, a connection costs one call whether or not it was already queued,
// and with nobody connecting the loop comes round every 2 seconds instead
// of 10; it only waits again.
int next_client(struct sockaddr_in* peer) {
  if (!g_socket_waits && wait_readable(http_sockfd, kListenWaitUs) <= 0) {
    plind_run_download_complete();
    return -1;
  }
  socklen_t peer_len = sizeof *peer;
  int client = accept4(http_sockfd, reinterpret_cast<struct sockaddr*>(peer), &peer_len, SOCK_CLOEXEC);
  int accept_errno = errno;
  plind_run_download_complete();
  bool waited_out = accept_errno == EAGAIN || accept_errno == EWOULDBLOCK || accept_errno == EINTR;
  if (client < 0 && !waited_out) dbg_print(2, "\r\nPort 5000 socket accesp failed!!\n");
  return client;
}

}  // namespace

int upnp_sockeInit(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    dbg_print(2, "%s(%d): Can't create HTTP socket..\n", "upnp_sockeInit", __LINE__);
    return -1;
  }
  int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
    dbg_print(2, "setsockopt REUSEADDR failed!\n");
  struct sockaddr_in addr {};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  addr.sin_port = htons(static_cast<unsigned short>(router::port(port)));
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
    dbg_print(2, "Can't bind socket..\n");
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

constexpr std::string_view kLengthName = "content-length";  // then ": "

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// b is lower case already.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != b[i]) return false;
  return true;
}

// The first "Content-length: " in text, in any case: where stristr would
// find it, but going from colon to colon (the name has one, at a fixed
// place, so the first colon that fits is the first match) instead of from
// every 'c' of the request to the next.
const char* find_content_length(const char* text) {
  for (const char* colon = std::strchr(text, ':'); colon != nullptr; colon = std::strchr(colon + 1, ':')) {
    if (colon[1] != ' ' || colon - text < static_cast<std::ptrdiff_t>(kLengthName.size())) continue;
    const char* name = colon - kLengthName.size();
    if (equals_ignoring_case({name, kLengthName.size()}, kLengthName)) return name;
  }
  return nullptr;
}

}  // namespace

bool check_http_request(const char* text, int* header_len, int* content_len) {
  const char* blank_line = http_header_end(text);
  if (blank_line == nullptr) return false;
  const char* body = blank_line + 4;
  *header_len = static_cast<int>(body - text);
  dbg_print(2, "%s(%d): offsetLen = %d\n", "check_http_request", __LINE__, *header_len);
  const char* header = find_content_length(text);
  if (header == nullptr) return false;
  *content_len = std::atoi(header + std::strlen("Content-length: "));
  dbg_print(2, "%s(%d): *content_len = %d\n", "check_http_request", __LINE__, *content_len);
  // A negative length would cut the text before the body; such a request is
  // never complete and is handed on only when the client falls silent.
  if (*content_len < 0) return false;
  long body_len = static_cast<long>(std::strlen(body));
  dbg_print(2, "%s(%d): n_read = %ld, content_len = %d\n", "check_http_request", __LINE__, body_len,
            *content_len);
  return body_len == *content_len || body_len == static_cast<long>(*content_len) + 2;
}

namespace {

constexpr std::string_view kConnectionHeader = "connection:";

std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One header line's value list ("keep-alive, Close") holds "close".
bool lists_close(std::string_view values) {
  while (!values.empty()) {
    std::size_t comma = values.find(',');
    if (equals_ignoring_case(trimmed(values.substr(0, comma)), "close")) return true;
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
  return false;
}

// head: the text up to its first blank line, or all of it.
bool head_asks_close(std::string_view head) {
  // The request line comes first; headers follow, one a line.
  for (std::size_t eol = head.find('\n'); eol != std::string_view::npos; eol = head.find('\n')) {
    head.remove_prefix(eol + 1);
    if (head.empty() || (head[0] | 0x20) != kConnectionHeader[0]) continue;
    std::string_view line = head.substr(0, head.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() >= kConnectionHeader.size() &&
        equals_ignoring_case(line.substr(0, kConnectionHeader.size()), kConnectionHeader) &&
        lists_close(line.substr(kConnectionHeader.size())))
      return true;
  }
  return false;
}

}  // namespace

bool request_asks_close(const char* text) {
  const char* end = http_header_end(text);
  return head_asks_close({text, end ? static_cast<std::size_t>(end - text) : std::strlen(text)});
}

namespace {

LargeRequestCheck g_large_request_check = nullptr;

// Where the current request collects: the shared buffer, or for a large
// request one of its own that lives until the request has been handed on.
class RequestBuffer {
 public:
  char* data() { return data_; }
  std::size_t capacity() const { return capacity_; }
  bool large() const { return own_ != nullptr; }
  // Total length (headers and declared body) a large request waits for.
  int expected() const { return expected_; }

  // Moves the received text into a buffer of its own when the large-request
  // check allows it; false when the request is to be dropped.
  bool grow(int received, unsigned int client_addr) {
    if (large() || g_large_request_check == nullptr) return false;
    const char* blank_line = http_header_end(data_);
    const char* length_header = find_content_length(data_);
    if (blank_line == nullptr || length_header == nullptr || length_header > blank_line) return false;
    long header_len = blank_line + 4 - data_;
    long content_len = std::atol(length_header + std::strlen("Content-length: "));
    std::size_t limit = g_large_request_check(data_, client_addr);
    // Room for the declared body, a trailing CR LF and one byte more, so
    // that a request longer than it declares still ends at the last byte.
    if (content_len < 0 || static_cast<std::size_t>(header_len + content_len) + 2 > limit) return false;
    std::size_t capacity = static_cast<std::size_t>(header_len + content_len) + 4;
    std::unique_ptr<char[]> own(new (std::nothrow) char[capacity]);
    if (own == nullptr) return false;
    std::memcpy(own.get(), data_, static_cast<std::size_t>(received) + 1);
    dbg_print(2, "%s(%d): large request, %ld bytes\n", "serve_connection", __LINE__, header_len + content_len);
    own_ = std::move(own);
    data_ = own_.get();
    capacity_ = capacity;
    expected_ = static_cast<int>(header_len + content_len);
    return true;
  }

  // Back to the shared buffer, empty.
  void reset() {
    own_.reset();
    data_ = g_request;
    capacity_ = kRequestBufferSize;
    expected_ = 0;
    data_[0] = '\0';
  }

 private:
  std::unique_ptr<char[]> own_;
  char* data_ = g_request;
  std::size_t capacity_ = kRequestBufferSize;
  int expected_ = 0;
};

}  // namespace

void upnp_setLargeRequestCheck(LargeRequestCheck check) { g_large_request_check = check; }

namespace {

// The socket is close-on-exec from its accept on (or serve_connection).
int wait_on_socket(void* ctx, long timeout_us) { return wait_readable(*static_cast<int*>(ctx), timeout_us); }

long receive_from_socket(void* ctx, char* into, std::size_t room) {
  return static_cast<long>(recv(*static_cast<int*>(ctx), into, room, 0));
}

long receive_waiting_on_socket(void* ctx, char* into, std::size_t room) {
  long n = static_cast<long>(recv(*static_cast<int*>(ctx), into, room, MSG_DONTWAIT));
  return (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) ? kNothingWaiting : n;
}

// The first read of a socket accepted with the listening socket's receive
// limit: recv waits by itself, at most the 2-second idle wait. Running out
// is a silent client (0), a signal an error, as with the select it stands
// for.
long receive_first_on_socket(void* ctx, char* into, std::size_t room) {
  long n = static_cast<long>(recv(*static_cast<int*>(ctx), into, room, 0));
  int recv_errno = errno;
  plind_run_download_complete();
  return (n < 0 && (recv_errno == EAGAIN || recv_errno == EWOULDBLOCK)) ? 0 : n;
}

// client_fd is close-on-exec already; first_read_waits: it has the
// listening socket's receive limit.
void serve_accepted(int client_fd, unsigned int client_addr, bool first_read_waits) {
  auto first = first_read_waits ? receive_first_on_socket : receive_waiting_on_socket;
  serve_input(ConnectionInput{wait_on_socket, receive_from_socket, &client_fd, first}, client_fd, client_addr);
}

}  // namespace

void serve_connection(int client_fd, unsigned int client_addr) {
  fcntl(client_fd, F_SETFD, FD_CLOEXEC);
  serve_accepted(client_fd, client_addr, false);
}

namespace {

// The connection's next bytes into room: >0 their count, 0 when the client
// fell silent for idle_wait or ended its stream, <0 on error. The first read
// of a connection takes what is already there without a wait.
long next_bytes(const ConnectionInput& input, bool first_read, long idle_wait, char* into, std::size_t room) {
  if (first_read && input.receive_waiting != nullptr) {
    long n = input.receive_waiting(input.ctx, into, room);
    if (n != kNothingWaiting) return n;
  }
  int ready = input.wait(input.ctx, idle_wait);
  plind_run_download_complete();
  if (ready <= 0) return ready;
  return input.receive(input.ctx, into, room);
}

}  // namespace

void serve_input(const ConnectionInput& input, int client_fd, unsigned int client_addr) {
  int received = 0;
  int keep_open = 0;
  long idle_wait = kIdleWaitUs;
  RequestBuffer buffer;
  buffer.reset();
  // The client's "Connection: close" is read before the receivers see the
  // text, which they may change in place.
  bool close_after_reply = false;
  auto hand_on_partial = [&] {
    close_after_reply = request_asks_close(buffer.data());
    upnp_parse_request(buffer.data(), client_fd, client_addr, static_cast<int>(std::strlen(buffer.data())));
    received = 0;
    buffer.reset();
    idle_wait = kIdleWaitUs;
  };
  bool first_read = true;
  for (;;) {
    char* text = buffer.data();
    std::size_t room = buffer.capacity() - 1 - static_cast<std::size_t>(received);
    long n = next_bytes(input, first_read, idle_wait, text + received, room);
    first_read = false;
    if (n < 0) return;
    if (n == 0) {
      if (received == 0) return;
      hand_on_partial();
      if (close_after_reply) return;
      continue;
    }
    received += static_cast<int>(n);
    text[received] = '\0';
    if (received >= static_cast<int>(buffer.capacity()) - 1) {
      if (!buffer.grow(received, client_addr)) return;
      text = buffer.data();
    }
    // A large request is not complete before its declared length is in.
    if (buffer.large() && received < buffer.expected()) {
      idle_wait = kIdleWaitUs;
      continue;
    }
    dbg_print(2, ">>check_http_request()\n");
    int header_len = 0;
    int content_len = 0;
    if (!check_http_request(text, &header_len, &content_len)) {
      idle_wait = kIdleWaitUs;
      continue;
    }
    if (received < header_len + content_len) return;
    text[header_len + content_len] = '\0';
    RequestScope request_scope;
    // The header block ends 4 bytes before header_len.
    close_after_reply = head_asks_close({text, static_cast<std::size_t>(header_len) - 4});
    unsigned int result = upnp_parse_request(text, client_fd, client_addr, header_len + content_len);
    if (result != kRequestAnsweredKeepOpen || keep_open > kMaxKeepOpen || close_after_reply) return;
    ++keep_open;
    received = 0;
    buffer.reset();
    idle_wait = kKeepAliveWaitUs;
  }
}

void upnp_main() {
  dbg_print(2, "%s:%d()\n", "upnp_main", __LINE__);
  wait_for_lan_address();
  int fd = upnp_sockeInit(kHttpPort);
  if (fd < 0 || listen(fd, kListenBacklog) != 0) {
    dbg_print(2, "socket: port = %d, fd = %d\n", kHttpPort, fd);
    dbg_print(2, "%s(%d): Fatal: Can't listen on socket\n", "upnp_main", __LINE__);
    std::exit(1);
  }
  http_sockfd = fd;
  struct timeval first_wait {
    kIdleWaitUs / 1000000, kIdleWaitUs % 1000000
  };
  g_socket_waits = setsockopt(http_sockfd, SOL_SOCKET, SO_RCVTIMEO, &first_wait, sizeof first_wait) == 0;
  // Else select waits, and an accept after it must not block on a client
  // that went away in between.
  if (!g_socket_waits) fcntl(http_sockfd, F_SETFL, fcntl(http_sockfd, F_GETFL) | O_NONBLOCK);
  for (;;) {
    struct sockaddr_in peer {};
    int client = next_client(&peer);
    if (client < 0) continue;
    dbg_print(2, "%s(%d):adding client on fd %d\n", "upnp_main", __LINE__, client);
    serve_accepted(client, peer.sin_addr.s_addr, g_socket_waits);
    close(client);
  }
}
