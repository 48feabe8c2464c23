/*
 * Holds a borrowed pointer to the argument table of the request being applied; needSignalHttpd
 * sets it and clears it afterwards.
 */
#include "request_args.h"

namespace {
const CmdEntry* g_current = nullptr;
}

void sa_setCurrentArguments(const CmdEntry* entries) { g_current = entries; }

bool sa_requestHasArgument(std::int32_t keyword) {
  if (g_current == nullptr) return false;
  for (int i = 0; i < kCmdEntries; ++i)
    if (g_current[i].index == keyword && g_current[i].data[0] != '\0') return true;
  return false;
}
