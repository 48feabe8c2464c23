#pragma once
// A router folder for the IGD services run in this process: the sim's WAN
// clients linked in, time sped up, and each request answered on a socket
// pair so the reply can be read back whole.
#include <arpa/inet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "igd.h"
#include "igd_request.h"
#include "nvram.h"
#include "platform.h"
#include "portmap.h"
#include "router_fixture.h"
#include "simproc.h"

namespace igd_test {

class IgdRouter : public ::testing::Test {
 protected:
  void SetUp() override {
    // Orphaned sim daemons (pppd's link process) come back to this process
    // to be reaped.
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    for (const char* applet : {"pppd", "udhcpc", "bpa_monitor", "bpalogin", "killall"})
      router_.link_program(applet, build_dir() + "/sim/simtool");
    router_.write_file("/sim/settings", "wan_link=1\ntime_scale=100\n");
    router_.write_file("/proc/net/dev", netdev({"lo", "eth0", "br0"}));
    for (auto [k, v] : {std::pair{"lan_ipaddr", "192.168.1.1"}, std::pair{"lan_netmask", "255.255.255.0"},
                        std::pair{"wan_ifname", "eth0"}, std::pair{"wan_proto", "dhcp"},
                        std::pair{"wan_ipaddr", "0.0.0.0"}, std::pair{"upnp_portmap_entry", "0"}})
      zeloNvramConfig_set(k, v);
    std::memset(portmapTable, 0, sizeof portmapTable);
    igd_fill_receivers(receivers_);
  }

  void TearDown() override {
    for (const auto& entry : std::filesystem::directory_iterator(router_.path("/sim/procs"))) {
      int pid = std::atoi(entry.path().filename().c_str());
      if (sim_owns_process(pid, nullptr)) kill(pid, SIGKILL);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  static std::string netdev(std::vector<std::string> names) {
    std::string text =
        "Inter-|   Receive                                                |  Transmit\n"
        " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
        "carrier compressed\n";
    for (const auto& n : names) text += "  " + n + ":       0       0    0    0    0     0          0         0 0 0 0 0 0 0 0 0\n";
    return text;
  }

  // The service's answer to one request, as the client reads it.
  std::string answer(int service, std::string text, const char* client = "192.168.1.10") {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return "";
    receivers_.igd[service](text.data(), sv[0], inet_addr(client), static_cast<int>(text.size()));
    close(sv[0]);
    std::string reply;
    char buf[4096];
    ssize_t n;
    while ((n = read(sv[1], buf, sizeof buf)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    close(sv[1]);
    return reply;
  }

  std::string call(int service, const std::string& action, const Args& args) {
    return answer(service, request(service, action, args));
  }

  std::vector<std::string> rules() const {
    std::vector<std::string> out;
    std::istringstream in(router_.read_file("/sim/nat.state"));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("rule ", 0) == 0) out.push_back(line);
    return out;
  }

  // Starts a sim WAN client through the platform layer, as the router's
  // scripts do.
  int start_client(const char* name) {
    char* argv[] = {const_cast<char*>(name), nullptr};
    return _eval_daemon(argv, nullptr, 0, nullptr, 1);
  }

  // Generous: sim programs start slowly on a loaded machine.
  bool wait_for(const std::function<bool()>& condition, int ms = 15000) {
    for (int waited = 0; waited < ms; waited += 10, usleep(10000))
      if (condition()) return true;
    return condition();
  }

  bool exists(const std::string& router_path) const { return std::filesystem::exists(router_.path(router_path)); }

  TempRouter router_;
  PostReceivers receivers_;
};

}  // namespace igd_test
