#pragma once
// How platform.h is split. common/platform.cc holds what every build shares:
// forking, waiting, redirection, pipes and sleeping. A backend
// (common/sim/platform.cc or common/linux/platform.cc) decides which program
// runs and how, and defines sys_uptime, get_wan_link_status,
// platform_time_scale, platform_reboot and platform::register_process.
#include <cstddef>
#include <string_view>

namespace platform::backend {

// The program to start for argv, recorded as a run of kind how ("exec",
// "daemon"); false when it may not run.
bool resolve_program(char* const argv[], char* path, std::size_t size, const char* how);
// The shell command to run for command, recorded; false when refused.
bool prepare_command(const char* command, char* mapped, std::size_t size);
// Child side, before exec: the environment the program sees.
void prepare_child_environment();
// Child side: becomes program (as resolve_program gave it); returns only
// when that failed.
void exec_program(const char* program, char* const argv[]);

}  // namespace platform::backend

namespace platform {

// "/usr/bin/tool" -> "tool".
std::string_view base_name(std::string_view path);
// Seconds since the kernel started.
long kernel_uptime();

}  // namespace platform
