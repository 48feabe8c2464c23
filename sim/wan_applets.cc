#include "wan_applets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "applet_util.h"
#include "common/fdutil.h"
#include "common/ifstats.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/wan_ctl.h"

namespace {

constexpr const char* kLinkFile = "/tmp/ppp/link.ppp0";
constexpr const char* kDhcpPidFile = "/var/run/udhcpc0.pid";

// Adds or removes an interface line in the interface statistics.
void netdev_set(const char* ifname, bool present) {
  router::Path lock_path("/sim/netdev.lock");
  UniqueFd lock(lock_path.ok() ? ::open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1);
  if (lock.valid()) flock(lock.get(), LOCK_EX);
  std::string text = read_text(kNetDevPath);
  if (text.empty())
    text = "Inter-|   Receive                                                |  Transmit\n"
           " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
           "carrier compressed\n";
  std::string out;
  std::string prefix = std::string(ifname) + ":";
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    std::string_view trimmed = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    if (!trimmed.starts_with(prefix)) out.append(line).append("\n");
    pos = end + 1;
  }
  if (present) {
    char line[160];
    std::snprintf(line, sizeof line, "%6s: %7d %7d %4d %4d %4d %5d %10d %9d %8d %7d %4d %4d %4d %5d %7d %10d\n", ifname,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    out += line;
  }
  write_file_atomic(kNetDevPath, out);
}

// ---- pppd ----

[[noreturn]] void run_ppp_link(int ready_fd, const sigset_t& stop) {
  setsid();
  detach_stdio();
  platform::register_process(getpid(), "pppd");
  router::Path dir("/tmp/ppp");
  if (dir.ok()) ::mkdir(dir, 0755);
  netdev_set("ppp0", true);
  write_file_atomic(kLinkFile, "ppp0\n");
  sim_event("pppd %d link up ppp0", getpid());
  (void)!::write(ready_fd, "1", 1);
  ::close(ready_fd);
  for (;;) {
    int sig = wait_signal(stop);
    if (sig != 0) break;
    if (router_gone()) _exit(0);
  }
  // The interface goes first; the link file goes when pppd has finished.
  netdev_set("ppp0", false);
  platform_usleep(300000);
  router::Path link(kLinkFile);
  if (link.ok()) ::unlink(link);
  sim_event("pppd %d link down ppp0", getpid());
  _exit(0);
}

// ---- udhcpc ----

void dhcp_lease() {
  char offer[64];
  if (!sim_setting("dhcp_offer", offer, sizeof offer) || offer[0] == '\0') {
    sim_event("udhcpc no offer");
    return;
  }
  in_addr a{};
  if (inet_pton(AF_INET, offer, &a) != 1) {
    sim_event("udhcpc bad offer %s", offer);
    return;
  }
  in_addr gateway{htonl((ntohl(a.s_addr) & 0xffffff00u) | 1u)};
  char gw[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &gateway, gw, sizeof gw);
  zeloNvramConfig_set("wan_ipaddr", offer);
  zeloNvramConfig_set("wan_netmask", "255.255.255.0");
  zeloNvramConfig_set("wan_gateway", gw);
  zeloNvramConfig_set("dhcp_serv_ip", gw);
  // The offer names the gateway as the DNS server unless "dhcp_dns" says otherwise.
  char dns[64];
  if (!sim_setting("dhcp_dns", dns, sizeof dns) || inet_pton(AF_INET, dns, &a) != 1) std::snprintf(dns, sizeof dns, "%s", gw);
  zeloNvramConfig_set("wan_dns", dns);
  sim_event("udhcpc lease %s", offer);
}

void dhcp_release() {
  for (const char* key : {"wan_ipaddr", "wan_netmask", "wan_gateway", "dhcp_serv_ip", "wan_dns"})
    zeloNvramConfig_set(key, "0.0.0.0");
  sim_event("udhcpc release");
}

// ---- BPA ----

void set_bpa_state(int state) {
  char text[16];
  std::snprintf(text, sizeof text, "%d\n", state);
  write_file_atomic(kSimBpaState, text);
  sim_event("bpa state %d", state);
}

}  // namespace

// pppd: brings up ppp0 in a background process and returns once the link is
// up (exit 0), or fails when no peer answers (exit 1). SIGTERM, SIGINT or
// SIGHUP takes the link down and ends it.
int applet_pppd(int, char**) {
  if (sim_setting_long("ppp_server", 1) == 0) {
    sim_event("pppd no peer");
    std::fprintf(stderr, "pppd: no response from the peer\n");
    return 1;
  }
  return start_in_background(run_ppp_link) ? 0 : 1;
}

// udhcpc: the WAN DHCP client. Takes the offer at start, renews on SIGUSR1,
// releases on SIGUSR2, ends on SIGTERM or SIGINT.
int applet_udhcpc(int, char**) {
  sigset_t set = block_signals({SIGUSR1, SIGUSR2, SIGTERM, SIGINT});
  platform::register_process(getpid(), "udhcpc");
  char pid_text[32];
  std::snprintf(pid_text, sizeof pid_text, "%d\n", getpid());
  write_file_atomic(kDhcpPidFile, pid_text);
  dhcp_lease();
  serve_signals(set, [](int sig) {
    if (sig == SIGUSR1) {
      platform_sleep(static_cast<unsigned>(sim_setting_long("dhcp_delay", 0)));
      dhcp_lease();
    } else {
      dhcp_release();  // SIGUSR2
    }
  });
  if (read_text(kDhcpPidFile) == pid_text) {
    router::Path path(kDhcpPidFile);
    if (path.ok()) ::unlink(path);
  }
  return 0;
}

// bpa_monitor / bpalogin: SIGUSR1 logs in (connecting, then logged in);
// SIGTERM or SIGINT ends it, and ending bpalogin logs out.
int applet_bpa(int, char** argv) {
  std::string_view self(argv[0]);
  if (std::size_t slash = self.rfind('/'); slash != std::string_view::npos) self.remove_prefix(slash + 1);
  std::string name(self);
  sigset_t set = block_signals({SIGUSR1, SIGTERM, SIGINT});
  platform::register_process(getpid(), name.c_str());
  sim_event("%s %d waiting", name.c_str(), getpid());
  serve_signals(set, [](int) {  // SIGUSR1
    if (sim_setting_long("bpa_server", 1) == 0) {
      set_bpa_state(0);
      return;
    }
    set_bpa_state(1);
    platform_usleep(200000);
    set_bpa_state(2);
  });
  if (name == "bpalogin" && !router_gone()) set_bpa_state(0);
  return 0;
}
