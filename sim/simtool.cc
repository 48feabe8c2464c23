// simtool: the simulated router's own programs in one binary, chosen by the
// name it is started under ("<root>/bin/arp" -> arp). To add a program,
// write an applet function and add a row to kApplets; "sim/router up" links
// every row into the router's bin folder.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hostres.h"
#include "nvram.h"
#include "platform.h"
#include "router_root.h"
#include "sim_events.h"
#include "simproc.h"

namespace {

// "arp -n" in the BusyBox form, from "/sim/arp.tbl" ("IP MAC" lines).
int applet_arp(int, char**) {
  router::Path table("/sim/arp.tbl");
  std::FILE* f = table.ok() ? std::fopen(table, "re") : nullptr;
  if (f == nullptr) return 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    char ip[64], mac[64];
    if (std::sscanf(line, "%63s %63s", ip, mac) == 2 && ip[0] != '#')
      std::printf("? (%s) at %s [ether]  on br0\n", ip, mac);
  }
  std::fclose(f);
  return 0;
}

int signal_from_text(const char* text) {
  static constexpr std::array<std::pair<std::string_view, int>, 10> kNames{{{"HUP", SIGHUP},
                                                                           {"INT", SIGINT},
                                                                           {"KILL", SIGKILL},
                                                                           {"TERM", SIGTERM},
                                                                           {"USR1", SIGUSR1},
                                                                           {"USR2", SIGUSR2},
                                                                           {"ILL", SIGILL},
                                                                           {"ALRM", SIGALRM},
                                                                           {"CONT", SIGCONT},
                                                                           {"STOP", SIGSTOP}}};
  std::string_view name(text);
  if (name.starts_with("SIG")) name.remove_prefix(3);
  for (auto [n, sig] : kNames)
    if (n == name) return sig;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  return (*text && end && *end == '\0' && v > 0 && v < 65) ? static_cast<int>(v) : -1;
}

// killall [-SIGNAL] NAME...: only processes this router started and registered.
int applet_killall(int argc, char** argv) {
  int sig = SIGTERM;
  int i = 1;
  if (i < argc && argv[i][0] == '-') {
    sig = signal_from_text(argv[i] + 1);
    if (sig < 0) {
      std::fprintf(stderr, "killall: bad signal %s\n", argv[i]);
      return 1;
    }
    ++i;
  }
  int status = i < argc ? 0 : 1;
  for (; i < argc; ++i) {
    int n = sim_signal_by_name(argv[i], sig);
    sim_event("killall %d %s -> %d", sig, argv[i], n);
    if (n == 0) {
      std::fprintf(stderr, "killall: %s: no process killed\n", argv[i]);
      status = 1;
    }
  }
  return status;
}

// reboot: records the power cycle and asks the supervisor to boot again.
int applet_reboot(int, char**) {
  sim_event("reboot");
  router::Path pid_file("/sim/supervisor.pid");
  std::FILE* f = pid_file.ok() ? std::fopen(pid_file, "re") : nullptr;
  int pid = 0;
  if (f != nullptr) {
    if (std::fscanf(f, "%d", &pid) != 1) pid = 0;
    std::fclose(f);
  }
  if (pid > 1 && sim_owns_process(pid, "supervisor")) kill(pid, SIGUSR1);
  return 0;
}

// ---- Language updater: ping and the web server ----

bool is_loopback(const char* address) { return std::strncmp(address, "127.", 4) == 0; }

// ping [-4] [-f] [-c N] [-g N] [-w N] [-W N] TARGET: never sends a packet.
// The target resolves through the sim's hosts table; it answers when it is
// a loopback address and the sim setting "ping_reachable" is not 0.
// Unanswered pings take their time-out.
int applet_ping(int argc, char** argv) {
  long count = 4;
  const char* target = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view a(argv[i]);
    if (a == "-c" && i + 1 < argc) {
      count = std::strtol(argv[++i], nullptr, 10);
    } else if ((a == "-g" || a == "-w" || a == "-W" || a == "-s" || a == "-I" || a == "-i" || a == "-t") &&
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

volatile sig_atomic_t g_httpd_handover = 0;
volatile sig_atomic_t g_httpd_stop = 0;

// Appends what the web server finds after the updater's signal to
// "/sim/httpd.handover": the hand-over keys and the size of the table.
void httpd_record_handover() {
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
  sim_event("httpd SIGUSR1 %.*s", n > 0 ? n - 1 : 0, line);
  router::Path log("/sim/httpd.handover");
  std::FILE* f = log.ok() ? std::fopen(log, "ae") : nullptr;
  if (f == nullptr) return;
  std::fputs(line, f);
  std::fclose(f);
}

// httpd: stands in for the router's web server; runs until SIGTERM.
int applet_httpd(int, char**) {
  platform::register_process(getpid(), "httpd");
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = [](int) { g_httpd_handover = 1; };
  sigaction(SIGUSR1, &sa, nullptr);
  sa.sa_handler = [](int) { g_httpd_stop = 1; };
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, &old);
  sim_event("httpd started %d", static_cast<int>(getpid()));
  while (!g_httpd_stop) {
    if (g_httpd_handover) {
      g_httpd_handover = 0;
      httpd_record_handover();
      continue;
    }
    sigsuspend(&old);
  }
  return 0;
}

struct Applet {
  std::string_view name;
  int (*run)(int, char**);
};
constexpr std::array kApplets{
    Applet{"arp", applet_arp},
    Applet{"killall", applet_killall},
    Applet{"reboot", applet_reboot},
    // Language updater
    Applet{"ping", applet_ping},
    Applet{"httpd", applet_httpd},
};

}  // namespace

int main(int argc, char** argv) {
  std::string_view self(argv[0]);
  if (std::size_t slash = self.rfind('/'); slash != std::string_view::npos) self.remove_prefix(slash + 1);
  if (self == "simtool") {
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
      for (const auto& a : kApplets) std::printf("%.*s\n", static_cast<int>(a.name.size()), a.name.data());
      return 0;
    }
    if (argc < 2) {
      std::fprintf(stderr, "usage: simtool --list | simtool APPLET [ARGS]\n");
      return 2;
    }
    ++argv;
    --argc;
    self = argv[0];
  }
  if (!router::root_ready("simtool")) return 1;
  for (const auto& a : kApplets)
    if (a.name == self) return a.run(argc, argv);
  std::fprintf(stderr, "simtool: no applet %.*s\n", static_cast<int>(self.size()), self.data());
  return 127;
}
