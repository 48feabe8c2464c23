#include "api_hooks.h"

namespace {
ApiHooks g_hooks;
}

void sa_setApiHooks(const ApiHooks& hooks) { g_hooks = hooks; }
const ApiHooks& sa_apiHooks() { return g_hooks; }
