#include "factory_reset.h"

#include "apply_flags.h"
#include "log.h"
#include "platform.h"

int sa_factoryDefaults() {
  dbg_print(3, "%s()\n", "sa_factoryDefaults");
  char nvram[] = "nvram", loaddefault[] = "loaddefault";
  char* const argv[] = {nvram, loaddefault, nullptr};
  _eval(argv, nullptr, 0, nullptr);
  applyFlags.factoryResetPending = 1;
  return 1;
}
