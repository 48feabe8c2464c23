#pragma once
// Helpers of the set-engine tests: a fresh router with the keys the setters
// read, flags reset, and requests built from argument lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/engine_state.h"
#include "arguments.h"
#include "nvram.h"
#include "response.h"
#include "router_fixture.h"
#include "set_engine.h"
#include "static_route.h"
#include "xml_text.h"

namespace setters_test {

using Args = std::vector<std::pair<std::string, std::string>>;

inline std::string soap_body(const std::string& action, const Args& args) {
  std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M:" + action + ">";
  for (const auto& [k, v] : args) body += "<" + k + ">" + xml_escape(v) + "</" + k + ">";
  return body + "</M:" + action + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Extracts the arguments as the API core does, then runs the engine.
inline int apply(int service, int action, const Args& args) {
  std::string body = soap_body("X", args);
  int r = sa_parseRcvCmd(body.c_str(), static_cast<int>(body.size()));
  if (r != 0) return r;
  return needSignalHttpd(service, action);
}

inline void reset_engine_state() {
  applyFlags = {};
  rebootRequiredByClient = 0;
  httpApiPending = 0;
  staticWanRequested = 0;
  staticRouteCount = 0;
}

inline std::string get(const char* key) { return zeloNvramConfig_get(key); }

// A router with the factory-like keys the setters read.
class SetterRouter : public ::testing::Test {
 protected:
  SetterRouter() {
    reset_engine_state();
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"lan_ipaddr", "192.168.1.1"},
             {"lan_netmask", "255.255.255.0"},
             {"lan_ifname", "br0"},
             {"wan_ifname", "eth0"},
             {"wan_proto", "dhcp"},
             {"upnp_turn_on", "1"},
             {"http_username", "admin"},
             {"traffic_enable", "0"},
             {"supported_languages", "English German French"}})
      zeloNvramConfig_set(k, v);
  }
  ~SetterRouter() override { reset_engine_state(); }
  // Makes the sim's own programs (tfmeter, route, rm, ...) available.
  void link_sim_programs() const {
    for (const char* name : {"tfmeter", "zelo_service", "restart_all_processes", "route", "rm", "wandetect",
                             "killall", "insmod", "rmmod", "reboot"})
      router_.link_program(name, build_dir() + "/sim/simtool");
    router_.link_program("echo", "/bin/echo");
    router_.link_program("true", "/bin/true");
    router_.link_program("nvram", build_dir() + "/tools/nvram");
  }
  // Everything the simulated router ran or was called for, one event a line.
  std::string events() const { return router_.events(); }
  TempRouter router_;
};

// Position of needle in haystack after from, npos when absent.
inline std::size_t find_after(const std::string& haystack, const std::string& needle, std::size_t from = 0) {
  return haystack.find(needle, from);
}

}  // namespace setters_test
