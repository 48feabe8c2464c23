#include "router_root.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RouterRoot, ResolvesAbsolutePathsUnderTheRoot) {
  setenv("ROUTER_ROOT", "/tmp/r1/", 1);
  EXPECT_STREQ(router::Path("/var/run/plind.pid").c_str(), "/tmp/r1/var/run/plind.pid");
  EXPECT_STREQ(router::Path("relative").c_str(), "relative");
  char small[8];
  EXPECT_FALSE(router::resolve("/var/run/plind.pid", small, sizeof small));
  EXPECT_STREQ(small, "");
  unsetenv("ROUTER_ROOT");
  EXPECT_FALSE(router::Path("/tmp/x").ok());
  EXPECT_FALSE(router::root_ready("test"));
  setenv("ROUTER_ROOT", "/", 1);
  EXPECT_FALSE(router::root_ready("test")) << "a simulated build must never act on the host root";
  unsetenv("ROUTER_ROOT");
}

TEST(RouterRoot, PortOverrideOnlyForTheNamedPort) {
  setenv("ROUTER_PORT_5000", "15000", 1);
  EXPECT_EQ(router::port(5000), 15000);
  EXPECT_EQ(router::port(80), 80);
  setenv("ROUTER_PORT_5000", "99999", 1);
  EXPECT_EQ(router::port(5000), 5000);
  unsetenv("ROUTER_PORT_5000");
}
