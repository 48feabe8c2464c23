#pragma once
// Numbers the setters keep in the store, as decimal text.
#include <cstdio>

#include "common/nvram.h"

inline void store_number(const char* key, long long n) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", n);
  zeloNvramConfig_set(key, text);
}
