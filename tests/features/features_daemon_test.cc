// The feature services of the running plind over TCP, as the companion app
// uses them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "api_request.h"
#include "common/eventlog.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

using namespace api_test;

// Starts the real plind on a temporary router and talks to it by SOAP requests over TCP, with a
// session cookie obtained through login(). Starting conditions are set in nvram and in files that
// the daemon shares with the test, and outcomes are checked both in the replies and in those
// files. Clients connect from different loopback addresses, so the daemon can tell them apart as
// devices. The daemon object is local to a test body and therefore ends before the fixture and its
// router do.
std::string element(const std::string& reply, const std::string& name) {
  auto at = reply.find("<" + name + ">");
  // Keeps an absent element apart from an empty one, which yields an empty string.
  if (at == std::string::npos) return "<missing>";
  // Skips the name and its two angle brackets. If the closing tag is absent, find gives npos and
  // substr runs to the end of the reply.
  at += name.size() + 2;
  return reply.substr(at, reply.find("</" + name + ">", at) - at);
}

class FeaturesDaemon : public ::testing::Test {
 protected:
  FeaturesDaemon() {
    std::filesystem::copy_file(source_dir() + "/common/nvram_defaults.txt", r_.path("/etc/nvram.default"));
    for (const char* p : {"arp", "killall", "cp", "rm", "insmod", "rmmod", "nslookup", "ookla", "speedtest",
                          "tfmeter", "uptime"})
      r_.link_program(p, build_dir() + "/sim/simtool");
    r_.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n127.0.0.3 02:00:00:00:00:03\n"
                                  "127.0.0.30 02:00:00:00:00:30\n");
  }
  // Runs before r_ is destroyed, while the killall link is still in place.
  ~FeaturesDaemon() override { platform_system("killall ookla tfmeter"); }
  // Sends one request on an open connection and reads its reply. A failed send is recorded without
  // ending the test, and the read is still attempted.
  std::string ask(TcpClient& app, const char* service, const char* action, const std::string& args = "",
                  const std::string& headers = "") {
    EXPECT_TRUE(app.send_all(soap_request(service, action, args, headers)));
    return read_soap_reply(app);
  }
  // Yields the session id that later requests carry in their cookie. Callers assert that it is not
  // empty, because without it the following checks would fail for the wrong reason.
  std::string login(TcpClient& app) {
    return session_of(ask(app, "DeviceConfig", "SOAPLogin", login_args("admin", "password")));
  }
  static std::string key(const char* name) { return zeloNvramConfig_get(name); }
  TempRouter r_;
};

TEST_F(FeaturesDaemon, ParentalControlAndAuthenticatedClients) {
  zeloNvramConfig_set("wan_dns_sel", "1");
  zeloNvramConfig_set("wan_dns1", "9.9.9.9 1.1.1.1");
  PlindProcess plind(r_);
  TcpClient app(plind.port(), "127.0.0.2");
  std::string id = login(app);
  ASSERT_FALSE(id.empty());

  std::string reply = ask(app, "ParentalControl", "EnableParentalControl", "<NewEnable>1</NewEnable>", cookie(id));
  EXPECT_EQ(response_code(reply), "000") << reply;
  // Switching on moves the manual servers to the _old key and puts the filtering ones in their
  // place; resolv.conf then has one nameserver line per address.
  EXPECT_EQ(key("wan_dns1"), "208.67.222.222 208.67.220.220");
  EXPECT_EQ(key("wan_dns1_old"), "9.9.9.9 1.1.1.1");
  EXPECT_EQ(r_.read_file("/tmp/opendns.flag"), "1");
  EXPECT_EQ(r_.read_file("/tmp/resolv.conf"), "nameserver 208.67.222.222\nnameserver 208.67.220.220\n");
  EXPECT_EQ(r_.read_file("/sim/modules"), "opendns\n");
  EXPECT_NE(r_.events().find("exec killall -1 dnsmasq"), std::string::npos) << r_.events();
  EXPECT_EQ(element(ask(app, "ParentalControl", "GetEnableStatus", "", cookie(id)), "ParentalControl"), "1");

  reply = ask(app, "ParentalControl", "SetDNSMasqDeviceID",
              "<NewMACAddress>02000000000A</NewMACAddress><NewDeviceID>0123456789abcdef</NewDeviceID>", cookie(id));
  EXPECT_EQ(response_code(reply), "000") << reply;
  reply = ask(app, "ParentalControl", "GetAllMACAddresses", "", cookie(id));
  // The address was sent with a capital A and comes back in lower case, closed by a bar.
  EXPECT_EQ(element(reply, "AllMACAddresses"), "02000000000a|");

  // A LAN client with no session proves the admin credentials and is
  // admitted from then on; its neighbour 127.0.0.30 is not.
  TcpClient phone(plind.port(), "127.0.0.3");
  EXPECT_EQ(response_code(ask(phone, "DeviceInfo", "GetInfo")), "401");
  reply = ask(phone, "ParentalControl", "Authenticate",
              "<NewUsername>admin</NewUsername><NewPassword>password</NewPassword>");
  EXPECT_EQ(response_code(reply), "000") << reply;
  // rfind with position 0 matches at the start of the file alone, and the space after the address
  // shows that the field ends there.
  EXPECT_EQ(r_.read_file("/tmp/opendns_auth.tbl").rfind("02:00:00:00:00:03 ", 0), 0u);
  EXPECT_EQ(response_code(ask(phone, "DeviceInfo", "GetInfo")), "000");
  TcpClient neighbour(plind.port(), "127.0.0.30");
  EXPECT_EQ(response_code(ask(neighbour, "DeviceInfo", "GetInfo")), "401");
}

TEST_F(FeaturesDaemon, SpeedTestRunsAndReports) {
  zeloNvramConfig_set("speedtest_host", "speedtest.example");
  r_.write_file("/sim/hosts", "127.0.0.9 speedtest.example\n");
  r_.write_file("/sim/settings", "speedtest_uplink=2500000\nspeedtest_downlink=12500000\nspeedtest_ping=11\n");
  PlindProcess plind(r_);
  TcpClient app(plind.port(), "127.0.0.2");
  std::string id = login(app);
  ASSERT_FALSE(id.empty());
  std::string reply = ask(app, "AdvancedQoS", "SetOOKLASpeedTestStart", "<Action>1</Action>", cookie(id));
  EXPECT_EQ(response_code(reply), "000") << reply;
  EXPECT_EQ(element(reply, "NewErrorCode"), "1") << reply;

  std::string result;
  // Sleeps for 20 s at most, 200 times 100 ms. Code 0 alone does not end the loop, since a test
  // that left no results reports it too, with a rate of 0.00.
  for (int i = 0; i < 200; ++i) {
    TcpClient poll(plind.port(), "127.0.0.2");  // a connection carries at most 12 requests
    result = ask(poll, "AdvancedQoS", "GetOOKLASpeedTestResult", "", cookie(id));
    if (response_code(result) == "0" && element(result, "NewOOKLADownlinkBandwidth") != "0.00") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The response code of this action is the speed test's own code, hence "0" and not "000".
  EXPECT_EQ(response_code(result), "0") << result;
  // 2500000 * 8 / 1000000 = 20.00, and 12500000 gives 100.00.
  EXPECT_EQ(element(result, "NewOOKLAUplinkBandwidth"), "20.00") << result;
  EXPECT_EQ(element(result, "NewOOKLADownlinkBandwidth"), "100.00") << result;
  EXPECT_EQ(element(result, "AveragePing"), "11") << result;

  TcpClient again(plind.port(), "127.0.0.2");
  reply = ask(again, "DeviceInfo", "GetSupportFeatureListXML", "", cookie(id));
  EXPECT_NE(reply.find("<newFeatureList><features>\r\n<OpenDNSParentalControl>1.0</OpenDNSParentalControl>"),
            std::string::npos)
      << reply;
  // This action name is the beginning of the one before it, yet each must get its own answer: XML
  // there, a plain 1 here.
  reply = ask(again, "DeviceInfo", "GetSupportFeatureList", "", cookie(id));
  EXPECT_EQ(element(reply, "newFeatureList"), "1");
}

TEST_F(FeaturesDaemon, SystemLogTrafficAndSystemFigures) {
  zeloNvramConfig_set("wan_proto", "pppoe");
  r_.write_file("/sim/settings", "load_average=0.05 0.20 0.42\n");
  r_.write_file("/proc/meminfo", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 200 kB\n"
                                 "SwapCached: 0 kB\n");
  // The two header lines come before the interface. The ninth figure is bytes sent, 1048576, which
  // the statistics show as 1.00.
  r_.write_file("/proc/net/dev", "Inter-| head\n face | head\n  eth0: 2048 1 0 0 0 0 0 0 1048576 2 0 0 0 0 0 0\n");
  PlindProcess plind(r_);
  for (const char* text : {"[Admin login] from 127.0.0.2,", "[Internet connected] IP address: 10.0.0.2,",
                           "[DHCP IP: 192.168.1.9] to MAC address 02:00:00:00:00:09,"})
    ASSERT_EQ(orlinWriteLog(text, 143, 1), 0);
  ASSERT_EQ(platform_system("tfmeter run"), 0);

  TcpClient app(plind.port(), "127.0.0.2");
  std::string id = login(app);
  ASSERT_FALSE(id.empty());
  std::string log = element(ask(app, "DeviceInfo", "GetSystemLogs", "", cookie(id)), "NewLogDetails");
  int lines = 0;
  for (char c : log) lines += c == '\n';
  // Three entries were written and three come back, so the login just made adds none. The first
  // one written also comes first.
  EXPECT_EQ(lines, 3) << log;
  EXPECT_EQ(log.rfind("[Admin login] from 127.0.0.2, ", 0), 0u) << log;

  std::string info = ask(app, "DeviceInfo", "GetSystemInfo", "", cookie(id));
  EXPECT_EQ(element(info, "NewCPUUtilization"), "42") << info;
  EXPECT_EQ(element(info, "NewMemoryUtilization"), "30") << info;
  EXPECT_EQ(element(info, "NewPhysicalMemory"), "256") << info;
  EXPECT_EQ(element(info, "NewPhysicalFlash"), "128") << info;
  EXPECT_EQ(element(info, "NewAvailableFlash"), "128.00") << info;

  std::string stats = ask(app, "DeviceConfig", "GetTrafficMeterStatistics", "", cookie(id));
  EXPECT_EQ(element(stats, "NewTodayUpload"), "1.00") << stats;
  // The week shows its total and the mean per day: 1.00 / 7 = 0.14.
  EXPECT_EQ(element(stats, "NewWeekUpload"), "1.00/0.14") << stats;
  EXPECT_EQ(element(stats, "NewYesterdayDownload"), "0.00") << stats;
}

}  // namespace
