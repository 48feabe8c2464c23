/*
 * Gives the router's time straight from the system clock, unadjusted.
 */
#include "common/clock.h"

std::time_t router_time() { return std::time(nullptr); }
