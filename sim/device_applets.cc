#include "device_applets.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "common/platform.h"
#include "common/router_root.h"
#include "common/sim_events.h"

namespace {

bool router_gone() {
  router::Path sim("/sim");
  return !sim.ok() || ::access(sim, F_OK) != 0;
}

}  // namespace

int applet_aws_json(int, char**) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGUSR1, SIGTERM, SIGINT}) sigaddset(&set, s);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  pid_t child = fork();
  if (child != 0) return child > 0 ? 0 : 1;
  setsid();
  platform::register_process(getpid(), "aws_json");
  router::Path dir("/tmp/aws_json_dir");
  if (dir.ok()) ::mkdir(dir, 0755);
  sim_event("aws_json started %d", static_cast<int>(getpid()));
  for (;;) {
    timespec poll{0, 200 * 1000000L};
    int sig = sigtimedwait(&set, nullptr, &poll);
    if (sig == SIGUSR1) sim_event("aws_json SIGUSR1");
    else if (sig == SIGTERM || sig == SIGINT || router_gone()) return 0;
  }
}
