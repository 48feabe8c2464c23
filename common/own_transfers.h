#pragma once
// Background transfers a daemon started, and the one rule for stopping
// them: the shared pid files ("/var/run/wget.pid", "/var/run/ftpc.pid") may
// name a transfer of the other daemon, so a stop signals only a process this
// process started, or one such a process left running in its place (a
// download program that forks itself into the background).
//
// A started transfer is never reaped while it is remembered, so its id can't
// be reused by another process; transfer_reap_ended() releases the ones that
// have ended, for a long-running daemon.
#include <sys/types.h>

#include <cstddef>

// The pid files the download program and the FTP client write, shared by
// both daemons.
inline constexpr const char* kWgetPidFile = "/var/run/wget.pid";
inline constexpr const char* kFtpcPidFile = "/var/run/ftpc.pid";

// Starts argv (null-terminated) in the background without a shell, output
// as for _eval_daemon, and remembers it. Its pid, or negative when it did
// not start.
int transfer_start(char* const argv[], const char* output);

// For a program that goes to the background by itself (wget -b): starts it
// as transfer_start does, waits (a few seconds at most) for its first
// process to end and remembers the process it left running in its place,
// which comes back to this process as its child. The pid of the process
// that does the transfer (the first one when no other is known), or negative.
int transfer_start_background(char* const argv[], const char* output);

// Waits until a transfer of ours has ended (at most timeout_ms) and reaps
// it. True when it ended.
bool transfer_wait_end(pid_t pid, int timeout_ms);

// Remembers a process this process started itself.
void transfer_remember(pid_t pid);

// True for a transfer of ours: one we started or one it left running in its
// place, or a child of one of them.
bool transfer_is_own(pid_t pid);

// Reaps remembered transfers and adopted children that have ended and
// forgets them.
void transfer_reap_ended();

// Forgets every remembered transfer (a new run in the same process: tests).
void transfer_forget_all();

enum class PidFileLine { kMissing, kUnreadable, kRead };

// First line of a router pid file, at most size - 1 characters, without its
// line end.
PidFileLine transfer_read_pid_line(const char* router_path, char* line, std::size_t size);

// The process id of a plain decimal text; 0 for anything else.
pid_t transfer_decimal_pid(const char* text);

// The pid a router pid file names when it is a transfer of ours; else 0.
pid_t transfer_own_pid_in(const char* router_path);

// Removes a router pid file only when it names a transfer of ours. True when
// it was removed.
bool transfer_remove_own_pid_file(const char* router_path);

// SIGKILL to pid when it is a transfer of ours. True when it was signalled.
bool transfer_stop_own(pid_t pid);
