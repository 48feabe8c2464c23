/*
 * Answers the actions of the two WAN connection services by reading nvram, signalling the client
 * processes or starting and stopping pppd, and builds the response element in SOAP_body. A request
 * enters through soap_WANIPConnection or soap_WANPPPConnection, which hand soap_serve their action
 * table; the chosen body returns 0 or a UPnP error code and soap_serve sends the reply. The bodies
 * branch on the "wan_proto" setting and judge progress through wan_connection_status, which caches
 * nothing. Connecting and disconnecting can block the caller in one-second sleeps until the status
 * or the interface changes.
 */
#include "wan_connection.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/gwapi.h"
#include "common/ifstats.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/wan_ctl.h"
#include "frame/log.h"
#include "portmap.h"
#include "soap_frame.h"

namespace {

constexpr const char* kPppLinkFile = "/tmp/ppp/link.ppp0";
constexpr const char* kDhcpClientPidFile = "/var/run/udhcpc0.pid";
constexpr int kInterfaceTableSize = 15;
constexpr int kConnectPolls = 50;
constexpr unsigned kPppStopGraceSeconds = 2;
// How long ppp0 may take to go away after pppd was told to stop.
constexpr int kPppInterfacePolls = 30;
constexpr int kPppLinkFilePolls = 5;
constexpr int kBpaMonitorSignal = 10;

// Indexed by WanStatus, so the order must follow that enum: kWanConnected is 3 and entry 3 is
// "Connected".
constexpr std::array<const char*, 7> kStatusNames{"Unconfigured",      "Connecting",    "Authenticating", "Connected",
                                                  "PendingDisconnect", "Disconnecting", "Disconnected"};
// The types SetConnectionType accepts on the PPP service. The value is only checked against this
// list; nothing stores it.
constexpr std::array<const char*, 7> kPppConnectionTypes{"Unconfigured", "IP_Routed",  "DHCP_Spoofed", "PPPOE_Bridged",
                                                         "PPTP_Relay",   "L2TP_Relay", "PPOE_Relay"};

char g_ip_reply[kSoapLongReplySize];
char g_ppp_reply[kSoapLongReplySize];

enum class Proto { kDhcp, kStatic, kPppoe, kPptp, kL2tp, kBpa, kOther };

// The match is exact and case sensitive. Any other text, "PPPoE" for example, becomes kOther,
// which wan_connection_status reports as connected and wan_connection_routed as not routed.
Proto wan_proto() {
  std::string_view p = zeloNvramConfig_get("wan_proto");
  if (p == "dhcp") return Proto::kDhcp;
  if (p == "static") return Proto::kStatic;
  if (p == "pppoe") return Proto::kPppoe;
  if (p == "pptp") return Proto::kPptp;
  if (p == "l2tp") return Proto::kL2tp;
  if (p == "bpa") return Proto::kBpa;
  return Proto::kOther;
}

bool is_ppp(Proto p) { return p == Proto::kPppoe || p == Proto::kPptp || p == Proto::kL2tp; }

// A path that cannot be built counts as an absent file, so the PPP status then reads as
// disconnected.
bool file_exists(const char* router_path) {
  router::Path path(router_path);
  return path.ok() && ::access(path, F_OK) == 0;
}

bool is_wip(int status) { return status == kWanConnecting || status == kWanAuthenticating; }

// Process id from the DHCP client's pid file; 0 when missing or empty.
int dhcp_client_pid() {
  router::Path path(kDhcpClientPidFile);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return 0;
  char text[32] = {};
  if (std::fgets(text, sizeof text, f) == nullptr) text[0] = '\0';
  std::fclose(f);
  // Text that does not start with a number gives 0, the same result as a missing file.
  return std::atoi(text);
}

void signal_dhcp_client(int sig) {
  int pid = dhcp_client_pid();
  // The test keeps 0 and negative numbers away from kill, which would take them as process groups
  // instead of one process.
  if (pid > 0) platform_kill(pid, sig);
}

void run_ping() {
  char ping[] = "ping";
  char count_flag[] = "-c";
  char one[] = "1";
  char broadcast[] = "255.255.255.255";
  char* argv[] = {ping, count_flag, one, broadcast, nullptr};
  _eval(argv, nullptr, 0, nullptr);
}

// Runs pppd unless ppp0 is up; true when it was started.
bool start_pppd() {
  // An interface that is already up gives false just as a failed launch does, so a caller does its
  // follow-up work only after a real start.
  if (ppp0_is_up()) return false;
  char pppd[] = "pppd";
  char* argv[] = {pppd, nullptr};
  return _eval(argv, nullptr, 0, nullptr) >= 0;
}

// Waits while disconnected, once a second, at most 50 times.
int wait_connected() {
  for (int i = 0; i < kConnectPolls && wan_connection_status() == kWanDisconnected; ++i) platform_sleep(1);
  // Only kWanDisconnected counts as failure: with bpa, kWanConnecting also ends the wait and gives
  // 0. The status is read once more here, so a link that comes up during the last sleep still
  // succeeds.
  return wan_connection_status() == kWanDisconnected ? 704 : 0;
}

void set_zero_address(const char* key) { zeloNvramConfig_set(key, "0.0.0.0"); }

// ---- actions of both services ----

int get_status_info(int) {
  soap_body_open(CPRequest);
  soap_body_append("<NewConnectionStatus>%s</NewConnectionStatus>\r\n",
                   wan_connection_status_name(wan_connection_status()));
  // A constant: the result of an earlier failed connect is not kept anywhere for this element.
  soap_body_append("<NewLastConnectionError>ERROR_NONE</NewLastConnectionError>\r\n");
  soap_body_append("<NewUptime>%lu</NewUptime>\r\n", static_cast<unsigned long>(sys_uptime()));
  soap_body_close(CPRequest);
  return 0;
}

int get_external_ip_address(int) {
  soap_body_open(CPRequest);
  // "0.0.0.0" for a bridged connection.
  soap_body_element("NewExternalIPAddress", wan_external_ip());
  soap_body_close(CPRequest);
  return 0;
}

// ---- WANIPConnection ----

int ip_get_connection_type_info(int) {
  soap_body_open(CPRequest);
  // Routed means dhcp, static or pppoe; with pptp this service answers "IP_Bridged" while the PPP
  // service answers "PPPOE_Bridged".
  soap_body_append("<NewConnectionType>%s</NewConnectionType>\r\n", wan_connection_routed() ? "IP_Routed" : "IP_Bridged");
  soap_body_append("<NewPossibleConnectionTypes>IP_Routed</NewPossibleConnectionTypes>\r\n");
  soap_body_close(CPRequest);
  return 0;
}

int ip_set_connection_type(int argc) {
  if (argc == 0 || argc > 10) return 402;
  const char* type = soap_argument(argc, "NewConnectionType");
  if (type == nullptr) return 402;
  if (*type == '\0') return 0;
  if (std::strcmp(type, "IP_Routed") != 0) return 703;
  soap_body_empty(CPRequest);
  return 0;
}

int ip_get_nat_rsip_status(int) {
  soap_body_open(CPRequest);
  soap_body_append("<NewRSIPAvailable>0</NewRSIPAvailable>\r\n");
  soap_body_append("<NewNATEnabled>%d</NewNATEnabled>\r\n", 1);
  soap_body_close(CPRequest);
  return 0;
}

// Starts the PPP connect of the protocol unless connected; 705 while a
// connect is already under way.
int connect_ppp(Proto proto) {
  int status = wan_connection_status();
  if (status == kWanConnected) return 0;
  if (is_wip(status)) return 705;
  // L2TP is the remaining case and is not tested for, so callers must pass only a protocol for
  // which is_ppp is true.
  if (proto == Proto::kPppoe) pppoe_connect();
  else if (proto == Proto::kPptp) pptp_connect();
  else l2tp_connect();
  return 0;
}

int ip_request_connection(int) {
  Proto proto = wan_proto();
  if (proto == Proto::kDhcp) {
    // SIGUSR1 asks udhcpc to renew its lease. A link that already has an address gets no signal
    // and passes wait_connected at once.
    if (wan_connection_status() == kWanDisconnected) signal_dhcp_client(SIGUSR1);
  } else if (is_ppp(proto)) {
    if (int r = connect_ppp(proto); r != 0) return r;
  } else if (proto == Proto::kBpa) {
    int status = wan_connection_status();
    if (status != kWanConnected) {
      if (is_wip(status)) return 705;
      char command[64];
      // Gives "killall -10 bpa_monitor", 23 characters, well within the buffer.
      std::snprintf(command, sizeof command, "killall -%d bpa_monitor", kBpaMonitorSignal);
      platform_system(command);
    }
  } else {
    // Static and unknown protocols have nothing to start and always count as connected, so success
    // is answered without a wait.
    soap_body_empty(CPRequest);
    return 0;
  }
  // Reached by DHCP, PPP and bpa alike. The success element is built only after the wait, so a 704
  // leaves no response element behind in SOAP_body.
  if (int r = wait_connected(); r != 0) return r;
  soap_body_empty(CPRequest);
  return 0;
}

int ip_force_termination(int) {
  Proto proto = wan_proto();
  // Must come before anything is stopped. A static connection always reports connected, so it
  // passes this test, matches no branch below and gets a success reply with nothing changed.
  if (wan_connection_status() == kWanDisconnected) return 711;
  if (proto == Proto::kDhcp) {
    signal_dhcp_client(SIGUSR2);
    for (const char* key : {"wan_ipaddr", "wan_netmask", "wan_gateway", "dhcp_serv_ip", "wan_ipaddr_old"})
      set_zero_address(key);
  } else if (is_ppp(proto)) {
    ppp_disconnect();
  } else if (proto == Proto::kBpa) {
    platform_system("killall bpalogin");
    zeloNvramConfig_set("bpa_status", "0");
  }
  soap_body_empty(CPRequest);
  return 0;
}

// The flag marks the actions that write the set-event line to the log before they run. The
// port-mapping bodies are shared with the PPP table below.
constexpr SoapAction kWANIPConnectionActions[] = {
    {"GetConnectionTypeInfo", false, ip_get_connection_type_info},
    {"SetConnectionType", true, ip_set_connection_type},
    {"RequestConnection", true, ip_request_connection},
    {"ForceTermination", true, ip_force_termination},
    {"GetStatusInfo", false, get_status_info},
    {"GetNATRSIPStatus", false, ip_get_nat_rsip_status},
    {"GetExternalIPAddress", false, get_external_ip_address},
    {"AddPortMapping", true, soap_WAN_AddPortMapping},
    {"DeletePortMapping", true, soap_WAN_DeletePortMapping},
    {"GetSpecificPortMappingEntry", false, soap_WAN_GetSpecificPortMappingEntry},
    {"GetGenericPortMappingEntry", false, soap_WAN_GetGenericPortMappingEntry},
};

// ---- WANPPPConnection: the same elements, some without CR LF ----

int ppp_get_connection_type_info(int) {
  soap_body_open(CPRequest);
  soap_body_append("<NewConnectionType>%s</NewConnectionType>", wan_connection_routed() ? "IP_Routed" : "PPPOE_Bridged");
  soap_body_append("<NewPossibleConnectionTypes>IP_Routed</NewPossibleConnectionTypes>");
  // The closing tag is written by hand so that no CR LF follows it. It has to name the same action
  // that soap_body_open used.
  soap_body_append("</u:%sResponse>", CPRequest);
  return 0;
}

int ppp_set_connection_type(int argc) {
  if (argc == 0) return 402;
  const char* type = soap_argument(argc, "NewConnectionType");
  if (type == nullptr) return 402;
  if (*type == '\0') return 0;
  // Acceptance changes no setting: "PPTP_Relay" gets an empty success reply, while "IP_Bridged" is
  // not in the list and ends in 703.
  for (const char* known : kPppConnectionTypes) {
    if (std::strcmp(type, known) == 0) {
      soap_body_empty(CPRequest);
      return 0;
    }
  }
  return 703;
}

int ppp_get_nat_rsip_status(int) {
  soap_body_open(CPRequest);
  soap_body_append("<NewRSIPAvailable>0</NewRSIPAvailable>");
  soap_body_append("<NewNATEnabled>%d</NewNATEnabled>", 1);
  soap_body_append("</u:%sResponse>", CPRequest);
  return 0;
}

int ppp_get_link_layer_max_bit_rates(int) {
  soap_body_open(CPRequest);
  soap_body_append("<NewUpstreamMaxBitRate>10000000</NewUpstreamMaxBitRate>\r\n");
  soap_body_append("<NewDownstreamMaxBitRate>10000000</NewDownstreamMaxBitRate>\r\n");
  soap_body_close(CPRequest);
  return 0;
}

int ppp_request_connection(int) {
  Proto proto = wan_proto();
  if (proto == Proto::kPppoe) {
    // Answered at once; the client polls the status.
    if (int r = connect_ppp(proto); r != 0) return r;
  } else if (proto == Proto::kPptp || proto == Proto::kL2tp) {
    // Unlike PPPoE, these two hold the reply until the link is up, or answer 704 after 50 polls.
    // Other protocols, DHCP included, skip both branches and get a plain success.
    if (int r = connect_ppp(proto); r != 0) return r;
    if (int r = wait_connected(); r != 0) return r;
  }
  soap_body_empty(CPRequest);
  return 0;
}

int ppp_force_termination(int) {
  // Without a PPP protocol nothing is stopped and success is answered; 711 is kept for a PPP link
  // that is already down.
  if (is_ppp(wan_proto())) {
    if (wan_connection_status() == kWanDisconnected) return 711;
    ppp_disconnect();
  }
  soap_body_empty(CPRequest);
  return 0;
}

constexpr SoapAction kWANPPPConnectionActions[] = {
    {"GetConnectionTypeInfo", false, ppp_get_connection_type_info},
    {"SetConnectionType", true, ppp_set_connection_type},
    {"RequestConnection", true, ppp_request_connection},
    {"ForceTermination", true, ppp_force_termination},
    {"GetStatusInfo", false, get_status_info},
    {"GetNATRSIPStatus", false, ppp_get_nat_rsip_status},
    {"GetLinkLayerMaxBitRates", false, ppp_get_link_layer_max_bit_rates},
    {"GetExternalIPAddress", false, get_external_ip_address},
    {"AddPortMapping", true, soap_WAN_AddPortMapping},
    {"DeletePortMapping", true, soap_WAN_DeletePortMapping},
    {"GetSpecificPortMappingEntry", false, soap_WAN_GetSpecificPortMappingEntry},
    {"GetGenericPortMappingEntry", false, soap_WAN_GetGenericPortMappingEntry},
};

}  // namespace

int wan_connection_status() {
  switch (wan_proto()) {
    case Proto::kDhcp:
      // The stored address is the only evidence used for DHCP, which is why ip_force_termination
      // resets it.
      return zeloNvramConfig_match("wan_ipaddr", "0.0.0.0") ? kWanDisconnected : kWanConnected;
    case Proto::kPppoe:
    case Proto::kPptp:
    case Proto::kL2tp:
      // The link file decides, not ppp0 itself, so ppp_disconnect also waits for this file to go.
      return file_exists(kPppLinkFile) ? kWanConnected : kWanDisconnected;
    case Proto::kBpa:
      // The login client's codes differ from WanStatus: its 2 is connected, which is 3 here. A
      // code outside 1 to 3 counts as disconnected.
      switch (bpaloginGetConnectionStatus()) {
        case 1:
          return kWanConnecting;
        case 2:
          return kWanConnected;
        case 3:
          return kWanPendingDisconnect;
        default:
          return kWanDisconnected;
      }
    // Static and unrecognised protocols have no client whose state could be asked.
    default:
      return kWanConnected;
  }
}

const char* wan_connection_status_name(int status) {
  // The range test guards the table index; 7 or -1 gives "Disconnected".
  if (status < 0 || status >= static_cast<int>(kStatusNames.size())) return "Disconnected";
  return kStatusNames[static_cast<std::size_t>(status)];
}

bool wan_connection_routed() {
  Proto p = wan_proto();
  return p == Proto::kDhcp || p == Proto::kStatic || p == Proto::kPppoe;
}

const char* wan_external_ip() { return wan_connection_routed() ? zeloNvramConfig_get("wan_ipaddr") : "0.0.0.0"; }

bool ppp0_is_up() {
  // At most 15 entries are asked for. A count of 0 or less skips the loop and reads as down.
  IfStatsEntry table[kInterfaceTableSize];
  int n = getStatsFromFile(table, kInterfaceTableSize);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(table[i].name, "ppp0") == 0) return true;
  return false;
}

void pppoe_connect() {
  // NAT is moved only when pppd was really started; with ppp0 already up the existing hooks and
  // route stay. The old hooks are removed first, then LAN side br0 and WAN side ppp0 are hooked,
  // and NAT is enabled last.
  if (start_pppd()) {
    gwApi_natUnhook(nullptr);
    pppoe_add_wan_default_route();
    gwApi_natLanHook("br0");
    gwApi_natHook("ppp0");
    gwApi_natEnable();
    zeloNvramConfig_set("wan_ipaddr_old", "0.0.0.0");
  }
  // Runs even when pppd was not started, and its result is ignored.
  run_ping();
}

void pptp_connect() {
  start_pppd();
  run_ping();
}

void l2tp_connect() {
  start_pppd();
  run_ping();
}

void ppp_disconnect() {
  char killall[] = "killall";
  char pppd[] = "pppd";
  char* argv[] = {killall, pppd, nullptr};
  int pid = 0;
  int started = _eval(argv, ">/dev/console", 0, &pid);
  // The grace period comes before the check of started, so a failed launch of killall also costs
  // two seconds.
  platform_sleep(kPppStopGraceSeconds);
  if (started < 0) return;
  // Waits first for the interface, then for the link file that wan_connection_status looks at.
  // With the grace period the sleeps add up to at most 2 + 30 + 5 = 37 seconds, and the caller is
  // blocked for that long. Running out of polls is not reported.
  for (int i = 0; i < kPppInterfacePolls && ppp0_is_up(); ++i) platform_sleep(1);
  for (int i = 0; i < kPppLinkFilePolls && file_exists(kPppLinkFile); ++i) platform_sleep(1);
  // Collects the finished killall child so that it does not stay a zombie; WNOHANG keeps this from
  // blocking if it is still running.
  if (pid > 0) waitpid(pid, nullptr, WNOHANG);
}

int soap_WANIPConnection(char* request, int sock, unsigned int client_addr, int) {
  // Each service has its own static reply buffer, which is reused by its next request. The request
  // length is ignored because the parser works on the text alone.
  return soap_serve("Public_UPNP_C3", kWANIPConnectionActions, std::size(kWANIPConnectionActions),
                    kServiceIdWANIPConnection, request, sock, client_addr, g_ip_reply, sizeof g_ip_reply);
}

int soap_WANPPPConnection(char* request, int sock, unsigned int client_addr, int) {
  return soap_serve("Public_UPNP_C5", kWANPPPConnectionActions, std::size(kWANPPPConnectionActions),
                    kServiceIdWANPPPConnection, request, sock, client_addr, g_ppp_reply, sizeof g_ppp_reply);
}

std::span<const SoapAction> wan_connection_actions(int service) {
  // The numbers are control path indexes, not the service ids 16 and 17. Both tables are static,
  // so the returned span stays valid.
  if (service == 2) return kWANIPConnectionActions;
  if (service == 4) return kWANPPPConnectionActions;
  return {};
}
