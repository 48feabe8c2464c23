#pragma once
// The arguments of the request the set engine is applying, for the few
// setters whose outcome depends on another argument of the same request.
#include <cstdint>

#include "api/arguments.h"

// Makes entries (kCmdEntries of them) the current request; null ends it.
void sa_setCurrentArguments(const CmdEntry* entries);
// True when the current request carries a non-empty value for keyword.
bool sa_requestHasArgument(std::int32_t keyword);
