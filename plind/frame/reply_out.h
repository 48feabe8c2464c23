#pragma once
// The one place replies leave plind. Every reply, whichever module composed
// it, goes through upnp_send: normally send(2) on the client socket. A
// capture installed here takes the bytes instead, so that the whole request
// path can be driven from a byte buffer without sockets (tests, fuzzers).
#include <sys/types.h>

#include <cstddef>

// Sends len bytes to the client on sock: what send(2) with MSG_NOSIGNAL
// returns, or len when a capture took them.
ssize_t upnp_send(int sock, const void* data, std::size_t len);

// Receives the bytes of every reply while installed; ctx is passed back.
using ReplyCapture = void (*)(const char* data, std::size_t len, void* ctx);
// Null sends on the socket again.
void upnp_set_reply_capture(ReplyCapture capture, void* ctx);
