#pragma once
// The port-mapping table that the IGD actions and the management API share,
// its snapshot file, and the NAT forwarding rule of every mapping.
#include <array>
#include <cstddef>
#include <cstdint>

#include "api/value_handler.h"

inline constexpr int kPortmapEntries = 40;
inline constexpr std::size_t kPortmapEntrySize = 100;
inline constexpr std::size_t kPortmapDescriptionSize = 68;
inline constexpr std::size_t kPortmapFileSize = kPortmapEntries * kPortmapEntrySize + 1;
inline constexpr const char* kPortmapFile = "/tmp/soap_portmap";
inline constexpr const char* kPortmapCountKey = "upnp_portmap_entry";
// A rule identifier that stands for "no rule installed".
inline constexpr int kNoRuleId = 5354;

enum PortmapProtocol : std::int32_t { kProtoTCP = 1, kProtoUDP = 2 };

// One mapping; the file holds exactly these 100 bytes, integers little-endian.
struct PortmapEntry {
  char description[kPortmapDescriptionSize];  // at most 63 characters
  std::int32_t enabled;
  std::int32_t lease;
  std::int32_t remote_host;     // 1 when added with an (empty) NewRemoteHost
  std::int32_t external_port;
  std::uint32_t internal_client;  // IPv4, network byte order
  std::int32_t internal_port;
  std::int32_t protocol;        // PortmapProtocol
  std::int32_t rule_id;
};
static_assert(sizeof(PortmapEntry) == kPortmapEntrySize);

extern PortmapEntry portmapTable[kPortmapEntries];

// The file image: the 40 entries as laid out, then one zero byte.
using PortmapImage = std::array<unsigned char, kPortmapFileSize>;
void portmap_serialize(PortmapImage& out);
// Writes the table file; failures are logged and otherwise ignored.
void portmap_save();

// NAT rule of a mapping: the rule identifier, or -1.
int add_port_mapping(int protocol, int remote_host, int external_port, std::uint32_t internal_client,
                     int internal_port);
// 0 when the rule is gone (kNoRuleId counts as gone), -1 otherwise.
int del_port_mapping(int rule_id);
// Removes entry i of n: later entries move down, the count key becomes n-1.
void portmap_entry_remove(int i, int n);

// IGD actions on the first argc entries of soapRequestList; 0 or a UPnP
// error code, the response element in SOAP_body.
int soap_WAN_AddPortMapping(int argc);
int soap_WAN_DeletePortMapping(int argc);
int soap_WAN_GetSpecificPortMappingEntry(int argc);
int soap_WAN_GetGenericPortMappingEntry(int argc);

// Management API: the device setters append their items to soapRequestList
// (soap_request_append) and then call one of these with the item count;
// both empty the item list. Results are response codes.
extern int soapRequestNum;
// 0, or -1 when the list already holds ten items.
int soap_request_append(const char* name, const char* value);
int sa_addPortMapping(int count);
int sa_delPortMapping(int count);

// Template values of the management API's port-mapping reply.
int port_mapping_num(int argc, HandlerArgs& args, char* value);
int port_mapping_info(int argc, HandlerArgs& args, char* value);

// The port-mapping value handlers, for the registry the composition root
// assembles.
inline constexpr std::array<ValueHandlerRow, 2> kPortmapValueHandlers{{
    {"port_mapping_num", port_mapping_num},
    {"port_mapping_info", port_mapping_info},
}};
