#pragma once
// The value-handler registry: {keyword, handler} rows in their fixed order.
// A tag is served by the first row whose keyword occurs in the tag text, so
// the order is behaviour. Rows whose handler does not exist yet are kept in
// place with a null handler and are passed over. The API core only looks
// rows up; the composition root (plind/wiring) assembles plind's registry
// from the rows the modules export and installs it at start-up.
#include <span>

#include "value_handler.h"

struct HandlerEntry {
  const char* keyword;
  ValueHandler handler;
};

// Makes registry plind's own (empty until the composition root installs it).
void sa_installHandlerRegistry(std::span<const HandlerEntry> registry);
// The registry in use: plind's own, unless a test put another in its place.
std::span<const HandlerEntry> sa_handlerRegistry();
// An empty span restores plind's own registry.
void sa_useHandlerRegistry(std::span<const HandlerEntry> registry);

// The registry row that serves the tag text, or null ("command not found").
const HandlerEntry* sa_findHandler(const char* tag_text);
