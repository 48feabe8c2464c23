// Static routes through AddStaticRoute and DelStaticRoute, with the
// simulated router's routing table.
#include <gtest/gtest.h>

#include <filesystem>

#include "setters_test_support.h"
#include "static_route.h"
#include "vocabulary.h"

namespace {

using namespace setters_test;
// Sends route changes through the DeviceConfig service and checks three places that must agree:
// the static_route key, the simulated kernel table and the event log. The key holds records
// separated by spaces, each with network, mask, gateway, metric, active, private and name joined
// by colons. add() and del() build the requests, and NewStaticRouteAdd tells the two apart with 1
// and 0. Events also prove the order of steps, such as a removal before an install, which the
// final table cannot show.
constexpr int kConfig = kServiceDeviceConfig;

class StaticRoutes : public SetterRouter {
 protected:
  StaticRoutes() {
    link_sim_programs();
    // Empties the key, so that stored strings can be compared in full and indexes start at 0.
    zeloNvramConfig_set("static_route", "");
  }
  // The defaults describe a public, active route with metric 2, the lowest that is accepted, so a
  // test names just what it is about.
  int add(const char* name, const char* dest, const char* mask, const char* gw, const char* metric = "2",
          const char* active = "1", const char* is_private = "0") {
    return apply(kConfig, action::AddStaticRoute,
                 {{"NewRouteName", name},
                  {"NewRoutePrivate", is_private},
                  {"NewRouteActive", active},
                  {"NewRouteDestinationIP", dest},
                  {"NewRouteIPSubnetMask", mask},
                  {"NewRouteGatewayIP", gw},
                  {"NewRouteMetric", metric},
                  {"NewStaticRouteAdd", "1"}});
  }
  int del(const char* index) {
    return apply(kConfig, action::DelStaticRoute, {{"NewStaticRouteIndex", index}, {"NewStaticRouteAdd", "0"}});
  }
  std::string kernel() const { return router_.read_file("/sim/routes"); }
};

TEST_F(StaticRoutes, AddStoresTheNetworkAndInstallsTheRoute) {
  EXPECT_EQ(add("office", "192.168.5.77", "255.255.255.0", "192.168.1.254", "3"), 0);
  EXPECT_EQ(get("static_route"), "192.168.5.0:255.255.255.0:192.168.1.254:3:1:0:office");
  // The gateway lies in the LAN, so the route goes out through br0.
  EXPECT_NE(kernel().find("192.168.5.0 192.168.1.254 255.255.255.0 UG 3 br0"), std::string::npos) << kernel();
  EXPECT_NE(events().find("nvram commit"), std::string::npos);
  HandlerArgs args{};
  char value[kValueBufferSize];
  get_static_route_tbl(0, args, value);
  EXPECT_STREQ(value, "192.168.5.0:255.255.255.0:192.168.1.254:3:1:0:office");
}

TEST_F(StaticRoutes, HexMaskAndSecondRoute) {
  // A mask in hex is accepted and stored in dotted form, 0xffffff00 as 255.255.255.0.
  EXPECT_EQ(add("a", "10.1.0.0", "0xffffff00", "192.168.1.2"), 0);
  EXPECT_EQ(add("b", "10.2.0.0", "255.255.0.0", "192.168.1.3", "15", "1", "1"), 0);
  EXPECT_EQ(get("static_route"),
            "10.1.0.0:255.255.255.0:192.168.1.2:2:1:0:a 10.2.0.0:255.255.0.0:192.168.1.3:15:1:1:b");
}

TEST_F(StaticRoutes, RefusalsChangeNothing) {
  ASSERT_EQ(add("a", "10.1.0.0", "255.255.0.0", "192.168.1.2"), 0);
  // Taken before the refusals, since a refused route must leave both the key and the kernel table
  // exactly as they were.
  const std::string stored = get("static_route");
  const std::string table = kernel();
  struct Case {
    const char* name;
    const char* dest;
    const char* mask;
    const char* gw;
    const char* metric;
    const char* active;
    int result;
  };
  const Case cases[] = {
      {"dup", "10.1.9.9", "255.255.0.0", "192.168.1.9", "2", "1", 402},   // same network and mask
      {"a", "10.3.0.0", "255.255.0.0", "192.168.1.9", "2", "1", 402},     // same name
      {"m1", "10.4.0.0", "255.255.0.0", "192.168.1.9", "1", "1", 402},    // metric below 2
      {"m16", "10.4.0.0", "255.255.0.0", "192.168.1.9", "16", "1", 402},  // metric above 15
      {"bad", "10.4.0", "255.255.0.0", "192.168.1.9", "2", "1", 402},     // destination
      {"bad", "10.4.0.0", "255.0.255.0", "192.168.1.9", "2", "1", 402},   // mask
      {"bad", "10.4.0.0", "255.255.0.0", "0.0.0.0", "2", "1", 402},       // gateway
      {"bad", "10.4.0.0", "255.255.0.0", "192.168.1.9", "2", "2", 402},   // active above 1
      {"two words", "10.5.0.0", "255.255.0.0", "192.168.1.9", "2", "1", 402},
      {"a:b", "10.5.0.0", "255.255.0.0", "192.168.1.9", "2", "1", 402},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(add(c.name, c.dest, c.mask, c.gw, c.metric, c.active), c.result) << c.name << " " << c.dest;
    EXPECT_EQ(get("static_route"), stored) << c.name;
    EXPECT_EQ(kernel(), table) << c.name;
  }
  EXPECT_EQ(apply(kConfig, action::AddStaticRoute, {{"NewRouteActive", "-"}, {"NewStaticRouteAdd", "1"}}), 402)
      << "incomplete route";
}

TEST_F(StaticRoutes, ThirtyThreeRoutesAreRefused) {
  std::string list;
  for (int i = 0; i < 32; ++i)
    list += (i ? " " : "") + std::string("10.") + std::to_string(i) + ".0.0:255.255.0.0:192.168.1.2:2:1:0:r" +
            std::to_string(i);
  zeloNvramConfig_set("static_route", list.c_str());
  EXPECT_EQ(add("extra", "10.200.0.0", "255.255.0.0", "192.168.1.2"), 402);
  EXPECT_EQ(get("static_route"), list);
}

TEST_F(StaticRoutes, InactiveRouteIsStoredButNotLeftInTheKernel) {
  EXPECT_EQ(add("off", "172.16.0.0", "255.240.0.0", "192.168.1.5", "4", "0"), 0);
  EXPECT_EQ(get("static_route"), "172.16.0.0:255.240.0.0:192.168.1.5:4:0:0:off");
  EXPECT_EQ(kernel().find("172.16.0.0"), std::string::npos);
  std::string ev = events();
  // An inactive route is installed and then taken out again, so the add must come before the
  // delete in the log.
  EXPECT_LT(ev.find("call route_add br0 4 172.16.0.0"), ev.find("call route_del br0 4 172.16.0.0"));
}

TEST_F(StaticRoutes, ClashingKernelRouteIsRemovedFirst) {
  // The kernel already has this network with metric 9. It has to go before the new route with
  // metric 2 is added, and the loopback route must survive.
  router_.write_file("/sim/routes",
                     "127.0.0.0 0.0.0.0 255.0.0.0 U 0 lo\n192.168.5.0 192.168.1.254 255.255.255.0 UG 9 br0\n");
  EXPECT_EQ(add("office", "192.168.5.1", "255.255.255.0", "192.168.1.254"), 0);
  std::string ev = events();
  std::size_t del = ev.find("exec route del -net 192.168.5.0 netmask 255.255.255.0");
  ASSERT_NE(del, std::string::npos) << ev;
  EXPECT_LT(del, ev.find("call route_add br0 2 192.168.5.0 192.168.1.254 255.255.255.0 -> 0"));
  EXPECT_NE(kernel().find("192.168.5.0 192.168.1.254 255.255.255.0 UG 2 br0"), std::string::npos) << kernel();
  EXPECT_NE(kernel().find("127.0.0.0"), std::string::npos);
  // The file used along the way may not be left behind.
  EXPECT_FALSE(std::filesystem::exists(router_.path("/tmp/formerRouteTbl")));
}

TEST_F(StaticRoutes, InterfaceChoice) {
  // With pppoe a gateway outside the LAN is reached through ppp0.
  zeloNvramConfig_set("wan_proto", "pppoe");
  EXPECT_EQ(add("viappp", "10.8.0.0", "255.255.0.0", "100.64.0.1"), 0);
  router_.write_file("/sim/settings", "sec_wan=100.64.0.0/255.255.0.0\n");
  EXPECT_EQ(add("viasec", "10.9.0.0", "255.255.0.0", "100.64.0.1"), 0);
  zeloNvramConfig_set("wan_proto", "dhcp");
  EXPECT_EQ(add("viawan", "10.10.0.0", "255.255.0.0", "100.65.0.1"), 0);
  std::string ev = events();
  EXPECT_NE(ev.find("call route_add ppp0 2 10.8.0.0"), std::string::npos);
  EXPECT_NE(ev.find("call route_add eth0 2 10.9.0.0"), std::string::npos);
  EXPECT_NE(ev.find("call route_add eth0 2 10.10.0.0"), std::string::npos);
}

TEST_F(StaticRoutes, DeleteByZeroBasedIndex) {
  ASSERT_EQ(add("a", "10.1.0.0", "255.255.0.0", "192.168.1.2"), 0);
  ASSERT_EQ(add("b", "10.2.0.0", "255.255.0.0", "192.168.1.3"), 0);
  // Two routes have the indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_EQ(del("2"), 402) << "beyond the last";
  EXPECT_EQ(del("0"), 0);
  // The record that stays keeps a space behind it, and the comparison includes it.
  EXPECT_EQ(get("static_route"), "10.2.0.0:255.255.0.0:192.168.1.3:2:1:0:b ");
  EXPECT_EQ(kernel().find("10.1.0.0"), std::string::npos);
  EXPECT_NE(kernel().find("10.2.0.0"), std::string::npos);
  EXPECT_EQ(del("-1"), 402);
  // A missing index gives 501, while an index out of range gives 402.
  EXPECT_EQ(apply(kConfig, action::DelStaticRoute, {{"NewStaticRouteAdd", "0"}}), 501) << "no index";
  EXPECT_EQ(get("static_route"), "10.2.0.0:255.255.0.0:192.168.1.3:2:1:0:b ");
  EXPECT_EQ(del("0"), 0);
  EXPECT_EQ(del("0"), 402) << "nothing left";
}

TEST_F(StaticRoutes, RipRestartsAfterEveryChange) {
  zeloNvramConfig_set("rip_enable", "1");
  ASSERT_EQ(add("a", "10.1.0.0", "255.255.0.0", "192.168.1.2"), 0);
  ASSERT_EQ(del("0"), 0);
  std::string ev = events();
  // The position of the first stop serves twice: the start must come after it, and a search from
  // one character further on must find the stop that belongs to the delete.
  std::size_t first_stop = ev.find("system /sbin/zelo_service stop_ripd");
  ASSERT_NE(first_stop, std::string::npos);
  EXPECT_LT(first_stop, ev.find("system /sbin/zelo_service start_ripd"));
  EXPECT_NE(ev.find("stop_ripd", first_stop + 1), std::string::npos) << "again after the delete";
}

TEST_F(StaticRoutes, MoreThan32ArgumentsGive714) {
  // Appends directly, without a request, to get one argument past the limit of 32.
  for (int i = 0; i < 33; ++i) sa_staticRouteAppend("NewRouteName", "x");
  EXPECT_EQ(sa_addStaticRoute(staticRouteCount, 1), 714);
  // The count is back at 0 even after the refusal, so the next request does not inherit these
  // arguments.
  EXPECT_EQ(staticRouteCount, 0);
}

}  // namespace
