#pragma once
// The port-5000 listener: one client at a time, each complete request
// collected in one 8192-byte buffer and handed to upnp_parse_request.
#include <cstddef>

inline constexpr int kHttpPort = 5000;
inline constexpr std::size_t kRequestBufferSize = 8192;

extern int http_sockfd;

// Never returns (exits with status 1 when the port can't be listened on).
[[noreturn]] void upnp_main();

// TCP socket with SO_REUSEADDR bound to port on 0.0.0.0; -1 on failure.
int upnp_sockeInit(int port);

// Completeness test of a received request (NUL-terminated text). On true,
// header_len is the offset of the body and content_len the declared body
// length.
bool check_http_request(const char* text, int* header_len, int* content_len);

// True when the request's header block (up to the first empty line, or the
// whole text without one) has a "Connection" header whose comma-separated
// list holds "close", in any case: the client wants the connection closed
// right after the reply.
bool request_asks_close(const char* text);

// Serves one accepted connection until it is to be closed. The socket is
// marked close-on-exec first, so that programs started meanwhile don't
// inherit it.
void serve_connection(int client_fd, unsigned int client_addr);

// Where a connection's bytes come from: the client socket, or a byte buffer
// that stands in for it (tests, fuzzers).
struct ConnectionInput {
  // >0 bytes are waiting, 0 the client stayed silent for timeout_us, <0 error.
  int (*wait)(void* ctx, long timeout_us);
  // Bytes received into the room given (at least one), 0 at the client's
  // end of the stream, <0 error.
  long (*receive)(void* ctx, char* into, std::size_t room);
  void* ctx;
  // Optional, for the first read of a connection, in place of the wait and
  // the receive: either the bytes already there, without a wait (results as
  // receive, or kNothingWaiting: then the wait runs as always), or a
  // receive that itself waits the first idle wait (0 when it ran out). A
  // client usually sends its request right after connecting, so either
  // spares a call.
  long (*receive_waiting)(void* ctx, char* into, std::size_t room) = nullptr;
};
inline constexpr long kNothingWaiting = -2;
// Serves one connection as serve_connection does, its bytes read from
// input and its replies sent on reply_sock (see frame/reply_out.h).
void serve_input(const ConnectionInput& input, int reply_sock, unsigned int client_addr);

// Large requests. A request that fills the buffer is dropped, unless this
// check, given the text received so far (NUL-terminated, headers complete)
// and the client's address, returns the largest size in bytes the whole
// request may reach (0: no exception). The request then goes on in a buffer
// of its own, sized from its Content-length and released after it; one
// that declares no length, or more than that size, is dropped as before.
using LargeRequestCheck = std::size_t (*)(const char* request, unsigned int client_addr);
// Null removes the check.
void upnp_setLargeRequestCheck(LargeRequestCheck check);
