// Device setters: device information, the router's name and the
// factory-reset guard.
#include <gtest/gtest.h>

#include <string>

#include "device_setters.h"
#include "password_digest.h"
#include "setters_test_support.h"

namespace {

using namespace setters_test;

// The setters are called directly here, so the fixture opens the request itself. Names, passwords
// and serial numbers can wait across requests, which is why they are reset on both sides of a
// test.
class DeviceSetters : public SetterRouter {
 protected:
  DeviceSetters() {
    sa_resetDeviceSetterState();
    device_setters::begin_request();
  }
  ~DeviceSetters() override { sa_resetDeviceSetterState(); }

};

// Dashes are accepted here, unlike in the access-control setters. The refused values have ten
// digits instead of twelve, and a "g" as the last digit.
TEST_F(DeviceSetters, DeviceInformationMac) {
  struct Case {
    const char* value;
    int result;
  };
  for (auto [value, result] : {Case{"a0b1c2d3e4f5", 0}, Case{"A0-B1-C2-D3-E4-F5", 0}, Case{"a0b1c2d3e4", 402},
                               Case{"a0b1c2d3e4fg", 402}})
    EXPECT_EQ(sa_setDeviceInfoMAC(value), result) << value;
}

// The setter takes a MAC in either case, but the rename needs the upper-case form of lan_hwaddr.
// "Attic" therefore waits after the first request and is used by the second, which gives only a
// MAC.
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

// The serial number is given in lower case and still matches the board's.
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

// begin_request must keep a half that is waiting, or the second request could never complete the
// pair.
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

// Without a serial number on the board only the length counts: 12 characters give 2, 13 are
// accepted.
TEST_F(FactoryReset, BoardWithoutSerialNumberTakesAnyThirteenCharacters) {
  router_.write_file("/sim/settings", "");
  EXPECT_EQ(request("Adm1nPass", "ABCDEFGHIJKL"), 2);
  EXPECT_EQ(request("Adm1nPass", "ABCDEFGHIJKLM"), 0);
  EXPECT_TRUE(reset());
}

}  // namespace
