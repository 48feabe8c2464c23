// Linked into test programs that exercise plind's assembled tables: the
// registry and the set engine's modules are installed before any test runs,
// as plind's main does at start-up.
#include "wiring/wiring.h"

namespace {

const bool kInstalled = (wiring::install_tables(), true);

}  // namespace
