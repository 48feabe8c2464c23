#pragma once
// A throw-away router with a committed store, for the backup and restore
// tests: settings, a simulated boot, and the committed area's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/engine_state.h"
#include "log.h"
#include "nvram.h"
#include "router_fixture.h"

namespace backup_test {

using Settings = std::vector<std::pair<std::string, std::string>>;

class BackupRouter : public ::testing::Test {
 protected:
  BackupRouter() {
    reset_flags();
    for (const char* name : {"killall", "reboot", "rm", "route", "pppd"})
      router_.link_program(name, build_dir() + "/sim/simtool");
    router_.link_program("nvram", build_dir() + "/tools/nvram");
    router_.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
    router_.write_file("/dev/console", "");
    // A boot that can't read the committed area falls back to these.
    router_.write_file("/etc/nvram.default", "fallback=factory\ncfg_backup_key=Qzpmuxe\n");
    std::filesystem::create_symlink("mtdblock1", router_.path("/dev/mtd1"));
    // The first use of the store found no committed area and loaded the
    // defaults: the marker goes, so only a later fallback shows it.
    set({{"fallback", ""},
         {"cfg_backup_key", "Qzpmuxe"},
         {"board_id", "K40P118T20_VELTRIX"},
         {"lan_ipaddr", "192.168.1.1"},
         {"lan_netmask", "255.255.255.0"},
         {"wan_proto", "dhcp"}});
    zeloNvramConfig_save();
  }
  ~BackupRouter() override { reset_flags(); }

  static void reset_flags() {
    applyFlags = {};
    rebootRequiredByClient = 0;
  }
  static void set(const Settings& settings) {
    for (const auto& [k, v] : settings) zeloNvramConfig_set(k.c_str(), v.c_str());
  }
  static std::string get(const char* key) { return zeloNvramConfig_get(key); }
  std::string committed() const { return router_.read_file("/dev/mtdblock1"); }
  // Power cycle: the running store is lost and loads from the committed area.
  void boot() {
    std::filesystem::remove(router_.path("/tmp/.nvram_running"));
    nvram::reset_process_state();
  }

  TempRouter router_;
};

}  // namespace backup_test
