// Port mappings and device names of the management API, collected as items
// of the IGD argument list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access_control.h"
#include "gwapi.h"
#include "nvram.h"
#include "portmap.h"
#include "portmap_items.h"
#include "router_fixture.h"
#include "soap_frame.h"

namespace {

// Management requests are replayed item by item: setters append to the item list shared with the
// IGD parser, and a final call, sa_setPortMappingAdd or sa_setDeviceIconChoice, acts on what has
// been collected. A successful final call leaves the list empty, while a request that stops early
// leaves its items waiting. begin_request therefore has to come before each new request. Results
// are read from the mapping table, nvram, the sim's NAT state and the device list.
class PortmapItems : public ::testing::Test {
 protected:
  // The table and the access control state are globals that outlive a test, so they are cleared
  // here. router_ is a member and exists before this body writes to nvram.
  PortmapItems() {
    access_control::reset_process_state();
    std::memset(portmapTable, 0, sizeof portmapTable);
    for (auto [k, v] : {std::pair{"lan_ipaddr", "192.168.1.1"}, std::pair{"lan_netmask", "255.255.255.0"},
                        std::pair{kPortmapCountKey, "0"}, std::pair{"access_all_new_devices", "1"}})
      zeloNvramConfig_set(k, v);
    portmap_items::begin_request();
  }

  // One management AddPortMapping request, item by item, as the engine
  // runs it; add empty leaves NewPortMappingAdd out.
  static int add_mapping(const char* port, const char* client, const char* add = "1") {
    // Five setters leave five items. With add empty the function returns 0 at that point and the
    // list stays filled.
    portmap_items::begin_request();
    portmap_items::set_protocol("TCP");
    portmap_items::set_external_port(port);
    portmap_items::set_internal_port(port);
    portmap_items::set_internal_client(client);
    portmap_items::set_description("app");
    return *add ? sa_setPortMappingAdd(add) : 0;
  }
  static std::string get(const char* key) { return zeloNvramConfig_get(key); }
  std::string nat_rules() const { return router_.read_file(kSimNatState); }
  // The list is loaded before the lookup. The reference parameter accepts only arrays of exactly
  // six bytes, so a MAC of another length does not compile.
  static std::string name_of(const unsigned char (&mac)[6]) {
    load_ac_mac_list(0);
    char name[kDevNameSize];
    get_mac_devName(mac, name, sizeof name);
    return name;
  }
  TempRouter router_;
};

TEST_F(PortmapItems, PortMappingThroughItems) {
  EXPECT_EQ(add_mapping("8080", "192.168.1.10"), 0);
  EXPECT_EQ(get(kPortmapCountKey), "1");
  EXPECT_EQ(portmapTable[0].external_port, 8080);
  EXPECT_EQ(soapRequestNum, 0) << "consumed";
  EXPECT_NE(nat_rules().find("8080 8080 192.168.1.10 8080 tcp"), std::string::npos) << nat_rules();
  // The same final call deletes when its value is "0"; protocol and external port are enough to
  // find the mapping.
  portmap_items::begin_request();
  portmap_items::set_protocol("TCP");
  portmap_items::set_external_port("8080");
  EXPECT_EQ(sa_setPortMappingAdd("0"), 0) << "deleted";
  EXPECT_EQ(get(kPortmapCountKey), "0");
}

// Items of a request that never reached NewPortMappingAdd, and what an IGD
// request parsed into the same list afterwards, must not become a later
// request's mapping.
TEST_F(PortmapItems, ItemsBelongToTheirRequest) {
  ASSERT_EQ(add_mapping("8080", "192.168.1.10", ""), 0);
  EXPECT_EQ(soapRequestNum, 5) << "left waiting";
  std::string igd =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n";
  for (auto [name, value] : {std::pair{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", "TCP"},
                             {"NewInternalPort", "22"}, {"NewInternalClient", "192.168.1.66"}, {"NewEnabled", "1"},
                             {"NewPortMappingDescription", "lan host"}, {"NewLeaseDuration", "0"}})
    igd += std::string("<") + name + ">" + value + "</" + name + ">\r\n";
  igd += "</u:AddPortMapping></s:Body></s:Envelope>\r\n";
  // The parser returns the number of arguments, one for each of the eight elements built above.
  // They are a complete mapping of port 9999, so any leftover would show in the rules.
  ASSERT_EQ(soap_parser(igd.c_str()), 8) << "an IGD request in between fills the shared list";

  portmap_items::begin_request();
  // With nothing collected the call still answers 0, which is why the count and the rules are
  // checked as well.
  EXPECT_EQ(sa_setPortMappingAdd("1"), 0);
  EXPECT_EQ(get(kPortmapCountKey), "0") << "nothing of the earlier or the IGD request was mapped";
  EXPECT_EQ(nat_rules().find("9999"), std::string::npos) << nat_rules();
}

// Repeated names are not merged: ten external ports take ten places. The eleventh item is refused
// with 402 and the count stays at 10.
TEST_F(PortmapItems, NeverBeyondTheTenthItem) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(portmap_items::set_external_port("80"), 0) << i;
  EXPECT_EQ(portmap_items::set_protocol("TCP"), 402);
  EXPECT_EQ(soapRequestNum, 10);
  portmap_items::begin_request();
  EXPECT_EQ(portmap_items::set_protocol("TCP"), 0) << "the next request starts from an empty list";
  EXPECT_EQ(soapRequestNum, 1);
}

TEST_F(PortmapItems, DeviceNameFromItems) {
  const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAB};
  // Colons and lower-case digits are accepted here, and plain digits without colons further down;
  // both name the same six bytes.
  EXPECT_EQ(sa_setDeviceNameIconMAC("00:11:22:33:44:ab"), 0);
  EXPECT_EQ(sa_setDeviceCustomName("Kitchen radio"), 0);
  EXPECT_EQ(sa_setDeviceIconChoice("7"), 0);
  EXPECT_EQ(name_of(mac), "Kitchen radio");
  EXPECT_EQ(soapRequestNum, 0);

  struct Case {
    const char* mac;
    std::string name;
    const char* icon;
    int result;
  };
  // Each row breaks one rule: an icon above 256, a MAC of ten digits instead of twelve, no MAC at
  // all, and a name of 65 characters.
  const Case refused[] = {{"00:11:22:33:44:ab", "x", "257", 402},
                          {"0011223344", "x", "1", 402},
                          {nullptr, "x", "1", 402},
                          {"001122334400", std::string(65, 'n'), "1", 402}};
  for (const auto& c : refused) {
    portmap_items::begin_request();
    if (c.mac) sa_setDeviceNameIconMAC(c.mac);
    sa_setDeviceCustomName(c.name.c_str());
    EXPECT_EQ(sa_setDeviceIconChoice(c.icon), c.result) << (c.mac ? c.mac : "no MAC") << " " << c.icon;
  }
  // None of the refused requests may have touched the stored name.
  EXPECT_EQ(name_of(mac), "Kitchen radio");
  // The largest accepted values, next to the 257 and 65 refused above.
  portmap_items::begin_request();
  sa_setDeviceNameIconMAC("0011223344ab");
  sa_setDeviceCustomName(std::string(64, 'n').c_str());
  EXPECT_EQ(sa_setDeviceIconChoice("256"), 0) << "64 characters are accepted";
  EXPECT_EQ(name_of(mac), std::string(31, 'n')) << "the list keeps 31";
}

}  // namespace
