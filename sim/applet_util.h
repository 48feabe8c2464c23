#pragma once
// Helpers shared by the simulated router's programs.
#include <signal.h>

#include <initializer_list>
#include <string>
#include <string_view>

// The router folder is gone (test ended, folder removed): nothing to serve.
bool router_gone();
// Blocks the signals so that wait_signal can take them.
sigset_t block_signals(std::initializer_list<int> signals);
// Waits for one of the signals in set; 0 after a quiet poll interval.
int wait_signal(const sigset_t& set);
// A resident program's main loop: hands every signal of set (blocked by
// block_signals) to on_signal until SIGTERM or SIGINT arrives or the router
// folder is gone.
template <class OnSignal>
void serve_signals(const sigset_t& set, OnSignal on_signal) {
  for (;;) {
    int sig = wait_signal(set);
    if (sig == SIGTERM || sig == SIGINT) return;
    if (sig != 0) on_signal(sig);
    else if (router_gone()) return;
  }
}
// Forks body, with SIGTERM, SIGINT and SIGHUP blocked for it to wait on
// (stop), and waits up to 5 s for it to write a byte to ready_fd: true once
// it has. body never returns.
bool start_in_background(void (*body)(int ready_fd, const sigset_t& stop));
// Standard input, output and error to /dev/null (a background program).
void detach_stdio();
// Whole-file write through a temporary file and rename; router path.
bool write_file_atomic(const char* router_path, std::string_view text);
// The whole file at a router path ("" when unreadable).
std::string read_text(const char* router_path);
