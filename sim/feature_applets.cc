/*
 * Runs a background traffic meter that publishes interface byte counts in shared memory, and short
 * programs that answer from sim settings, NVRAM and files under the router root. The meter and its
 * erase command are separate processes that meet only through a mark file: one creates it, the
 * other consumes it at its next fill. The speed test reports through NVRAM keys and takes its
 * cancel request from there too. Loading and unloading modules both rewrite one text list, matched
 * by bare name.
 */
#include "feature_applets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "applet_util.h"
#include "common/hostres.h"
#include "common/ifstats.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/tfmeter_shm.h"

namespace {

constexpr const char* kModules = "/sim/modules";
constexpr const char* kEraseMark = "/sim/tfmeter.erase";  // counters to start again from 0

bool under_root(const char* path) { return path[0] == '/' && std::strstr(path, "/../") == nullptr; }

// ---- tfmeter ----

// Byte totals that survive the 32-bit wraps of the interface counters.
struct WanTotals {
  // The sums are 64-bit; last_tx and last_rx hold the previous raw counters and mean nothing until
  // seen is true.
  std::uint64_t up = 0, down = 0;
  std::uint32_t last_tx = 0, last_rx = 0;
  bool seen = false;

  void take(const IfStats& s) {
    // The first reading is taken whole, so traffic from before the meter started counts too.
    if (!seen) {
      up = s.tx_bytes;
      down = s.rx_bytes;
      seen = true;
    } else {
      // Subtraction modulo 2^32 gives the right step across one wrap: from 4294967290 to 10 adds
      // 16.
      up += static_cast<std::uint32_t>(s.tx_bytes - last_tx);
      down += static_cast<std::uint32_t>(s.rx_bytes - last_rx);
    }
    last_tx = s.tx_bytes;
    last_rx = s.rx_bytes;
  }
};

constexpr std::uint64_t kGiB = 1ull << 30;

// Splits each total into whole GiB and the bytes left over, so both parts fit 32-bit fields:
// 5368709125 bytes become 5 and 5.
TrafficPeriod period_of(const WanTotals& t, std::uint32_t seconds) {
  return {seconds, static_cast<std::uint32_t>(t.up / kGiB), static_cast<std::uint32_t>(t.up % kGiB),
          static_cast<std::uint32_t>(t.down / kGiB), static_cast<std::uint32_t>(t.down % kGiB)};
}

void fill_segment(unsigned char* segment, WanTotals& totals, time_t& started) {
  char ifname[32];
  zeloNvramConfig_read("wan_ifname", ifname, sizeof ifname);
  IfStats stats{};
  if (get_if_stats(ifname, &stats) == 0) totals.take(stats);
  // The unlink is also the test: it succeeds only if a mark was there, so one erase is acted on
  // once. It comes after take, which has just stored the raw counters, so the next fill adds only
  // newer bytes.
  if (router::Path mark(kEraseMark); mark.ok() && ::unlink(mark) == 0) {
    totals.up = totals.down = 0;
    started = time(nullptr);
  }
  // Connection time runs at the sim's speed: 6 real seconds at scale 10 are shown as 60.
  auto seconds = static_cast<std::uint32_t>((time(nullptr) - started) * platform_time_scale());
  TrafficPeriod p = period_of(totals, seconds);
  for (int index : {0, 2, 3})  // today, this week, this month
    std::memcpy(segment + kTrafficPeriodsOffset + static_cast<std::size_t>(index) * kTrafficPeriodSize, &p, sizeof p);
}

[[noreturn]] void run_meter(int ready_fd, const sigset_t& stop) {
  setsid();
  detach_stdio();
  platform::register_process(getpid(), "tfmeter");
  // A mark from before this start is dropped, so an erase affects only a meter that is already
  // running.
  if (router::Path mark(kEraseMark); mark.ok()) ::unlink(mark);
  int id = shmget(traffic_meter_shm_key(), kTrafficMeterShmSize, IPC_CREAT | 0666);
  // shmat reports failure as -1, not null; a failed shmget is given the same value so that one
  // test covers both.
  void* at = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    sim_event("tfmeter no segment");
    _exit(1);
  }
  auto* segment = static_cast<unsigned char*>(at);
  // IPC_CREAT also opens a segment that already exists, whose old figures must go; fill_segment
  // never writes slot 1, which stays 0 from here.
  std::memset(segment, 0, kTrafficMeterShmSize);
  WanTotals totals;
  time_t started = time(nullptr);
  // Filled before the ready byte is written, so the starter returns success only when the figures
  // can be read.
  fill_segment(segment, totals, started);
  sim_event("tfmeter %d running", static_cast<int>(getpid()));
  (void)!::write(ready_fd, "1", 1);
  ::close(ready_fd);
  while (wait_signal(stop) == 0 && !router_gone()) fill_segment(segment, totals, started);
  shmdt(segment);
  shmctl(id, IPC_RMID, nullptr);
  if (!router_gone()) sim_event("tfmeter %d stopped", static_cast<int>(getpid()));
  _exit(0);
}

// Size 0 without IPC_CREAT finds an existing segment and never makes one; with none there, nothing
// happens.
void remove_left_segment() {
  int id = shmget(traffic_meter_shm_key(), 0, 0);
  if (id >= 0) shmctl(id, IPC_RMID, nullptr);
}

// ---- ookla ----

// Waits ms (sped up by time_scale); false when the test is ended early: a
// signal, a cancel that came after this test started, or the router gone.
bool wait_for_test(const sigset_t& stop, long ms, bool* cancel_armed) {
  long step_ms = 100;
  long steps = ms / platform_time_scale() / step_ms;
  // A negative ms never runs out, so only a stop condition ends the loop. At scale 1, 1000 ms make
  // 10 steps; at scale 10, one.
  for (long i = 0; ms < 0 || i < steps; ++i) {
    timespec ts{0, step_ms * 1000000L};
    // Serves as both the 100 ms sleep and the signal check, which works because the caller has
    // blocked these signals.
    if (sigtimedwait(&stop, nullptr, &ts) > 0 || router_gone()) return false;
    bool cancelled = zeloNvramConfig_match("speedtest_cancel", "1");
    // A "1" left over from an earlier test is ignored until the key has been seen without it:
    // polls reading 1, 1, 0, 1 stop at the fourth.
    if (*cancel_armed && cancelled) return false;
    if (!cancelled) *cancel_armed = true;
  }
  return true;
}

std::string setting_or(const char* name, const char* fallback) {
  char text[64];
  return sim_setting(name, text, sizeof text) ? std::string(text) : std::string(fallback);
}

void publish_results() {
  std::string up = setting_or("speedtest_uplink", "2500000");
  std::string down = setting_or("speedtest_downlink", "12500000");
  std::string ping = setting_or("speedtest_ping", "12");
  zeloNvramConfig_set("qos_bw_tmp_uplink", up.c_str());
  zeloNvramConfig_set("qos_bw_tmp_downlink", down.c_str());
  zeloNvramConfig_set("qos_bw_tmp_ping", ping.c_str());
  zeloNvramConfig_set("qos_bw_uplink", up.c_str());
  zeloNvramConfig_set("qos_bw_downlink", down.c_str());
  // Progress reaches 100 after the figures are set, so a reader that sees it finds them.
  zeloNvramConfig_set("qos_Uplinkompleteprogress", "100");
  zeloNvramConfig_set("qos_DownlinkCompleteprogress", "100");
  std::printf("upload %s B/s\ndownload %s B/s\nping %s ms\n", up.c_str(), down.c_str(), ping.c_str());
  std::fflush(stdout);
  sim_event("ookla done %s %s %s", up.c_str(), down.c_str(), ping.c_str());
}

// ---- modules ----

std::string module_name(std::string_view path) {
  // Gives insmod's path and rmmod's name the same form: "/lib/usb.ko" and "usb" both become "usb".
  if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (path.ends_with(".ko")) path.remove_suffix(3);
  return std::string(path);
}

// The module list without name, and whether name was in it.
std::string modules_without(const std::string& name, bool* was_loaded) {
  std::string text = read_text(kModules), kept;
  *was_loaded = false;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Whole lines are compared, so "usb" does not match "usbcore"; repeated entries of the name
    // all go.
    if (line == name) *was_loaded = true;
    else if (!line.empty()) kept += line + "\n";
    pos = end + 1;
  }
  return kept;
}

}  // namespace

int applet_tfmeter(int argc, char** argv) {
  std::string_view command = argc >= 2 ? argv[1] : "run";
  if (command == "stop") {
    remove_left_segment();
    return 0;
  }
  // Succeeds once the mark is written, whether or not a meter is running.
  if (command == "erase") return write_file_atomic(kEraseMark, "") ? 0 : 1;
  if (command != "run") {
    std::fprintf(stderr, "tfmeter: usage: tfmeter run|stop|erase\n");
    return 1;
  }
  return start_in_background(run_meter) ? 0 : 1;
}

int applet_ookla(int, char**) {
  sigset_t stop = block_signals({SIGTERM, SIGINT});
  platform::register_process(getpid(), "ookla");
  zeloNvramConfig_set("speedtest_running", "1");
  std::printf("Speed test started\n");
  // Output to a file is fully buffered; without the flush this line would appear only at exit.
  std::fflush(stdout);
  std::string kind = setting_or("speedtest_outcome", "ok");
  long ms = kind == "hang" ? -1 : sim_setting_long("speedtest_seconds", 1) * 1000;
  bool cancel_armed = false;
  if (!wait_for_test(stop, ms, &cancel_armed)) {
    sim_event("ookla %d ended early", static_cast<int>(getpid()));
    return 1;
  }
  if (kind == "fail") {
    std::printf("Cannot reach the test server\n");
    std::fflush(stdout);
    zeloNvramConfig_set("speedtest_running", "0");
    sim_event("ookla failed");
    return 1;
  }
  publish_results();
  zeloNvramConfig_set("speedtest_running", "0");
  return 0;
}

int applet_speedtest(int argc, char** argv) {
  sim_event("speedtest reset %s", argc >= 2 ? argv[1] : "");
  return 0;
}

int applet_nslookup(int argc, char** argv) {
  // The name is the last argument, so anything before it is ignored.
  const char* name = argc >= 2 ? argv[argc - 1] : "";
  char address[64] = "";
  bool found = sim_setting_long("nslookup_reachable", 1) != 0 && platform_resolve_ipv4(name, address, sizeof address);
  sim_event("nslookup %s -> %s", name, found ? address : "no answer");
  if (!found) {
    std::fprintf(stderr, "nslookup: can't resolve '%s'\n", name);
    return 1;
  }
  std::printf("Server:    127.0.0.1\nAddress 1: 127.0.0.1\n\nName:      %s\nAddress 1: %s\n", name, address);
  return 0;
}

int applet_cp(int argc, char** argv) {
  if (argc != 3 || !under_root(argv[1]) || !under_root(argv[2])) return 1;
  router::Path from(argv[1]), to(argv[2]);
  // read_text gives "" for an unreadable file as well as an empty one, so access must tell them
  // apart before the target is replaced.
  if (!from.ok() || !to.ok() || ::access(from, R_OK) != 0) {
    std::fprintf(stderr, "cp: can't stat '%s'\n", argv[1]);
    return 1;
  }
  return write_file_atomic(argv[2], read_text(argv[1])) ? 0 : 1;
}

int applet_uptime(int, char**) {
  char load[64];
  if (!sim_setting("load_average", load, sizeof load)) std::snprintf(load, sizeof load, "0.00 0.00 0.00");
  double a = 0, b = 0, c = 0;
  // Figures may be parted by spaces or commas; one that cannot be read stays 0, as do those after
  // it.
  std::sscanf(load, "%lf%*[ ,]%lf%*[ ,]%lf", &a, &b, &c);
  time_t now = time(nullptr);
  struct tm t {};
  localtime_r(&now, &t);
  long up = sys_uptime();
  std::printf(" %02d:%02d:%02d up %ld min,  load average: %.2f, %.2f, %.2f\n", t.tm_hour, t.tm_min, t.tm_sec, up / 60,
              a, b, c);
  return 0;
}

int applet_insmod(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string name = module_name(argv[1]);
  bool loaded = false;
  std::string kept = modules_without(name, &loaded);
  if (loaded) {
    std::fprintf(stderr, "insmod: can't insert '%s': File exists\n", argv[1]);
    return 1;
  }
  // Each kept line ends in a newline, so the new name starts a line of its own.
  write_file_atomic(kModules, kept + name + "\n");
  sim_event("module %s loaded", name.c_str());
  return 0;
}

int applet_rmmod(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string name = module_name(argv[1]);
  bool loaded = false;
  std::string kept = modules_without(name, &loaded);
  // Leaves before the write, so the list stays untouched when the module is not in it.
  if (!loaded) {
    std::fprintf(stderr, "rmmod: can't unload '%s': No such file or directory\n", name.c_str());
    return 1;
  }
  write_file_atomic(kModules, kept);
  sim_event("module %s unloaded", name.c_str());
  return 0;
}
