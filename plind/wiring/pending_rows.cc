#include "pending_rows.h"

namespace pending {
namespace {

// Per-request count of the advanced radio arguments, kept by their setters
// once those exist.
int advancedWirelessItems = 0;

}  // namespace

int no_setter_yet(const char*) { return rc::kUnknownArgument; }
int no_completion_yet(int) { return rc::kUnknownArgument; }
int no_action_yet() { return rc::kUnknownArgument; }

void forget_counts_of_request() { advancedWirelessItems = 0; }

}  // namespace pending
