/*
 * Pins how paths and ports follow the environment: ROUTER_ROOT is put before absolute paths, and a
 * ROUTER_PORT_ variable replaces the port it names. The environment belongs to the whole process,
 * so the tests unset or restore what they change. The later tests alter the root in different
 * ways, because a remembered value must still match the variable at the next call.
 */
#include "router_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

TEST(RouterRoot, ResolvesAbsolutePathsUnderTheRoot) {
  setenv("ROUTER_ROOT", "/tmp/r1/", 1);
  EXPECT_STREQ(router::Path("/var/run/plind.pid").c_str(), "/tmp/r1/var/run/plind.pid");
  EXPECT_STREQ(router::Path("relative").c_str(), "relative");
  char small[8];
  // A path that does not fit gives an empty string, since a cut path could name another file.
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
  // 99999 is above the highest port, 65535, so the override is ignored.
  EXPECT_EQ(router::port(5000), 5000);
  unsetenv("ROUTER_PORT_5000");
}

// The root is remembered between calls; every way the variable can change
// in a running process is still seen at the next call.
TEST(RouterRoot, EveryChangeOfTheVariableIsSeen) {
  auto root_now = [] { return std::string(router::root()); };
  setenv("ROUTER_ROOT", "/tmp/a", 1);
  EXPECT_EQ(root_now(), "/tmp/a");
  EXPECT_EQ(root_now(), "/tmp/a");
  setenv("ROUTER_ROOT", "/tmp/b//", 1);
  EXPECT_EQ(root_now(), "/tmp/b");
  // Variables added and removed move the entries around it.
  setenv("ROUTER_ROOT_TEST_OTHER", "1", 1);
  EXPECT_EQ(root_now(), "/tmp/b");
  setenv("ROUTER_ROOT", "/tmp/c", 1);
  unsetenv("ROUTER_ROOT_TEST_OTHER");
  EXPECT_EQ(root_now(), "/tmp/c");
  unsetenv("ROUTER_ROOT");
  EXPECT_EQ(root_now(), "");
  setenv("ROUTER_ROOT", "/tmp/a", 1);
  EXPECT_EQ(root_now(), "/tmp/a") << "a value set before comes back";
  // An entry of the caller's own, edited where it stands.
  static char entry[] = "ROUTER_ROOT=/tmp/d";
  // putenv places the array itself in the environment, not a copy, so it must be static and the
  // edits below take effect without another call.
  putenv(entry);
  EXPECT_EQ(root_now(), "/tmp/d");
  entry[sizeof entry - 2] = 'e';
  EXPECT_EQ(root_now(), "/tmp/e");
  // "ROUTER_ROOT=" fills indexes 0 to 11, so index 16 is the second slash of "/tmp/e" and ending
  // the string there leaves "/tmp".
  entry[16] = '\0';
  EXPECT_EQ(root_now(), "/tmp");
  entry[12] = 'x';
  EXPECT_EQ(root_now(), "") << "not absolute";
  unsetenv("ROUTER_ROOT");
  setenv("ROUTER_ROOT", std::string(600, '/').append("long").c_str(), 1);
  EXPECT_EQ(root_now(), std::string(600, '/').append("long"));
  unsetenv("ROUTER_ROOT");
  EXPECT_EQ(root_now(), "");
}

TEST(RouterRoot, AnEnvironmentClearedAndRebuiltShorterIsReadAgain) {
  std::vector<std::string> saved;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) saved.emplace_back(*e);
  // The fillers push ROUTER_ROOT far down the list. After clearenv it stands first in a much
  // shorter one, where its old position no longer exists.
  for (int i = 0; i < 40; ++i) setenv(("ROUTER_ROOT_TEST_FILL" + std::to_string(i)).c_str(), "1", 1);
  setenv("ROUTER_ROOT", "/tmp/late", 1);
  EXPECT_EQ(router::root(), "/tmp/late");
  clearenv();
  setenv("ROUTER_ROOT", "/tmp/early", 1);
  EXPECT_EQ(router::root(), "/tmp/early");
  clearenv();
  EXPECT_EQ(router::root(), "");
  for (const std::string& entry : saved) {
    // Splitting at the first equals sign keeps a value that itself contains one whole.
    auto eq = entry.find('=');
    if (eq != std::string::npos) setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
  }
}
