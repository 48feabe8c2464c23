/*
 * Holds both call tables by copy; installing one replaces it whole, with unset members at their
 * defaults.
 */
#include "api_hooks.h"

namespace {
ApiHooks g_hooks;
FirmwareCalls g_firmware;
}  // namespace

void sa_setApiHooks(const ApiHooks& hooks) { g_hooks = hooks; }
const ApiHooks& sa_apiHooks() { return g_hooks; }

void sa_setFirmwareCalls(const FirmwareCalls& calls) { g_firmware = calls; }
const FirmwareCalls& sa_firmwareCalls() { return g_firmware; }
