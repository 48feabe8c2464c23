/*
 * Runs "nvram loaddefault" as a command, then marks the reset as pending in the shared apply
 * flags.
 */
#include "factory_reset.h"

#include "api/engine_state.h"
#include "common/platform.h"
#include "frame/log.h"

int sa_factoryDefaults() {
  dbg_print(3, "%s()\n", "sa_factoryDefaults");
  char nvram[] = "nvram", loaddefault[] = "loaddefault";
  char* const argv[] = {nvram, loaddefault, nullptr};
  _eval(argv, nullptr, 0, nullptr);
  applyFlags.factoryResetPending = 1;
  return 1;
}
