#include "lang_applets.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "applet_util.h"
#include "common/hostres.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "webserver_handoff.h"

namespace {

bool is_loopback(const char* address) { return std::strncmp(address, "127.", 4) == 0; }

// Keeps the language among the tables in flash: its slot, else the first
// free one, else the first slot.
void remember_stored_language(const char* language) {
  char key[32];
  int free_slot = 0;
  for (int n = 9; n <= 17; ++n) {
    std::snprintf(key, sizeof key, "mtd%d_lang_name", n);
    const char* name = zeloNvramConfig_get(key);
    if (std::strcmp(name, language) == 0) return;
    if (name[0] == '\0' && free_slot == 0) free_slot = n;
  }
  std::snprintf(key, sizeof key, "mtd%d_lang_name", free_slot != 0 ? free_slot : 9);
  zeloNvramConfig_set(key, language);
}

// What the router's web server does with a hand-over: a fetched table is
// stored, the interface switches to the language, and the app's status
// poll reads success. The sim setting "httpd_settles_language" = 0 leaves
// the keys as the updater left them.
void settle_language_change(const char* write, const char* load, const char* language) {
  bool store = std::strcmp(write, "1") == 0;
  if (sim_setting_long("httpd_settles_language", 1) == 0 || language[0] == '\0') return;
  if (!store && std::strcmp(load, "1") != 0) return;
  if (store) remember_stored_language(language);
  zeloNvramConfig_set("gui_region", language);
  zeloNvramConfig_set("lexfetch_write_gui_language", "0");
  zeloNvramConfig_set("lexfetch_load_gui_language", "0");
  zeloNvramConfig_set("plind_setGUILanguageState", "000");
  zeloNvramConfig_set("plind_setGUILanguageFailReason", "");
  zeloNvramConfig_save();
}

// Appends what the web server finds after the updater's signal: the
// hand-over keys and the size of the downloaded table; then completes it.
void record_handover() {
  char write[16], load[16], language[64];
  zeloNvramConfig_read("lexfetch_write_gui_language", write, sizeof write);
  zeloNvramConfig_read("lexfetch_load_gui_language", load, sizeof load);
  zeloNvramConfig_read("lexfetch_new_gui_language", language, sizeof language);
  long table = -1;
  router::Path table_path("/tmp/lang_tbl");
  struct stat st {};
  if (table_path.ok() && ::stat(table_path, &st) == 0) table = static_cast<long>(st.st_size);
  char line[160];
  int n = std::snprintf(line, sizeof line, "write=%s load=%s lang=%s table=%ld\n", write, load, language, table);
  router::Path log("/sim/httpd.handover");
  if (std::FILE* f = log.ok() ? std::fopen(log, "ae") : nullptr) {
    std::fputs(line, f);
    std::fclose(f);
  }
  settle_language_change(write, load, language);
  // Recorded after the file and the settled keys, so whoever sees the event
  // finds both.
  sim_event("httpd SIGUSR1 %.*s", n > 0 ? n - 1 : 0, line);
}

}  // namespace

// ping [-4] [-f] [-c N] [-g N] [-j N] [-w N] [-W N] TARGET. Unanswered pings take
// their time-out.
int applet_ping(int argc, char** argv) {
  long count = 4;
  const char* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view a(argv[i]);
    if (a == "-c" && i + 1 < argc) {
      count = std::strtol(argv[++i], nullptr, 10);
    } else if ((a == "-g" || a == "-j" || a == "-w" || a == "-W" || a == "-s" || a == "-I" || a == "-i" || a == "-t") &&
               i + 1 < argc) {
      ++i;
    } else if (!a.starts_with("-")) {
      target = argv[i];
    }
  }
  if (count < 1 || count > 10) count = 1;
  if (target == nullptr) {
    std::fprintf(stderr, "ping: no target\n");
    return 1;
  }
  char address[64];
  if (!platform_resolve_ipv4(target, address, sizeof address)) {
    sim_event("ping %s -> bad address", target);
    std::fprintf(stderr, "ping: bad address '%s'\n", target);
    return 1;
  }
  bool answered = is_loopback(address) && sim_setting_long("ping_reachable", 1) != 0;
  sim_event("ping %s (%s) -> %s", target, address, answered ? "answered" : "no answer");
  std::printf("PING %s (%s): 56 data bytes\n", target, address);
  if (!answered) platform_sleep(static_cast<unsigned>(count));
  std::printf("\n--- %s ping statistics ---\n%ld packets transmitted, %ld packets received, %d%% packet loss\n", target,
              count, answered ? count : 0, answered ? 0 : 100);
  return answered ? 0 : 1;
}

// httpd: the web server's stand-in; runs until SIGTERM. SIGILL is plind's
// hand-off (webserver_handoff.h); the reload and notification signals are
// recorded, not acted on.
int applet_httpd(int, char**) {
  platform::register_process(getpid(), "httpd");
  sigset_t set = block_signals({SIGUSR1, SIGTERM, SIGINT, SIGHUP, SIGWINCH, SIGILL});
  webserver_write_pid_file();
  sim_event("httpd started %d", static_cast<int>(getpid()));
  serve_signals(set, [](int sig) {
    if (sig == SIGUSR1) record_handover();
    else if (sig == SIGILL) webserver_handle_handoff();
    else sim_event("httpd signal %d", sig);  // SIGHUP, SIGWINCH
  });
  return 0;
}
