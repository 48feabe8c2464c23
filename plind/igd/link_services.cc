/*
 * Answers three small IGD services from live link state, interface counters and constants. Each
 * public function hands soap_serve its own action table and static reply buffer. The action
 * handlers append their XML to the reply body and return 0, or return a UPnP error code without
 * appending anything. CPRequest holds the name of the requested action and is used both to name
 * the response element and to pick a counter.
 */
#include "link_services.h"

#include <cstring>
#include <string_view>

#include "common/ifstats.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "frame/log.h"
#include "soap_frame.h"

namespace {

constexpr unsigned long kLayer1MaxBitRate = 100000000;
constexpr std::size_t kWanIfnameSize = 10;

char g_l3f_reply[kSoapShortReplySize];
char g_wancifc_reply[kSoapLongReplySize];
char g_ethlink_reply[kSoapShortReplySize];

// ---- Layer3Forwarding ----

int get_default_connection_service(int) {
  // No list of announced services is kept, so no service can be named.
  return 721;
}

// The value is searched, not compared whole, because a service is normally named by a device part
// and a service id together, as in "...:WANConnectionDevice:1,urn:upnp-org:serviceId:WANIPConn1".
// An empty value ends with 0 and no body, and a value naming neither connection gives 723.
int set_default_connection_service(int argc) {
  if (argc == 0) return 402;
  const char* service = soap_argument(argc, "NewDefaultConnectionService");
  if (service == nullptr) return 402;
  if (*service == '\0') return 0;
  if (std::strstr(service, "WANIPConn1") == nullptr && std::strstr(service, "WANPPPConn1") == nullptr) return 723;
  soap_body_append("<u:%sResponse xmlns:u=\"urn:schemas-upnp-org:service:Layer3Forwarding:1\"/>\r\n", CPRequest);
  return 0;
}

constexpr SoapAction kLayer3ForwardingActions[] = {
    {"GetDefaultConnectionService", false, get_default_connection_service},
    {"SetDefaultConnectionService", true, set_default_connection_service},
};

// ---- WANCommonInterfaceConfig ----

constexpr const char* kCommonOpen =
    "<u:%sResponse xmlns:u=\"urn:schemas-upnp-org:service:WANCommonInterfaceConfig:1\">\r\n";

int get_common_link_properties(int) {
  soap_body_append(kCommonOpen, CPRequest);
  soap_body_append("<NewWANAccessType>Ethernet</NewWANAccessType>\r\n");
  // Both rates are the fixed 100000000 bits per second, whatever speed the link really runs at.
  soap_body_append("<NewLayer1UpstreamMaxBitRate>%lu</NewLayer1UpstreamMaxBitRate>\r\n", kLayer1MaxBitRate);
  soap_body_append("<NewLayer1DownstreamMaxBitRate>%lu</NewLayer1DownstreamMaxBitRate>\r\n", kLayer1MaxBitRate);
  soap_body_append(get_wan_link_status() ? "<NewPhysicalLinkStatus>Up</NewPhysicalLinkStatus>\r\n"
                                         : "<NewPhysicalLinkStatus>Down</NewPhysicalLinkStatus>\r\n");
  soap_body_append("</u:%sResponse>\r\n", CPRequest);
  return 0;
}

// Ties an action name to the XML element it answers with and the IfStats member that holds its
// number, so that one handler can serve all the counters.
struct Counter {
  std::string_view action;
  const char* element;
  std::uint32_t IfStats::*field;
};
constexpr Counter kCounters[] = {
    {"GetTotalBytesSent", "NewTotalBytesSent", &IfStats::tx_bytes},
    {"GetTotalBytesReceived", "NewTotalBytesReceived", &IfStats::rx_bytes},
    {"GetTotalPacketsSent", "NewTotalPacketsSent", &IfStats::tx_packets},
    {"GetTotalPacketsReceived", "NewTotalPacketsReceived", &IfStats::rx_packets},
};

// Shared by the four counter actions. It reads the statistics once and then lets CPRequest choose
// the row: "GetTotalBytesSent" selects tx_bytes and answers in NewTotalBytesSent.
int soap_WANCIFC_get_total_val(int) {
  dbg_print(3, "%s()\n", "soap_WANCIFC_get_total_val");
  char ifname[kWanIfnameSize];
  zeloNvramConfig_read("wan_ifname", ifname, sizeof ifname);
  IfStats stats{};
  // A failed read reports zeros rather than an error, and the reset also drops whatever the call
  // may have filled in before failing.
  if (get_if_stats(ifname, &stats) != 0) stats = IfStats{};
  for (const Counter& c : kCounters) {
    if (c.action != CPRequest) continue;
    soap_body_append(kCommonOpen, CPRequest);
    // The member is 32 bits wide and the format expects unsigned long, hence the cast. A reported
    // value can't exceed 4294967295.
    soap_body_append("<%s>%lu</%s>\r\n", c.element, static_cast<unsigned long>(stats.*c.field), c.element);
    soap_body_append("</u:%sResponse>\r\n", CPRequest);
    return 0;
  }
  // Reached only when an action is routed here without a row in kCounters, so a new counter needs
  // an entry in both tables.
  return 401;
}

constexpr SoapAction kWANCommonInterfaceConfigActions[] = {
    {"GetCommonLinkProperties", false, get_common_link_properties},
    {"GetTotalBytesSent", false, soap_WANCIFC_get_total_val},
    {"GetTotalBytesReceived", false, soap_WANCIFC_get_total_val},
    {"GetTotalPacketsSent", false, soap_WANCIFC_get_total_val},
    {"GetTotalPacketsReceived", false, soap_WANCIFC_get_total_val},
};

// ---- WANEthernetLinkConfig ----

int get_ethernet_link_status(int) {
  soap_body_append("<u:%sResponse xmlns:u=\"urn:schemas-upnp-org:service:WANEthernetLinkConfig:1\">\r\n", CPRequest);
  soap_body_append(get_wan_link_status() ? "<NewEthernetLinkStatus>Up</NewEthernetLinkStatus>\r\n"
                                         : "<NewEthernetLinkStatus>Down</NewEthernetLinkStatus>\r\n");
  soap_body_append("</u:%sResponse>\r\n", CPRequest);
  return 0;
}

constexpr SoapAction kWANEthernetLinkConfigActions[] = {
    {"GetEthernetLinkStatus", false, get_ethernet_link_status},
};

}  // namespace

int soap_Layer3Forwarding(char* request, int sock, unsigned int client_addr, int) {
  return soap_serve("Public_UPNP_C1", kLayer3ForwardingActions, std::size(kLayer3ForwardingActions), 0, request, sock,
                    client_addr, g_l3f_reply, sizeof g_l3f_reply);
}

int soap_WANCommonInterfaceConfig(char* request, int sock, unsigned int client_addr, int) {
  return soap_serve("Public_UPNP_C2", kWANCommonInterfaceConfigActions, std::size(kWANCommonInterfaceConfigActions), 0,
                    request, sock, client_addr, g_wancifc_reply, sizeof g_wancifc_reply);
}

int soap_WANEthernetLinkConfig(char* request, int sock, unsigned int client_addr, int) {
  return soap_serve("Public_UPNP_C4", kWANEthernetLinkConfigActions, std::size(kWANEthernetLinkConfigActions), 0,
                    request, sock, client_addr, g_ethlink_reply, sizeof g_ethlink_reply);
}

// Indexes 2 and 4 get an empty span like any unknown number. The cases have to agree with the
// slots igd_fill_receivers gives these services.
std::span<const SoapAction> link_service_actions(int service) {
  switch (service) {
    case 0:
      return kLayer3ForwardingActions;
    case 1:
      return kWANCommonInterfaceConfigActions;
    case 3:
      return kWANEthernetLinkConfigActions;
    default:
      return {};
  }
}
