/*
 * Resolves names through the C library, answering null for a null or empty name.
 */
#include "common/hostres.h"

struct hostent* platform_gethostbyname(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return ::gethostbyname(name);
}
