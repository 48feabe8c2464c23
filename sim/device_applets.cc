/*
 * Runs one resident agent; signals are blocked before the fork, so a SIGUSR1 sent to the child at
 * once stays pending until serve_signals takes it instead of killing the process.
 */
#include "device_applets.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "applet_util.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/sim_events.h"

int applet_aws_json(int, char**) {
  sigset_t set = block_signals({SIGUSR1, SIGTERM, SIGINT});
  pid_t child = fork();
  if (child != 0) return child > 0 ? 0 : 1;
  setsid();
  platform::register_process(getpid(), "aws_json");
  router::Path dir("/tmp/aws_json_dir");
  if (dir.ok()) ::mkdir(dir, 0755);
  sim_event("aws_json started %d", static_cast<int>(getpid()));
  serve_signals(set, [](int) { sim_event("aws_json SIGUSR1"); });
  return 0;
}
