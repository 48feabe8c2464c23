#pragma once
// The composition root: the one place that knows every module of plind. It
// assembles the value-handler registry from the rows the modules export,
// lists the set engine's modules, and installs both together with the
// hooks the lower floors call upward through. Nothing below includes this
// folder.
#include <span>

#include "api/handler_registry.h"
#include "api/set_rows.h"

namespace wiring {

// plind's registry: the keywords in their fixed order with the handlers of
// the modules that serve them.
std::span<const HandlerEntry> handler_registry();

// The set engine's modules, in the order the engine walks them.
std::span<const setrows::Module> setter_modules();

// Installs the registry and the set engine's modules (what a test of the
// assembled tables needs).
void install_tables();

// Everything plind's main needs before it starts serving: the tables, the
// API core's hooks, the firmware calls and the IGD's receivers.
void assemble();

}  // namespace wiring
