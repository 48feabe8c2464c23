#pragma once
// The router's wall clock. Until the router has set its clock from the
// Internet it reads 1970; the simulated router can show that with the sim
// setting "clock" (fixed seconds since the epoch; unset: the host's clock).
#include <ctime>

std::time_t router_time();
