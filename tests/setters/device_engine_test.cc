// Device, QoS and access-control actions through the set engine: argument
// order, results and what waits for the web server or the next request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "access_control.h"
#include "access_setters.h"
#include "device_setters.h"
#include "password_digest.h"
#include "setters_test_support.h"
#include "vocabulary.h"

namespace {

using namespace setters_test;
constexpr int kConfig = kServiceDeviceConfig;

// Sends whole actions through apply() instead of calling the setters one by one. Halves of an
// access entry, a factory reset or a device name outlive a request by design, so they are cleared
// before and after each test.
class DeviceEngine : public SetterRouter {
 protected:
  DeviceEngine() {
    access_control::reset_process_state();
    sa_resetPendingAccessEntry();
    sa_resetDeviceSetterState();
    zeloNvramConfig_set("access_all_new_devices", "1");
  }
  ~DeviceEngine() override {
    sa_resetPendingAccessEntry();
    sa_resetDeviceSetterState();
  }
  static int status_of(const unsigned char (&mac)[6]) {
    load_ac_mac_list(0);
    return get_mac_status(mac);
  }
  // Finds what was queued for the web server under one argument's keyword. "(none)" keeps a
  // missing entry apart from one with an empty value.
  static std::string web_server_value(std::int32_t kw) {
    for (const auto& e : http_cmd_data)
      if (e.index == kw) return e.data;
    return "(none)";
  }
};

TEST_F(DeviceEngine, MacThenBlockInTheNextRequest) {
  const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(apply(kConfig, action::SetBlockDeviceByMAC, {{"NewMACAddress", "00:11:22:33:44:55"}}), 0);
  // Only the MAC has arrived, so this 1 is the default for new devices and not a stored "Allow";
  // the word in the next request turns it into 0.
  EXPECT_EQ(status_of(mac), 1);
  EXPECT_EQ(apply(kConfig, action::SetBlockDeviceByMAC, {{"NewAllowOrBlock", "Block"}}), 0);
  EXPECT_EQ(status_of(mac), 0);
  EXPECT_EQ(applyFlags.accessControlChanged, 1);
  // The setter's own code reaches the caller unchanged, it is not turned into a general argument
  // error.
  EXPECT_EQ(apply(kConfig, action::SetBlockDeviceByMAC, {{"NewAllowOrBlock", "Maybe"}}), 10003);
  EXPECT_EQ(apply(kConfig, action::DeleteBlockDeviceByMAC, {{"NewMACAddress", "001122334455"}}), 0);
  EXPECT_EQ(get(kAcListKey), "");
}

// An empty argument list must still run the action, since no argument setter is there to do the
// work.
TEST_F(DeviceEngine, AllowAllAndDeleteAllNeedNoArguments) {
  router_.write_file("/sim/bdg_dev.tbl", "192.168.1.20 00:11:22:33:44:55 0 phone\n");
  EXPECT_EQ(apply(kConfig, action::EnableBlockDeviceForAll, {}), 0);
  EXPECT_EQ(get("access_control_mode"), "1");
  EXPECT_NE(get(kAcListKey).find("00:11:22:33:44:55,1,0,--"), std::string::npos);
  EXPECT_EQ(applyFlags.accessControlChanged, 1);
  EXPECT_EQ(apply(kConfig, action::DeleteBlockDeviceAll, {}), 0);
  EXPECT_EQ(get(kAcListKey), "");
}

// The result 1 is no refusal here: the rule is waiting for the web server, as httpApiPending and
// the stored action number show. Words are queued as codes, "Highest" as 3 and "TCP/UDP" as 0,
// while the name goes through as it is.
TEST_F(DeviceEngine, QoSRuleArgumentsWaitForTheWebServerWithTheirCodes) {
  EXPECT_EQ(apply(kConfig, action::AddQoSRule,
                  {{"NewQoSName", "game"}, {"NewPriority", "Highest"}, {"NewConnectionType", "TCP/UDP"},
                   {"NewStartingPort", "3074"}, {"NewEndingPort", "3075"}}),
            1);
  EXPECT_EQ(httpApiPending, 1);
  EXPECT_EQ(httpsetfunIndex, action::AddQoSRule);
  EXPECT_EQ(web_server_value(keyword::NewPriority), "3");
  EXPECT_EQ(web_server_value(keyword::NewConnectionType), "0");
  EXPECT_EQ(web_server_value(keyword::NewQoSName), "game");
  EXPECT_EQ(get("wan_proto"), "dhcp") << "NewConnectionType of a QoS rule is not the WAN's";

  // The lookup returns the first match, so reading 0 for "Low" also proves that the 3 queued by
  // the earlier rule is gone.
  EXPECT_EQ(apply(kConfig, action::UpdateQoSPriority, {{"NewQoSName", "game"}, {"NewPriority", "Low"}}), 0);
  EXPECT_EQ(web_server_value(keyword::NewPriority), "0");
}

// The web server gets the MAC as six values under consecutive keywords, so byte i is found at
// NewMac1 + i, "00" at the first and "55" at the last. NewMACAddress must not reach the WAN
// setting when it belongs to a QoS rule.
TEST_F(DeviceEngine, MacRuleGetsItsSixByteEntries) {
  EXPECT_EQ(apply(kConfig, action::AddQoSRuleByMAC,
                  {{"NewQoSName", "tv"}, {"NewPriority", "High"}, {"NewMACAddress", "00:11:22:33:44:55"},
                   {"NewDeviceName", "tv"}}),
            1);
  const char* bytes[6] = {"00", "11", "22", "33", "44", "55"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(web_server_value(keyword::NewMac1 + i), bytes[i]) << i;
  EXPECT_EQ(get("wan_hwaddr2"), "") << "not taken for the WAN MAC";
  // "00:11" has two bytes instead of six, so the whole action ends with 402 and nothing may be
  // left pending.
  EXPECT_EQ(apply(kConfig, action::AddQoSRuleByMAC, {{"NewQoSName", "tv"}, {"NewMACAddress", "00:11"}}), 402);
  EXPECT_EQ(httpApiPending, 0) << "a refused rule is not handed over";
}

// A result of 0 does not tell whether a reset will happen, since a correct half that waits for the
// other also gives 0; only factoryResetPending does. The wrong password gives 1 and drops the
// serial number sent with it, so the right password alone then waits. The wrong last character of
// the serial gives 2, and only the final request, with both halves right, raises the flag.
TEST_F(DeviceEngine, WrongRouterPasswordAnswers001AndResetsNothing) {
  char digest[kDigestTextSize];
  sa_passwordDigest("Adm1nPass", digest);
  zeloNvramConfig_set("http_passwd_digest", digest);
  router_.write_file("/sim/settings", "serial_number=4SL3737B00A5F\n");
  EXPECT_EQ(apply(kConfig, action::ResetToFactoryDefault,
                  {{"RouterPassword", "guess"}, {"SerialNumber", "4SL3737B00A5F"}}),
            1);
  EXPECT_EQ(applyFlags.factoryResetPending, 0);
  EXPECT_EQ(apply(kConfig, action::ResetToFactoryDefault, {{"RouterPassword", "Adm1nPass"}}), 0)
      << "the serial number of the refused request was not kept";
  EXPECT_EQ(applyFlags.factoryResetPending, 0);
  EXPECT_EQ(apply(kConfig, action::ResetToFactoryDefault, {{"SerialNumber", "4SL3737B00A5X"}}), 2);
  EXPECT_EQ(apply(kConfig, action::ResetToFactoryDefault,
                  {{"RouterPassword", "Adm1nPass"}, {"SerialNumber", "4SL3737B00A5F"}}),
            0);
  EXPECT_EQ(applyFlags.factoryResetPending, 1);
}

TEST_F(DeviceEngine, DeviceInfoCompletions) {
  zeloNvramConfig_set("lan_hwaddr", "A0:B1:C2:D3:E4:F5");
  EXPECT_EQ(apply(kServiceDeviceInfo, action::SetVeltrixDeviceName, {{"MAC", "a0:b1:c2:d3:e4:f5"}, {"Name", "Den"}}), 0);
  EXPECT_EQ(get("friendly_name"), "") << "lower case does not rename";
  // This request has no name: "Den" is kept from the one before. The MAC matches lan_hwaddr
  // without its colons, but only in upper case.
  EXPECT_EQ(apply(kServiceDeviceInfo, action::SetVeltrixDeviceName, {{"MAC", "A0B1C2D3E4F5"}}), 0);
  EXPECT_EQ(get("friendly_name"), "Den");
  EXPECT_EQ(apply(kServiceDeviceInfo, action::SetDeviceInfoByMAC, {{"MAC", "A0B1C2"}, {"DeviceType", "3"}}), 402)
      << "the completion does not turn a refusal into success";
  EXPECT_EQ(apply(kServiceDeviceInfo, action::SetDeviceInfoByMAC, {{"DeviceModel", "X1"}}), 0);
}

// NewPortMappingAdd is the last argument of both actions and selects the operation, 1 to add and 0
// to delete; the entry count goes from 1 back to 0.
TEST_F(DeviceEngine, PortMappingAndDeviceNameThroughTheEngine) {
  EXPECT_EQ(apply(kServiceWANIPConnection, action::AddPortMapping,
                  {{"NewProtocol", "TCP"}, {"NewExternalPort", "8080"}, {"NewInternalPort", "80"},
                   {"NewInternalClient", "192.168.1.10"}, {"NewPortMappingDescription", "cam"},
                   {"NewPortMappingAdd", "1"}}),
            0);
  EXPECT_EQ(get("upnp_portmap_entry"), "1");
  EXPECT_EQ(apply(kServiceWANIPConnection, action::DeletePortMapping,
                  {{"NewProtocol", "TCP"}, {"NewExternalPort", "8080"}, {"NewPortMappingAdd", "0"}}),
            0);
  EXPECT_EQ(get("upnp_portmap_entry"), "0");

  const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  EXPECT_EQ(apply(kServiceDeviceInfo, action::SetDeviceNameIconByMAC,
                  {{"NewDeviceNameIconMAC", "001122334455"}, {"NewDeviceCustomName", "Printer"},
                   {"NewDeviceIconChoice", "4"}}),
            0);
  char name[kDevNameSize];
  // The custom name is kept with the access-control list, so the list has to be loaded before the
  // name can be looked up.
  load_ac_mac_list(0);
  get_mac_devName(mac, name, sizeof name);
  EXPECT_STREQ(name, "Printer");
}

}  // namespace
