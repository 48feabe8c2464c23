#pragma once
// Routing of a complete request by method and path, and the fixed replies
// of the frame (CORS pre-flight, 400 and 404 pages).
#include <cstddef>

#include "reply_out.h"

// upnp_parse_request results.
inline constexpr unsigned int kRequestAnsweredKeepOpen = 0xff000000u;
inline constexpr unsigned int kRequestAnsweredClose = 0xff000001u;

// A receiver sends its own reply on sock and returns 0 when the connection
// may carry another request. client_addr is in network byte order.
using PostReceiver = int (*)(char* request, int sock, unsigned int client_addr, int request_len);

// The IGD control services by control path "Public_UPNP_C1".."C5", and the
// management API ("soap/server_sa"). A missing receiver answers 404.
struct PostReceivers {
  PostReceiver igd[5] = {};
  PostReceiver management = nullptr;
};
void upnp_set_receivers(const PostReceivers& receivers);

unsigned int upnp_parse_request(char* request, int sock, unsigned int client_addr, int request_len);
int upnp_dispatch_post(const char* path, char* request, int sock, unsigned int client_addr, int request_len);
int has_soapaction_header(const char* request);
// Where the header block of text ends: its first "\r\n\r\n", or null.
const char* http_header_end(const char* text);
// Answers one complete request given as bytes (any bytes, NUL included),
// as the listener hands it on, without a socket: the reply's bytes go to
// capture. Result as upnp_parse_request.
unsigned int upnp_answer_bytes(const char* request, std::size_t len, unsigned int client_addr, ReplyCapture capture,
                               void* ctx);
// The socket a request answered from bytes names: none.
inline constexpr int kNoSocket = -1;
// Copies the fixed 400 or 404 reply into out (at least 1024 bytes).
void http_error_page(int status, char* out);

inline constexpr const char* kIgdControlPaths[5] = {"Public_UPNP_C1", "Public_UPNP_C2", "Public_UPNP_C3",
                                                    "Public_UPNP_C4", "Public_UPNP_C5"};
