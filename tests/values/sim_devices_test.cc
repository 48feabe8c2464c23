// The sim's device, station and lease commands feed the handlers.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "attached_devices.h"
#include "device_values.h"
#include "value_test_support.h"
#include "wireless_values.h"

namespace {

using namespace values;

// The tests here run the sim's command line script against the fixture's router root, then read
// the result back through the value handlers. The helper swaps the " DIR" placeholder for that
// root, so args must contain it: without it, replace throws. It returns the exit code, or -1 if
// the command did not exit normally, and discards the script's output.
int sim(const TempRouter& r, const std::string& args) {
  std::string command = "python3 " + source_dir() + "/sim/router " + args + " >/dev/null 2>&1";
  command.replace(command.find(" DIR"), 4, " " + r.root());
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SimDevices : public ValuesTest {
 protected:
  SimDevices() { set_keys({{"lan_ipaddr", "192.168.1.1"}, {"lan_netmask", "255.255.255.0"}, {"access_all_new_devices", "1"}}); }
};

TEST_F(SimDevices, CommandsAddDevicesStationsAndLeases) {
  ASSERT_EQ(sim(router_, "device DIR add 192.168.1.20 00:11:22:33:44:20 0 desktop"), 0);
  // The dashed address is printed with colons in the table, which also lists devices by IP
  // address, with the one lacking an address last.
  ASSERT_EQ(sim(router_, "device DIR add 192.168.1.3 00-11-22-33-44-03 1"), 0);
  ASSERT_EQ(sim(router_, "device DIR add - 001122334499 0"), 0);
  ASSERT_EQ(sim(router_, "station DIR add 00:11:22:33:44:03 72 2.4G"), 0);
  ASSERT_EQ(sim(router_, "lease DIR add 00:11:22:33:44:03 192.168.1.3 phone"), 0);
  EXPECT_EQ(run_handler(ap_getAttachDeviceTable),
            "3@"
            "1;192.168.1.3;phone;00:11:22:33:44:03;wireless;2.4G;72;Allow@"
            "2;192.168.1.20;desktop;00:11:22:33:44:20;wired;;100;Allow@"
            "3;--;--;00:11:22:33:44:99;wired;;100;Allow");
  // Replacing and removing.
  ASSERT_EQ(sim(router_, "device DIR add 192.168.1.21 00:11:22:33:44:20 0 desktop"), 0);
  ASSERT_EQ(sim(router_, "device DIR del 00:11:22:33:44:99"), 0);
  // Without its station entry the phone becomes wired with strength 100, although it was added
  // with flag 1: the station list decides this column.
  ASSERT_EQ(sim(router_, "station DIR clear"), 0);
  ASSERT_EQ(sim(router_, "lease DIR add 00:11:22:33:44:03 192.168.1.3 tablet"), 0);
  EXPECT_EQ(run_handler(ap_getAttachDeviceTable),
            "2@"
            "1;192.168.1.3;phone;00:11:22:33:44:03;wired;;100;Allow@"
            "2;192.168.1.21;desktop;00:11:22:33:44:20;wired;;100;Allow")
      << "the name the first table recorded in the access list stays";
}

TEST_F(SimDevices, CommandsRefuseBadInput) {
  // Each command has one bad field: a short IP address, a short MAC, a non-numeric flag or signal,
  // or an octet above 255. The empty table at the end shows that no device was added.
  EXPECT_NE(sim(router_, "device DIR add 192.168.1 00:11:22:33:44:20 0"), 0);
  EXPECT_NE(sim(router_, "device DIR add 192.168.1.2 00:11:22:33:44 0"), 0);
  EXPECT_NE(sim(router_, "device DIR add 192.168.1.2 00:11:22:33:44:55 wired"), 0);
  EXPECT_NE(sim(router_, "station DIR add 00:11:22:33:44:55 x 2.4G"), 0);
  EXPECT_NE(sim(router_, "lease DIR add 00:11:22:33:44:55 300.1.1.1 name"), 0);
  EXPECT_EQ(run_handler(ap_getAttachDeviceTable), "");
}

TEST_F(SimDevices, LayoutOffersTheNatControlDeviceAndSmartConnect) {
  // The part of "up" that lays out the device files, without starting a daemon.
  std::string script = "import importlib.machinery as m; r = m.SourceFileLoader('r', '" + source_dir() +
                       "/sim/router').load_module(); r.lay_out_devices('" + router_.root() + "')";
  // Python's load_module is deprecated, so -W ignore keeps its warnings out of the test output.
  ASSERT_EQ(std::system(("python3 -W ignore -c \"" + script + "\"").c_str()), 0);
  EXPECT_EQ(run_handler(getIsSmartConnectSupported), "1");
  EXPECT_EQ(run_handler(ap_firewallVersoin), "1.0.0");
}

}  // namespace
