#include "common/request_epoch.h"

#include "common/trace.h"

namespace {

unsigned long g_requests = 0;  // requests begun so far
unsigned long g_current = 0;   // the request being served, 0 when none

}  // namespace

RequestScope::RequestScope() : outer_(g_current) { g_current = ++g_requests; }

RequestScope::~RequestScope() {
  g_current = outer_;
  if (g_current == 0) platform_trace_flush();
}

bool serving_request() { return g_current != 0; }

bool OncePerRequest::due() {
  if (g_current == 0) return true;
  if (checked_in_ == g_current) return false;
  checked_in_ = g_current;
  return true;
}
