#include "common/linux/unavailable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kRememberedCalls = 32;
const char* g_reported[kRememberedCalls];
int g_reported_count = 0;

// True the first time a call name is seen (names are string literals).
bool first_report(const char* call) {
  for (int i = 0; i < g_reported_count; ++i)
    if (std::strcmp(g_reported[i], call) == 0) return false;
  if (g_reported_count < kRememberedCalls) g_reported[g_reported_count++] = call;
  return true;
}
}  // namespace

int platform_unavailable(const char* call) {
  if (first_report(call)) std::fprintf(stderr, "platform: %s is not available in this firmware\n", call);
  errno = ENOSYS;
  return -1;
}
