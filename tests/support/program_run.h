#pragma once
// Runs a program to its end with its standard output and error captured, for
// tests of command lines: usage, refusals and exit statuses.
#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramRun {
  int status = -1;  // exit status, or -1 when it did not exit normally (crash, time-out)
  std::string out;
  std::string err;
};

// argv[0] is the program's path, or a name looked up in PATH. Extra
// environment entries are "NAME=VALUE"; "NAME=" alone removes the variable.
// Killed after timeout_ms.
ProgramRun run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                       int timeout_ms = 60000);

// Waits for the child pid to end: its exit status, or -1 when it did not
// exit normally or had not ended after timeout_ms (it is then killed).
int exit_status_within(pid_t pid, int timeout_ms);

// sim/router with these arguments ("up", DIR, ...), run by the system's python3.
ProgramRun run_sim_router(std::vector<std::string> args);
