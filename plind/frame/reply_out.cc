#include "reply_out.h"

#include <sys/socket.h>

#include "common/trace.h"

namespace {

ReplyCapture g_capture = nullptr;
void* g_capture_ctx = nullptr;

}  // namespace

ssize_t upnp_send(int sock, const void* data, std::size_t len) {
  // Whoever gets the reply finds the request's records already there.
  platform_trace_flush();
  if (g_capture == nullptr) return send(sock, data, len, MSG_NOSIGNAL);
  g_capture(static_cast<const char*>(data), len, g_capture_ctx);
  return static_cast<ssize_t>(len);
}

void upnp_set_reply_capture(ReplyCapture capture, void* ctx) {
  g_capture = capture;
  g_capture_ctx = ctx;
}
