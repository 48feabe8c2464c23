/*
 * Drives the ip and nft command-line tools through run_program to build and remove network
 * namespaces, and moves the calling thread between namespaces with setns. A TestNetns adds its
 * namespace when constructed and deletes it when destroyed; InNetns opens one by name, so it has
 * to exist by then. Failures end up in ok() or in a returned status and are not thrown, so a test
 * checks them before going on.
 */
#include "netns.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "program_run.h"

namespace {

constexpr int kCommandTimeoutMs = 10000;

// Runs argv (no shell) to its end, killed after 10 s: its exit status, or -1.
// Its output is added to *output when given, else goes to the test's
// standard error.
int run_command(const std::vector<std::string>& argv, std::string* output = nullptr) {
  ProgramRun run = run_program(argv, {}, kCommandTimeoutMs);
  if (output != nullptr) *output += run.out + run.err;
  else std::fputs((run.out + run.err).c_str(), stderr);
  return run.status;
}

}  // namespace

// Goes from the cheapest check to a real trial: an installed ip tool says nothing about what the
// kernel allows. The trial table disappears together with the probe namespace.
std::string netns_unavailable() {
  if (geteuid() != 0) return "network namespaces and nftables need root";
  std::string out;
  if (run_command({"ip", "-V"}, &out) != 0) return "no ip command (iproute2)";
  TestNetns probe("probe");
  if (!probe.ok()) return "ip netns add failed: no network namespaces here";
  if (probe.exec({"nft", "add", "table", "ip", "probe"}, &out) != 0) return "nftables unavailable: " + out;
  return "";
}

TestNetns::TestNetns(const std::string& role) : name_("t" + std::to_string(getpid()) + "-" + role) {
  std::string out;
  // A new namespace starts with lo down; && skips that step when the add failed.
  ok_ = run_command({"ip", "netns", "add", name_}, &out) == 0 && ip({"link", "set", "lo", "up"}) == 0;
}

TestNetns::~TestNetns() {
  std::string out;
  run_command({"ip", "netns", "del", name_}, &out);
}

int TestNetns::ip(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"ip", "-n", name_};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_command(argv);
}

int TestNetns::exec(const std::vector<std::string>& argv, std::string* output) const {
  std::vector<std::string> full{"ip", "netns", "exec", name_};
  full.insert(full.end(), argv.begin(), argv.end());
  return run_command(full, output);
}

InNetns::InNetns(const std::string& name) {
  // thread-self and not self, because setns moves just the calling thread.
  home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  int target = open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  ok_ = home_ >= 0 && target >= 0 && setns(target, CLONE_NEWNET) == 0;
  if (target >= 0) close(target);
}

InNetns::~InNetns() {
  if (home_ < 0) return;
  if (ok_ && setns(home_, CLONE_NEWNET) != 0) std::abort();  // never go on in the wrong namespace
  close(home_);
}

bool connect_netns(const TestNetns& a, const std::string& a_name, const std::string& a_address, const TestNetns& b,
                   const std::string& b_name, const std::string& b_address) {
  // The first command makes both ends, the peer directly inside b, so it has to come before the
  // address and up steps.
  return a.ip({"link", "add", a_name, "type", "veth", "peer", "name", b_name, "netns", b.name()}) == 0 &&
         a.ip({"addr", "add", a_address, "dev", a_name}) == 0 && a.ip({"link", "set", a_name, "up"}) == 0 &&
         b.ip({"addr", "add", b_address, "dev", b_name}) == 0 && b.ip({"link", "set", b_name, "up"}) == 0;
}
