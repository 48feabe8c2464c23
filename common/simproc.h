#pragma once
// Processes of the simulated router: only processes that the simulator or
// the platform layer started and registered under "/sim/procs", and that
// still run inside this router root, may be signalled by its programs.

// True when pid is alive, registered under name (any name when name is
// null) and runs with this process's ROUTER_ROOT.
bool sim_owns_process(int pid, const char* name);

// Signals every owned process registered under name; returns how many.
int sim_signal_by_name(const char* name, int sig);
