// Device setters: port-mapping and device-name items, device information,
// the router's name, user options and the factory-reset guard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access_control.h"
#include "device_setters.h"
#include "gwapi.h"
#include "password_digest.h"
#include "portmap.h"
#include "setters_test_support.h"
#include "soap_frame.h"

namespace {

using namespace setters_test;

class DeviceSetters : public SetterRouter {
 protected:
  DeviceSetters() {
    sa_resetDeviceSetterState();
    access_control::reset_process_state();
    std::memset(portmapTable, 0, sizeof portmapTable);
    zeloNvramConfig_set(kPortmapCountKey, "0");
    zeloNvramConfig_set("access_all_new_devices", "1");
    device_setters::begin_request();
  }
  ~DeviceSetters() override { sa_resetDeviceSetterState(); }

  // One management AddPortMapping request, item by item, as the engine
  // runs it; add empty leaves NewPortMappingAdd out.
  static int add_mapping(const char* port, const char* client, const char* add = "1") {
    device_setters::begin_request();
    device_setters::set_protocol("TCP");
    device_setters::set_external_port(port);
    device_setters::set_internal_port(port);
    device_setters::set_internal_client(client);
    device_setters::set_description("app");
    return *add ? sa_setPortMappingAdd(add) : 0;
  }
  std::string nat_rules() const { return router_.read_file(kSimNatState); }
  static std::string name_of(const unsigned char (&mac)[6]) {
    load_ac_mac_list(0);
    char name[kDevNameSize];
    get_mac_devName(mac, name, sizeof name);
    return name;
  }
};

TEST_F(DeviceSetters, PortMappingThroughItems) {
  EXPECT_EQ(add_mapping("8080", "192.168.1.10"), 0);
  EXPECT_EQ(get(kPortmapCountKey), "1");
  EXPECT_EQ(portmapTable[0].external_port, 8080);
  EXPECT_EQ(soapRequestNum, 0) << "consumed";
  EXPECT_NE(nat_rules().find("8080 8080 192.168.1.10 8080 tcp"), std::string::npos) << nat_rules();
  device_setters::begin_request();
  device_setters::set_protocol("TCP");
  device_setters::set_external_port("8080");
  EXPECT_EQ(sa_setPortMappingAdd("0"), 0) << "deleted";
  EXPECT_EQ(get(kPortmapCountKey), "0");
}

// Items of a request that never reached NewPortMappingAdd, and what an IGD
// request parsed into the same list afterwards, must not become a later
// request's mapping.
TEST_F(DeviceSetters, ItemsBelongToTheirRequest) {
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
  ASSERT_EQ(soap_parser(igd.c_str()), 8) << "an IGD request in between fills the shared list";

  device_setters::begin_request();
  EXPECT_EQ(sa_setPortMappingAdd("1"), 0);
  EXPECT_EQ(get(kPortmapCountKey), "0") << "nothing of the earlier or the IGD request was mapped";
  EXPECT_EQ(nat_rules().find("9999"), std::string::npos) << nat_rules();
}

TEST_F(DeviceSetters, NeverBeyondTheTenthItem) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(device_setters::set_external_port("80"), 0) << i;
  EXPECT_EQ(device_setters::set_protocol("TCP"), 402);
  EXPECT_EQ(soapRequestNum, 10);
  device_setters::begin_request();
  EXPECT_EQ(device_setters::set_protocol("TCP"), 0) << "the next request starts from an empty list";
  EXPECT_EQ(soapRequestNum, 1);
}

TEST_F(DeviceSetters, DeviceNameFromItems) {
  const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAB};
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
  const Case refused[] = {{"00:11:22:33:44:ab", "x", "257", 402},
                          {"0011223344", "x", "1", 402},
                          {nullptr, "x", "1", 402},
                          {"001122334400", std::string(65, 'n'), "1", 402}};
  for (const auto& c : refused) {
    device_setters::begin_request();
    if (c.mac) sa_setDeviceNameIconMAC(c.mac);
    sa_setDeviceCustomName(c.name.c_str());
    EXPECT_EQ(sa_setDeviceIconChoice(c.icon), c.result) << (c.mac ? c.mac : "no MAC") << " " << c.icon;
  }
  EXPECT_EQ(name_of(mac), "Kitchen radio");
  device_setters::begin_request();
  sa_setDeviceNameIconMAC("0011223344ab");
  sa_setDeviceCustomName(std::string(64, 'n').c_str());
  EXPECT_EQ(sa_setDeviceIconChoice("256"), 0) << "64 characters are accepted";
  EXPECT_EQ(name_of(mac), std::string(31, 'n')) << "the list keeps 31";
}

TEST_F(DeviceSetters, DeviceInformationMac) {
  struct Case {
    const char* value;
    int result;
  };
  for (auto [value, result] : {Case{"a0b1c2d3e4f5", 0}, Case{"A0-B1-C2-D3-E4-F5", 0}, Case{"a0b1c2d3e4", 402},
                               Case{"a0b1c2d3e4fg", 402}})
    EXPECT_EQ(sa_setDeviceInfoMAC(value), result) << value;
}

TEST_F(DeviceSetters, RouterNameOnlyForTheExactRouterMac) {
  zeloNvramConfig_set("lan_hwaddr", "A0:B1:C2:D3:E4:F5");
  zeloNvramConfig_set("friendly_name", "router");
  ASSERT_EQ(sa_setDeviceInfoMAC("a0:b1:c2:d3:e4:f5"), 0);
  ASSERT_EQ(sa_setDeviceInfoName("Attic"), 0);
  EXPECT_EQ(device_setters::complete_router_name(0), 0);
  EXPECT_EQ(get("friendly_name"), "router") << "lower case does not match";

  ASSERT_EQ(sa_setDeviceInfoMAC("A0B1C2D3E4F5"), 0);
  EXPECT_EQ(device_setters::complete_router_name(0), 0);
  EXPECT_EQ(get("friendly_name"), "Attic") << "the name stays from the earlier request";
  EXPECT_NE(events().find("nvram commit"), std::string::npos);
  EXPECT_EQ(device_setters::complete_router_name(402), 402) << "a refused argument is not reported as success";
  EXPECT_EQ(device_setters::complete_device_info(0), 0);
}

class FactoryReset : public DeviceSetters {
 protected:
  FactoryReset() {
    char digest[kDigestTextSize];
    sa_passwordDigest("Adm1nPass", digest);
    zeloNvramConfig_set("http_passwd_digest", digest);
    router_.write_file("/sim/settings", "serial_number=4SL3737B00A5F\n");
  }
  // The two arguments of one ResetToFactoryDefault request, in table order.
  static int request(const char* password, const char* serial) {
    device_setters::begin_request();
    int status = 0;
    if (password) status = sa_RouterPassword(password);
    if (serial && status <= 1) status = sa_SerialNumber(serial);
    return status;
  }
  static bool reset() { return applyFlags.factoryResetPending == 1; }
};

TEST_F(FactoryReset, BothRightInOneRequest) {
  EXPECT_EQ(request("Adm1nPass", "4sl3737b00a5f"), 0);
  EXPECT_TRUE(reset());
}

TEST_F(FactoryReset, WrongPasswordEndsTheRequestWith001AndResetsNothing) {
  EXPECT_EQ(request("wrong", "4SL3737B00A5F"), 1);
  EXPECT_EQ(request(nullptr, "4SL3737B00A5F"), 0) << "the serial number alone waits";
  EXPECT_EQ(request("wrong", nullptr), 1);
  EXPECT_EQ(request("Adm1nPass", nullptr), 0) << "the refused password cleared the waiting serial number";
  EXPECT_FALSE(reset());
}

TEST_F(FactoryReset, InTwoRequestsEitherOrder) {
  EXPECT_EQ(request(nullptr, "4SL3737B00A5F"), 0);
  EXPECT_FALSE(reset());
  EXPECT_EQ(request("Adm1nPass", nullptr), 0);
  EXPECT_TRUE(reset());
}

TEST_F(FactoryReset, WrongSerialNumberGives2AndForgetsThePassword) {
  EXPECT_EQ(request("Adm1nPass", "4SL3737B00A5X"), 2);
  EXPECT_EQ(request(nullptr, "4SL3737B00A5F"), 0);
  EXPECT_FALSE(reset()) << "the password must come again";
}

TEST_F(FactoryReset, BoardWithoutSerialNumberTakesAnyThirteenCharacters) {
  router_.write_file("/sim/settings", "");
  EXPECT_EQ(request("Adm1nPass", "ABCDEFGHIJKL"), 2);
  EXPECT_EQ(request("Adm1nPass", "ABCDEFGHIJKLM"), 0);
  EXPECT_TRUE(reset());
}

}  // namespace
