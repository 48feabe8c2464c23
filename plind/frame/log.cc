/*
 * Prints messages up to the current level through vprintf and flushes stdout after each one.
 */
#include "log.h"

#include <cstdarg>
#include <cstdio>

int plind_debug_level = 0;

int dbg_print(int level, const char* format, ...) {
  if (level > plind_debug_level) return 0;
  va_list ap;
  va_start(ap, format);
  int n = std::vprintf(format, ap);
  va_end(ap);
  std::fflush(stdout);
  return n;
}
