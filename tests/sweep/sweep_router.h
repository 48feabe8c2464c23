#pragma once
// The router the sweep runs against: plind's assembled tables in this
// process, a factory-default store restored before every request, the sim's
// own programs in bin, and what one request left behind: its reply, the
// programs it ran, the store before and after.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "router_fixture.h"

namespace sweep {

using Store = std::map<std::string, std::string>;

struct Outcome {
  std::string reply;
  int result = 0;
  std::string events;  // event-log lines the request added
  Store before;
  Store after;
};

class SweepRouter {
 public:
  SweepRouter();
  ~SweepRouter();
  SweepRouter(const SweepRouter&) = delete;
  SweepRouter& operator=(const SweepRouter&) = delete;

  // Puts the store and the daemon's per-request state back as they were
  // when the router was set up.
  void reset();
  // One management request from the router's own LAN address, admitted
  // without a cookie.
  Outcome management(int service, const std::string& action, const std::string& args_xml);
  // One IGD control request to the service at control path index 0..4.
  Outcome igd(int service, const std::string& action, const std::string& args_xml);
  // Reboots the post-reply step asked for (none happens here).
  int reboots() const;

  const TempRouter& router() const { return router_; }

 private:
  template <typename Send>
  Outcome run(Send send);
  std::string events_since(std::size_t offset) const;

  TempRouter router_;
  std::string store_image_;
};

Store store_now();
// Keys whose values differ between a and b (added and removed included).
std::set<std::string> changed_keys(const Store& a, const Store& b);

// Programs the request ran or tried to run ("denied:" in front when the
// sim refused them), from its event lines.
std::set<std::string> programs_in(const std::string& events);
// Event lines that show request text reaching a shell command (a marker, or
// the hostile value sent when it has two characters or more) or a probe
// program starting.
std::vector<std::string> injected_lines(const std::string& events, const std::string& sent);
// Names containing the escape or probe marker in the folders outside the
// router root that a "../" value could reach.
std::vector<std::string> escaped_files(const std::string& root);

// ResponseCode of a management reply, "" when there is none.
std::string response_code(const std::string& reply);
// 0 for an IGD 200 reply, the UPnP error code of a fault, -1 otherwise.
int igd_fault_code(const std::string& reply);

}  // namespace sweep
