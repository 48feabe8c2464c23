#pragma once
// Process frame of the updater: daemon name, pid file and the signals that
// end it.

// Remembers the program path (argv[0], at most 127 characters).
void set_daemon_name(const char* path);
const char* get_daemon_name();
// "/var/run/lexfetch.pid" (resolved) when the daemon name contains
// "lexfetch", else null.
const char* get_pid_file();
// Resolves the pid file and installs the SIGTERM/SIGINT handler that
// removes it and ends the process with status 0.
void check_common_init();
void lexfetch_remove_pid_file();
// Removes the pid file and ends the process with status 0.
[[noreturn]] void lexfetch_exit();
