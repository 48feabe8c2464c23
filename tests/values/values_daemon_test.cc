// The running plind answers reads with the router's values.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "api_request.h"
#include "nvram.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

using namespace api_test;

// Cuts at the first blank line, the one that ends the HTTP header, so a later blank line would
// stay in the body. The 4 skips the CRLF CRLF itself. A reply without one gives an empty string,
// which fails the whole-body comparison instead of throwing.
std::string body_of(const std::string& reply) {
  auto at = reply.find("\r\n\r\n");
  return at == std::string::npos ? "" : reply.substr(at + 4);
}

// The constructor prepares the router's files but starts no daemon. Each test first adds its own
// keys and tables and then builds a PlindProcess on r_, so the daemon finds them in place from its
// first read.
class ValuesDaemon : public ::testing::Test {
 protected:
  ValuesDaemon() {
    // This overload throws if the source is missing or the target exists, so a broken setup stops
    // the test here.
    std::filesystem::copy_file(source_dir() + "/common/nvram_defaults.txt", r_.path("/etc/nvram.default"));
    r_.link_program("arp", build_dir() + "/sim/simtool");
    // The address is the one the tests hand to TcpClient. Change both together.
    r_.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n");
  }
  // Returns the whole reply, header included; body_of strips it where needed. The check is an
  // EXPECT because ASSERT needs a function returning void, so after a failed send the read is
  // still tried.
  std::string ask(TcpClient& app, const char* service, const char* action, const std::string& id) {
    EXPECT_TRUE(app.send_all(soap_request(service, action, "", cookie(id))));
    return read_soap_reply(app);
  }
  // Outlives each PlindProcess a test creates, so a second daemon can find the files the first one
  // left.
  TempRouter r_;
};

TEST_F(ValuesDaemon, WlanInfoAndAttachedDevicesWholeReplies) {
  // Quotes, ampersand and angle brackets must each appear escaped exactly once in the reply.
  zeloNvramConfig_set("wla_ssid", "Home \"Net\" & <Co>");
  zeloNvramConfig_set("wla_region", "11");
  zeloNvramConfig_set("wla_channel", "6");
  zeloNvramConfig_set("wla_mode", "145Mbps");
  zeloNvramConfig_set("wla_secu_type", "WPA-AUTO-PSK");
  zeloNvramConfig_set("wla_temp_broadcast", "ssid_24G_bc");
  zeloNvramConfig_set("lan_hwaddr", "02:1a:2b:3c:4d:01");
  r_.write_file("/sim/bdg_dev.tbl",
                "192.168.1.10 00:11:22:33:44:0A 0 desktop\n"
                "192.168.1.2 00:11:22:33:44:02 1\n"
                "- 00:11:22:33:44:0C 0\n"
                "10.0.0.9 00:11:22:33:44:09 0\n");
  // Joined to the table above by MAC: 72 and 2.4G end up in that device's entry, while wired ones
  // show an empty band and 100.
  r_.write_file("/sim/sta_dev.tbl", "00:11:22:33:44:02 72 2.4G\n");
  PlindProcess plind(r_);
  TcpClient app(plind.port(), "127.0.0.2");
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password"))));
  std::string id = session_of(read_soap_reply(app));
  ASSERT_FALSE(id.empty());

  std::string info = ask(app, "WLANConfiguration", "GetInfo", id);
  EXPECT_EQ(body_of(info),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<soap-env:Envelope\r\n"
            "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
            "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
            "        >\r\n"
            "<soap-env:Body>\r\n"
            "    <m:GetInfoResponse\r\n"
            "        xmlns:m=\"urn:VELTRIX-ROUTER:service:WLANConfiguration:1\">\r\n"
            "        <NewEnable>1</NewEnable>\r\n"
            "        <NewSSIDBroadcast>1</NewSSIDBroadcast>\r\n"
            "        <NewStatus>Up</NewStatus>\r\n"
            "        <NewSSID>Home &quot;Net&quot; &amp; &lt;Co&gt;</NewSSID>\r\n"
            "        <NewRegion>United States</NewRegion>\r\n"
            "        <NewChannel>06</NewChannel>\r\n"
            "        <NewWirelessMode>289Mbps</NewWirelessMode>\r\n"
            "        <NewBasicEncryptionModes>WPA-PSK/WPA2-PSK</NewBasicEncryptionModes>\r\n"
            "        <NewWEPAuthType>Automatic</NewWEPAuthType>\r\n"
            "        <NewWPAEncryptionModes>WPA-PSK/WPA2-PSK</NewWPAEncryptionModes>\r\n"
            "        <NewWLANMACAddress>021A2B3C4D01</NewWLANMACAddress>\r\n"
            "    </m:GetInfoResponse>\r\n"
            "    <ResponseCode>000</ResponseCode>\r\n"
            "</soap-env:Body>\r\n"
            "</soap-env:Envelope>\r\n")
      << info;
  // With position 0, rfind tests only the start of the string, so this is a prefix check.
  EXPECT_EQ(info.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << info;

  std::string devices = ask(app, "DeviceInfo", "GetAttachDevice", id);
  EXPECT_EQ(body_of(devices),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<soap-env:Envelope\r\n"
            "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
            "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
            "        >\r\n"
            "<soap-env:Body>\r\n"
            "    <m:GetAttachDeviceResponse\r\n"
            "        xmlns:m=\"urn:VELTRIX-ROUTER:service:DeviceInfo:1\">\r\n"
            "        <NewAttachDevice>4@"
            "1;192.168.1.2;--;00:11:22:33:44:02;wireless;2.4G;72;Allow@"
            "2;192.168.1.10;desktop;00:11:22:33:44:0A;wired;;100;Allow@"
            "3;--;--;00:11:22:33:44:0C;wired;;100;Allow</NewAttachDevice>\r\n"
            "    </m:GetAttachDeviceResponse>\r\n"
            "    <ResponseCode>000</ResponseCode>\r\n"
            "</soap-env:Body>\r\n"
            "</soap-env:Envelope>\r\n")
      << devices;
}

TEST_F(ValuesDaemon, AccessListNamesSurviveARestartOfPlind) {
  r_.write_file("/sim/bdg_dev.tbl", "192.168.1.3 00:11:22:33:44:03 0\n");
  std::string record;
  // A zero-filled record of fixed size. Both replacements below keep its length at 88, and the
  // zeros after the name terminate it.
  record.assign(88, '\0');
  const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x03};
  // The explicit length matters: the first byte is zero, so as a C string the address would be
  // empty.
  record.replace(0, 6, reinterpret_cast<const char*>(mac), 6);
  record.replace(24, 5, "phone");
  r_.write_file("/tmp/udhcpd.leases", record);
  const std::string expected = "<NewAttachDevice>1@1;192.168.1.3;phone;00:11:22:33:44:03;wired;;100;Allow</NewAttachDevice>";
  {
    // The inner block ends the first daemon's lifetime before the second is built on the same
    // files.
    PlindProcess plind(r_);
    TcpClient app(plind.port(), "127.0.0.2");
    ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password"))));
    std::string id = session_of(read_soap_reply(app));
    std::string reply = ask(app, "DeviceInfo", "GetAttachDevice", id);
    EXPECT_NE(reply.find(expected), std::string::npos) << reply;
  }
  // The device table has no name for this address, so without the lease "phone" can come only from
  // what the first run stored.
  std::filesystem::remove(r_.path("/tmp/udhcpd.leases"));  // the lease is gone
  // Clears the first run's pid file before the second start; remove does not throw if the file is
  // already gone.
  std::filesystem::remove(r_.path("/var/run/plind.pid"));
  PlindProcess plind(r_);
  TcpClient app(plind.port(), "127.0.0.2");
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password"))));
  std::string id = session_of(read_soap_reply(app));
  std::string reply = ask(app, "DeviceInfo", "GetAttachDevice", id);
  EXPECT_NE(reply.find(expected), std::string::npos) << "the access list kept the name\n" << reply;
}

}  // namespace
