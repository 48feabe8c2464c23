/*
 * Picks who answers a complete HTTP request, and sends the fixed replies itself.
 * upnp_parse_request copies the request line, splits off method and path, and hands a POST to
 * upnp_dispatch_post, which tries the IGD control paths, then the management path, then sends the
 * 404 page. The receivers have to be installed with upnp_set_receivers first, since an empty slot
 * is passed over. Replies built here share one static buffer and leave through upnp_send, so
 * upnp_answer_bytes can drive the same path with a capture in place of a socket.
 */
#include "routing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "common/nvram.h"
#include "common/strutil.h"
#include "log.h"
#include "reply_out.h"

namespace {

constexpr std::string_view kPage400 =
    "HTTP/1.0 400 Bad Request\r\nContent-type: text/html\r\n\r\n<html>\r\n<head><title>400 Bad "
    "Request</title></head>\r\n<body><h1>400 Bad Request</h1>\r\n<p>This server does not support the operation "
    "requested by your client.</p></body>\r\n</html>\r\n";
constexpr std::string_view kPage404 =
    "HTTP/1.0 404 Not Found\r\nContent-type: text/html\r\n\r\n<html>\r\n<head><title>404 Not "
    "Found</title></head>\r\n<body><h1>404 Not Found</h1>\r\n<p>The resource you have requested is not "
    "available.</p></body>\r\n</html>\r\n";
constexpr const char* kOptionsReply =
    "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: keep-alive\r\nAccess-Control-Allow-Origin: "
    "%s\r\nAccess-Control-Allow-Methods: POST\r\nAccess-Control-Max-Age: 86400\r\n\r\n";
constexpr const char* kManagementPath = "soap/server_sa";

PostReceivers g_receivers;

// strtok_r writes NULs into this copy, so the request itself reaches the receiver unchanged.
char g_line[1024];
char g_reply[1024];

int send_text(int sock, const char* text, std::size_t len) {
  return static_cast<int>(upnp_send(sock, text, len));
}

// Returns the byte count of the send, not 0, on success. upnp_dispatch_post passes that on and
// upnp_parse_request takes every value but 0 as close, so a 404 ends the connection.
int send_error_page(int status, int sock) {
  http_error_page(status, g_reply);
  return send_text(sock, g_reply, std::strlen(g_reply));
}

int send_options_reply(int sock) {
  dbg_print(2, "OPTIONS request method...\n");
  char origin[128];
  // The allowed origin is built from lan_ipaddr for each request, not kept from start-up.
  std::snprintf(origin, sizeof origin, "http://%s", zeloNvramConfig_get("lan_ipaddr"));
  int len = std::snprintf(g_reply, sizeof g_reply, kOptionsReply, origin);
  dbg_print(2, "[soap] %s(%d)\n", "upnp_parse_request", __LINE__);
  dbg_print(2, "%s", g_reply);
  return send_text(sock, g_reply, static_cast<std::size_t>(len)) < 0 ? -1 : 0;
}

}  // namespace

void upnp_set_receivers(const PostReceivers& receivers) { g_receivers = receivers; }

// A status other than 400 gets the 404 page. The views don't count a terminator in their size, so
// one is added for callers that use strlen.
void http_error_page(int status, char* out) {
  std::string_view page = status == 400 ? kPage400 : kPage404;
  std::memcpy(out, page.data(), page.size());
  out[page.size()] = '\0';
}

// The tests after a CR stop at the first mismatch, and a NUL is one, so a CR at the very end never
// leads to a read past the terminator.
const char* http_header_end(const char* text) {
  // From CR to CR: one a header line, fewer calls than strstr's setup.
  for (const char* cr = std::strchr(text, '\r'); cr != nullptr; cr = std::strchr(cr + 1, '\r'))
    if (cr[1] == '\n' && cr[2] == '\r' && cr[3] == '\n') return cr;
  return nullptr;
}

int has_soapaction_header(const char* request) {
  const char* blank_line = http_header_end(request);
  if (blank_line == nullptr) return 0;
  // Only the header block counts: the first match must lie before the blank
  // line (the name holds no CR or LF, so no match straddles it).
  const char* name = stristr(request, "SOAPACTION");
  return name != nullptr && name < blank_line ? 1 : 0;
}

namespace {

constexpr std::string_view kIgdPathStem = "Public_UPNP_C";

constexpr bool igd_paths_are_stem_and_one_character() {
  for (std::string_view path : kIgdControlPaths)
    if (path.size() != kIgdPathStem.size() + 1 || !path.starts_with(kIgdPathStem)) return false;
  return true;
}
// igd_paths_in looks only at the one character after the stem. A path of another shape would be
// matched wrongly, so it stops the build here.
static_assert(igd_paths_are_stem_and_one_character());

// Bit n set when path holds kIgdControlPaths[n] (any case): one search for
// what the five paths share, then the character that tells them apart.
unsigned igd_paths_in(const char* path) {
  // For a path holding "Public_UPNP_C3" the stem is 13 characters long, at[13] is '3', n is 2 and
  // found becomes 4. A path that ends right after the stem has its NUL there and sets no bit.
  unsigned found = 0;
  for (const char* at = stristr(path, kIgdPathStem.data()); at != nullptr; at = stristr(at + 1, kIgdPathStem.data()))
    for (unsigned n = 0; n < std::size(kIgdControlPaths); ++n)
      if (at[kIgdPathStem.size()] == kIgdControlPaths[n][kIgdPathStem.size()]) found |= 1u << n;
  return found;
}

}  // namespace

int upnp_dispatch_post(const char* path, char* request, int sock, unsigned int client_addr, int request_len) {
  bool upnp_enabled = zeloNvramConfig_match("upnp_turn_on", "1");
  // UPnP and the SOAPACTION header count for every IGD path alike.
  unsigned igd_paths = igd_paths_in(path);
  if (igd_paths != 0 && upnp_enabled && has_soapaction_header(request)) {
    // When a path names several services, the lowest index with a receiver wins. If none has one,
    // control goes on to the management test and then the 404.
    for (unsigned n = 0; n < std::size(kIgdControlPaths); ++n)
      if ((igd_paths & (1u << n)) != 0 && g_receivers.igd[n] != nullptr)
        return g_receivers.igd[n](request, sock, client_addr, request_len);
  }
  if (stristr(path, kManagementPath) && g_receivers.management != nullptr)
    return g_receivers.management(request, sock, client_addr, request_len);
  int sent = send_error_page(404, sock);
  if (sent < 0) dbg_print(2, "Send Error Message Failed\n");
  return sent;
}

unsigned int upnp_parse_request(char* request, int sock, unsigned int client_addr, int request_len) {
  dbg_print(2, ">>%s()\n", "upnp_parse_request");
  // The request line alone, cut to the buffer.
  std::size_t line_len = std::min(std::strcspn(request, "\r\n"), sizeof g_line - 1);
  std::memcpy(g_line, request, line_len);
  g_line[line_len] = '\0';
  // Only the request line: headers and body can hold passwords.
  dbg_print(2, "%s\n", g_line);
  char* save = nullptr;
  char* method = strtok_r(g_line, " \t", &save);
  char* path = method ? strtok_r(nullptr, " \t", &save) : nullptr;
  // A request line without a path goes on with an empty one, which matches no receiver, so such a
  // POST gets the 404 page.
  if (path == nullptr) path = const_cast<char*>("");
  if (method != nullptr && strcasecmp(method, "POST") == 0)
    return upnp_dispatch_post(path, request, sock, client_addr, request_len) == 0 ? kRequestAnsweredKeepOpen
                                                                                 : kRequestAnsweredClose;
  // OPTIONS and the 400 page give 0 or all bits set, neither of which equals the two
  // kRequestAnswered values a POST gives.
  if (method != nullptr && strcasecmp(method, "OPTIONS") == 0)
    return send_options_reply(sock) < 0 ? static_cast<unsigned int>(-1) : 0;
  dbg_print(2, "Unknown request method...\n");
  return send_error_page(400, sock) < 0 ? static_cast<unsigned int>(-1) : 0;
}

unsigned int upnp_answer_bytes(const char* request, std::size_t len, unsigned int client_addr, ReplyCapture capture,
                               void* ctx) {
  // The listener hands on NUL-terminated text in a buffer it may write to.
  std::unique_ptr<char[]> text(new (std::nothrow) char[len + 1]);
  // Without memory no reply is composed, so capture isn't called.
  if (text == nullptr) return kRequestAnsweredClose;
  std::memcpy(text.get(), request, len);
  text[len] = '\0';
  upnp_set_reply_capture(capture, ctx);
  // len still counts the bytes after an embedded NUL, while the text searches on this path stop at
  // it.
  unsigned int result = upnp_parse_request(text.get(), kNoSocket, client_addr, static_cast<int>(len));
  // The capture applies to every reply, so it has to come out again, or later replies meant for
  // real sockets would go to it too.
  upnp_set_reply_capture(nullptr, nullptr);
  return result;
}
