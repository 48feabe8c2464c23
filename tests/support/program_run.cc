/*
 * Forks a program with its output sent to files in a temporary folder, waits for it up to a
 * deadline, then reads the files back and removes the folder. With files in place of pipes, a
 * program that prints a lot can't block on a full pipe while the parent just polls for its exit.
 * If the folder can't be made, nothing is run and the status stays -1.
 */
#include "program_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "router_fixture.h"
#include "tcp_client.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                             const std::string& out, const std::string& err) {
  if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(126);
  for (const auto& e : env) {
    auto eq = e.find('=');
    std::string name = e.substr(0, eq);
    // "A=" has eq 1 and size 2, so A is removed; "A=1" has size 3 and sets A to "1".
    if (eq + 1 == e.size()) unsetenv(name.c_str());
    else setenv(name.c_str(), e.c_str() + eq + 1, 1);
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  // Reached when execvp fails; _exit skips the exit handlers and stdio buffers inherited from the
  // test.
  _exit(127);
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeout_ms) {
  char tmpl[] = "/tmp/program-run-XXXXXX";
  ProgramRun run;
  if (mkdtemp(tmpl) == nullptr) return run;
  std::string out = std::string(tmpl) + "/out", err = std::string(tmpl) + "/err";
  pid_t pid = fork();
  if (pid == 0) exec_child(argv, env, out, err);
  run.status = exit_status_within(pid, timeout_ms);
  run.out = slurp(out);
  run.err = slurp(err);
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return run;
}

int exit_status_within(pid_t pid, int timeout_ms) {
  int status = 0;
  bool done = false;
  for (long end = now_ms() + timeout_ms; now_ms() < end && !done; usleep(10000)) done = waitpid(pid, &status, WNOHANG) == pid;
  if (!done) {
    kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie stays; done is still false, so the result is -1.
    waitpid(pid, &status, 0);
  }
  return done && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun run_sim_router(std::vector<std::string> args) {
  args.insert(args.begin(), {"/usr/bin/python3", source_dir() + "/sim/router"});
  return run_program(args);
}
