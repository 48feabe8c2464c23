// The simulated router's routing table, wandetect, rm and the platform
// calls that record themselves in the event log.
#include <gtest/gtest.h>

#include <filesystem>

#include "access_ctl_apply.h"
#include "platform.h"
#include "route_ctl.h"
#include "router_fixture.h"
#include "wan_ctl.h"
#include "wireless_ctl.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a new router root in which the applet names lead to the one simtool program. The
// tests then drive it by direct platform calls and by shell commands, and compare what both leave
// in the router's files and event log.
class SimPrograms : public ::testing::Test {
 protected:
  SimPrograms() {
    for (const char* applet : {"route", "rm", "wandetect", "killall"})
      r_.link_program(applet, build_dir() + "/sim/simtool");
  }
  TempRouter r_;
};

TEST_F(SimPrograms, RouteCallsAndTheRouteProgramShareOneTable) {
  EXPECT_EQ(route_add("br0", 3, "10.1.0.0", "192.168.1.2", "255.255.0.0"), 0);
  EXPECT_EQ(route_add("br0", 3, "10.1.0.0", "192.168.1.2", "255.255.0.0"), -1) << "exists already";
  // Three address parts are refused; nothing is filled in for the fourth.
  EXPECT_EQ(route_add("br0", 3, "10.1.0", "192.168.1.2", "255.255.0.0"), -1);
  // The shell's /tmp/table is the router's own, which is why read_file finds it under the same
  // path.
  platform_system("route -n > /tmp/table");
  std::string table = r_.read_file("/tmp/table");
  // rfind with position 0 can match only at the very start, so this is a "begins with" test.
  EXPECT_EQ(table.rfind("Kernel IP routing table\nDestination     Gateway         Genmask", 0), 0u) << table;
  EXPECT_NE(table.find("10.1.0.0        192.168.1.2     255.255.0.0     UG    3"), std::string::npos) << table;
  // The route was added by the function and is deleted by the program, which works only if both
  // use the same table.
  EXPECT_EQ(platform_system("route del -net 10.1.0.0 netmask 255.255.0.0"), 0);
  EXPECT_EQ(r_.read_file("/sim/routes"), "");
  EXPECT_EQ(route_del("br0", 3, "10.1.0.0", "192.168.1.2", "255.255.0.0"), -1) << "gone";
  std::string ev = r_.events();
  // The log holds the arguments and the result, for calls that fail as well as for those that
  // succeed.
  EXPECT_NE(ev.find("call route_add br0 3 10.1.0.0 192.168.1.2 255.255.0.0 -> 0"), std::string::npos) << ev;
  EXPECT_NE(ev.find("call route_del br0 3 10.1.0.0 192.168.1.2 255.255.0.0 -> -1"), std::string::npos) << ev;
}

TEST_F(SimPrograms, RmRemovesOnlyFilesUnderTheRouterRoot) {
  r_.write_file("/tmp/a", "x");
  r_.write_file("/keep", "x");
  EXPECT_EQ(platform_system("rm /tmp/a 2> /dev/null"), 0);
  EXPECT_FALSE(fs::exists(r_.path("/tmp/a")));
  // Writable arrays, because _eval takes its arguments as char* and not const char*.
  char rm[] = "rm", up[] = "/tmp/../keep", rel[] = "keep";
  // Two ways to name /keep: by climbing out of /tmp with "..", and by a relative name. Neither may
  // remove it.
  char* const escape[] = {rm, up, rel, nullptr};
  EXPECT_NE(_eval(escape, nullptr, 5, nullptr), 0);
  EXPECT_TRUE(fs::exists(r_.path("/keep")));
}

TEST_F(SimPrograms, WandetectWritesTheChosenResult) {
  char wandetect[] = "wandetect";
  char* const argv[] = {wandetect, nullptr};
  // There is no setting yet, so this shows the default result.
  EXPECT_EQ(_eval(argv, nullptr, 5, nullptr), 0);
  EXPECT_EQ(r_.read_file("/tmp/wandetect.result"), "dhcp\n");
  r_.write_file("/sim/settings", "wandetect_result=pppoe|02:00:00:00:00:99\n");
  EXPECT_EQ(_eval(argv, nullptr, 5, nullptr), 0);
  EXPECT_EQ(r_.read_file("/tmp/wandetect.result"), "pppoe|02:00:00:00:00:99\n");
  // The earlier result has to go first, or its file would still be there and hide that "pending"
  // writes none.
  fs::remove(r_.path("/tmp/wandetect.result"));
  r_.write_file("/sim/settings", "wandetect_result=pending\n");
  EXPECT_EQ(_eval(argv, nullptr, 5, nullptr), 0);
  EXPECT_FALSE(fs::exists(r_.path("/tmp/wandetect.result")));
}

TEST_F(SimPrograms, PlatformCallsAreRecordedInOrder) {
  reconfig_wlan(1);
  device_set_access_control_mode(1);
  device_access_control();
  // -1 is logged as the word "closed" and not as a number.
  dnsRedirect_configAccessCtrl(-1);
  qxLanIpWorkaround("192.168.1.1");
  wait_for_ppp_to_terminate();
  qxDisableLanEthernetPort();
  // The whole log is compared, so an extra, missing or reordered call fails the test.
  EXPECT_EQ(r_.events(),
            "call reconfig_wlan 1\ncall device_set_access_control_mode 1\n"
            "call device_access_control\ncall dnsRedirect_configAccessCtrl closed\n"
            "call qxLanIpWorkaround 192.168.1.1\ncall wait_for_ppp_to_terminate\ncall qxDisableLanEthernetPort\n");
  char state[kLinkStateSize];
  r_.write_file("/sim/settings", "wan_link=0\n");
  get_eth_link_status("eth0", state);
  EXPECT_STREQ(state, "Down");
  r_.write_file("/sim/settings", "wan_link=1\nsec_wan=100.64.0.0/255.255.0.0\n");
  get_eth_link_status("eth0", state);
  EXPECT_EQ(std::string(state).find("Down"), std::string::npos);
  EXPECT_EQ(isSecWanSubnet("100.64.3.4"), 1);
  EXPECT_EQ(isSecWanSubnet("100.65.3.4"), 0);
}

TEST_F(SimPrograms, KillallKnowsSigwinch) {
  EXPECT_EQ(platform_system("killall -SIGWINCH httpd 2> /dev/null"), 1) << "no such process, but a known signal";
  // SIGWINCH is signal 28 on Linux. The entry shows the name was understood, and the 0 that no
  // process was signalled.
  EXPECT_NE(r_.events().find("killall 28 httpd -> 0"), std::string::npos) << r_.events();
}

TEST_F(SimPrograms, CopyAndModulesStayInTheRouter) {
  // Linked in addition to the applets of the fixture's constructor, as only this test needs them.
  for (const char* applet : {"cp", "insmod", "rmmod"}) r_.link_program(applet, build_dir() + "/sim/simtool");
  r_.write_file("/tmp/a", "text\n");
  EXPECT_EQ(platform_system("cp /tmp/a /tmp/b"), 0);
  EXPECT_EQ(r_.read_file("/tmp/b"), "text\n");
  // The ".." path climbs above the router's root and must fail. So must a missing source, and
  // neither may leave an empty /tmp/c behind.
  EXPECT_NE(platform_system("cp /tmp/../../a /tmp/c 2> /dev/null"), 0);
  EXPECT_NE(platform_system("cp /tmp/missing /tmp/c 2> /dev/null"), 0);
  EXPECT_FALSE(fs::exists(r_.path("/tmp/c")));

  // A module is known by its file name without folder and ".ko", so this one is listed as
  // "opendns".
  EXPECT_EQ(platform_system("insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/opendns.ko"), 0);
  EXPECT_EQ(platform_system("/sbin/insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/AccessCntl.ko"), 0);
  // The path differs from the first insmod but the name is the same, and the name decides.
  EXPECT_NE(platform_system("insmod opendns.ko 2> /dev/null"), 0) << "loaded already";
  EXPECT_EQ(r_.read_file("/sim/modules"), "opendns\nAccessCntl\n");
  EXPECT_EQ(platform_system("rmmod opendns"), 0);
  EXPECT_NE(platform_system("rmmod opendns 2> /dev/null"), 0) << "not loaded";
  EXPECT_EQ(r_.read_file("/sim/modules"), "AccessCntl\n");
}

}  // namespace
