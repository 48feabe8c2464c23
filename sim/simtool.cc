// simtool: the simulated router's own programs in one binary, chosen by the
// name it is started under ("<root>/bin/arp" -> arp). To add a program,
// write an applet function and add a row to kApplets; "sim/router up" links
// every row into the router's bin folder.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/route_ctl.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/simproc.h"
#include "device_applets.h"
#include "feature_applets.h"
#include "lang_applets.h"
#include "wan_applets.h"
#include "wireless_applets.h"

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
  static constexpr std::array<std::pair<std::string_view, int>, 11> kNames{{{"HUP", SIGHUP},
                                                                           {"INT", SIGINT},
                                                                           {"KILL", SIGKILL},
                                                                           {"TERM", SIGTERM},
                                                                           {"USR1", SIGUSR1},
                                                                           {"USR2", SIGUSR2},
                                                                           {"ILL", SIGILL},
                                                                           {"ALRM", SIGALRM},
                                                                           {"CONT", SIGCONT},
                                                                           {"STOP", SIGSTOP},
                                                                           {"WINCH", SIGWINCH}}};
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

// route -n | route del -net DST netmask MASK [gw GW] [dev IF] |
// route add -net DST netmask MASK [gw GW] [metric N] [dev IF]: the sim's own table.
int applet_route(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "-n") == 0) {
    sim_routes::print(stdout);
    return 0;
  }
  if (argc < 3 || (std::strcmp(argv[1], "add") != 0 && std::strcmp(argv[1], "del") != 0)) {
    std::fprintf(stderr, "route: usage: route -n | route add|del -net DST netmask MASK ...\n");
    return 1;
  }
  const char* dst = nullptr;
  const char* mask = "255.255.255.255";
  const char* gw = nullptr;
  const char* dev = nullptr;
  int metric = 0;
  for (int i = 2; i < argc; ++i) {
    std::string_view a(argv[i]);
    bool has_next = i + 1 < argc;
    if ((a == "-net" || a == "-host") && has_next) dst = argv[++i];
    else if (a == "netmask" && has_next) mask = argv[++i];
    else if (a == "gw" && has_next) gw = argv[++i];
    else if (a == "dev" && has_next) dev = argv[++i];
    else if (a == "metric" && has_next) metric = std::atoi(argv[++i]);
    else if (dst == nullptr) dst = argv[i];
  }
  if (dst == nullptr) return 1;
  int r = std::strcmp(argv[1], "add") == 0 ? sim_routes::add(dst, mask, gw, metric, dev)
                                           : sim_routes::remove(dst, mask, gw, dev);
  if (r != 0) std::fprintf(stderr, "route: SIOC%sRT: %s\n", argv[1][0] == 'a' ? "ADD" : "DEL",
                           argv[1][0] == 'a' ? "File exists" : "No such process");
  return r == 0 ? 0 : 1;
}

// wandetect: writes the detected WAN type to "/tmp/wandetect.result". The
// sim setting "wandetect_result" chooses the line ("dhcp" when unset,
// "pppoe|02:00:00:00:00:99" with a MAC); "pending" writes nothing.
int applet_wandetect(int, char**) {
  char result[256];
  if (!sim_setting("wandetect_result", result, sizeof result)) std::snprintf(result, sizeof result, "dhcp");
  if (std::strcmp(result, "pending") == 0) return 0;
  router::Path out("/tmp/wandetect.result");
  std::FILE* f = out.ok() ? std::fopen(out, "we") : nullptr;
  if (f == nullptr) return 1;
  std::fprintf(f, "%s\n", result);
  std::fclose(f);
  return 0;
}

// rm [-f] PATH...: files under the router root only.
int applet_rm(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    router::Path p(argv[i]);
    if (!p.ok() || argv[i][0] != '/' || std::strstr(argv[i], "/../") != nullptr || unlink(p) != 0) status = 1;
  }
  return status;
}

// Programs whose run is all the sim needs to see (recorded by the platform
// layer): the service script, ...
int applet_noop(int, char**) { return 0; }

struct Applet {
  std::string_view name;
  int (*run)(int, char**);
};
constexpr std::array kApplets{
    Applet{"arp", applet_arp},
    Applet{"killall", applet_killall},
    Applet{"reboot", applet_reboot},
    // WAN clients (wan_applets.cc)
    Applet{"pppd", applet_pppd},
    Applet{"udhcpc", applet_udhcpc},
    Applet{"bpa_monitor", applet_bpa},
    Applet{"bpalogin", applet_bpa},
    // Language updater (lang_applets.cc)
    Applet{"ping", applet_ping},
    Applet{"httpd", applet_httpd},
    // Wireless schedules (wireless_applets.cc)
    Applet{"scheact", applet_scheact},
    // Settings apply: routing table, WAN detection, service programs
    Applet{"route", applet_route},
    Applet{"wandetect", applet_wandetect},
    Applet{"rm", applet_rm},
    Applet{"zelo_service", applet_noop},
    Applet{"restart_all_processes", applet_noop},
    // Feature services (feature_applets.cc)
    Applet{"tfmeter", applet_tfmeter},
    Applet{"insmod", applet_insmod},
    Applet{"rmmod", applet_rmmod},
    Applet{"ookla", applet_ookla},
    Applet{"speedtest", applet_speedtest},
    Applet{"nslookup", applet_nslookup},
    Applet{"cp", applet_cp},
    Applet{"uptime", applet_uptime},
    // Device settings: the usage-analytics agent
    Applet{"aws_json", applet_aws_json},
};

}  // namespace

int main(int argc, char** argv) {
  std::string_view self(argv[0]);
  if (std::size_t slash = self.rfind('/'); slash != std::string_view::npos) self.remove_prefix(slash + 1);
  if (self == "simtool") {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
      std::printf("usage: simtool --list | simtool APPLET [ARGS]\n  the simulated router's programs; "
                  "sim/router links each into the router's bin/\n");
      return 0;
    }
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
