/*
 * Stands in for the scheduler daemon: it waits for signals in a loop and logs the guest schedule
 * settings when told to reread them.
 */
#include "wireless_applets.h"

#include <signal.h>
#include <unistd.h>

#include <ctime>

#include "nvram.h"
#include "platform.h"
#include "router_root.h"
#include "sim_events.h"

namespace {

bool router_gone() {
  router::Path sim("/sim");
  return !sim.ok() || ::access(sim, F_OK) != 0;
}

// What the real scheduler would reload: the guest networks' end times.
void record_reread() {
  sim_event("scheact SIGUSR1 2g=%s 5g=%s 5g_2=%s", zeloNvramConfig_get("wifi_2g_guest_onoff_sche"),
            zeloNvramConfig_get("wifi_5g_guest_onoff_sche"), zeloNvramConfig_get("wifi_5g_2_guest_onoff_sche"));
}

}  // namespace

int applet_scheact(int, char**) {
  platform::register_process(getpid(), "scheact");
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGUSR1, SIGTERM, SIGINT}) sigaddset(&set, s);
  // Blocked signals stay pending for sigtimedwait; unblocked, SIGUSR1 would end the process by
  // default.
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sim_event("scheact started %d", static_cast<int>(getpid()));
  for (;;) {
    timespec poll{0, 200 * 1000000L};
    // The 200 ms timeout lets router_gone be checked while no signal comes.
    int sig = sigtimedwait(&set, nullptr, &poll);
    if (sig == SIGUSR1) record_reread();
    else if (sig == SIGTERM || sig == SIGINT || router_gone()) return 0;
  }
}
