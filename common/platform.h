#pragma once
// Platform services of the router's shared library: running programs,
// uptime, WAN link, sleeping and rebooting.
//
// In the simulated router every program is looked up by its base name in
// "<root>/bin", which the simulator fills with its own programs and the few
// real tools it allows; anything else is refused and logged. Shell commands
// get their command words and absolute redirection targets mapped the same
// way. Every run is recorded in the sim event log.
#include <cstdio>

// Runs argv (null-terminated) without a shell. output, when not null, names
// the file that receives standard output and error (">/dev/console",
// ">>/tmp/log"). With ppid null, waits (at most timeout seconds when
// timeout > 0) and returns the exit status, negative when the program did
// not start; with ppid set, stores the child's pid and returns 0.
int _eval(char* const argv[], const char* output, int timeout, int* ppid);

// Starts argv in the background in its own session and returns its pid,
// negative when it did not start. flags: 1 also detaches standard input.
int _eval_daemon(char* const argv[], const char* output, int timeout, int* ppid, int flags);

// system(3) and popen(3) for the fixed command texts of the daemons.
int platform_system(const char* command);
std::FILE* platform_popen(const char* command, const char* mode);
int platform_pclose(std::FILE* stream);

// Seconds since the router started.
long sys_uptime();
// Non-zero while the WAN port has a link.
int get_wan_link_status();

// sleep(3) and usleep(3). The simulated router may speed time up with its
// "time_scale" setting; the callers' constants stay as they are.
unsigned platform_sleep(unsigned seconds);
void platform_usleep(unsigned long microseconds);
// How many times faster than real time the router runs (1 on hardware);
// for waits that do not go through platform_sleep, such as event timers.
long platform_time_scale();

// Restarts the router. Never returns.
[[noreturn]] void platform_reboot();

namespace platform {
// Registers a process that the simulated router may signal by name
// ("killall"); done for every background program the layer starts. A
// firmware build keeps no register.
void register_process(int pid, const char* name);
// Rewrites a shell command for the simulated router. Returns false (with
// the refused word in denied) when a program is not allowed or the command
// uses shell syntax the simulator does not map. Simulated backend only.
bool sim_map_command(const char* command, char* out, std::size_t out_size, char* denied, std::size_t denied_size);
}  // namespace platform
