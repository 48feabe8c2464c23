#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "api/vocabulary.h"
#include "frame/log.h"
#include "igd/soap_frame.h"
#include "sweep_catalogue.h"
#include "sweep_router.h"

namespace sweep {
namespace {

// The codes of the management API, and those of the port-mapping steps that
// its AddPortMapping and DeletePortMapping report as they stand.
constexpr std::string_view kDocumentedCodes[] = {"000", "001", "002", "003", "401", "402", "423", "501", "503",
                                                 "603", "605", "702", "714", "715", "716", "718", "728"};

// Changes that the response step answers itself, without extracting
// arguments or asking the set engine.
constexpr std::string_view kNoExtraction[] = {"SetSetupPilotDetection", "PressWPSPBC", "Reboot"};
// Reads that extract their arguments as changes do.
constexpr std::string_view kExtractingReads[] = {"GetAvailableChannel", "GetSupportMode", "Get5GBandChannelInfo",
                                                 "CheckAppNewFirmware"};

template <typename List>
bool listed(const List& list, std::string_view name) {
  return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool extracts(const Action& a) {
  return a.read ? listed(kExtractingReads, a.name) : !listed(kNoExtraction, a.name);
}

// The set engine decides the outcome of these changes.
bool engine_applies(const Action& a) { return extracts(a) && !a.read && a.name != "RecoverAdminPassword"; }

// The argument table bounds this argument's value during extraction.
bool length_checked(const Action& a, const Argument& arg) {
  return extracts(a) && arg.table_position >= 0 && !arg.special;
}

// Arguments whose handlers only keep their value aside: the change they
// belong to is written by a later argument's handler or by the action's
// completion, neither of which runs once an argument is refused.
struct Stashing {
  std::string_view action;  // "" for every action
  std::vector<std::string_view> args;
};
const Stashing kStashing[] = {
    {"", {"NewExternalIPAddress", "NewSubnetMask", "NewPrimaryDNS"}},
    {"UpdateAdminPassword", {"NewPassword", "OldPassword"}},
    {"", {"NewPeriodStartTime", "NewPeriodEndTime", "NewPeriodWeekDayAll", "NewPeriodWeekDaySunday",
          "NewPeriodWeekDayMonday", "NewPeriodWeekDayTuesday", "NewPeriodWeekDayWednesday",
          "NewPeriodWeekDayThursday", "NewPeriodWeekDayFriday", "NewPeriodWeekDaySaturday"}},
    {"SetAdvancedWirelessSettings",
     {"New2040MHzCoexistence", "NewCTSRTSThreshold", "New5GCTSRTSThreshold", "SetPreambleMode", "Set5GPreambleMode",
      "NewTransmitPower", "New5GTransmitPower", "NewImplicitBeamforming", "NewMultiUserMIMO"}},
    {"", {"MAC", "Name", "DeviceType", "DeviceModel", "NewDeviceNameIconMAC", "NewDeviceCustomName"}},
    {"AddPortMapping", {"NewProtocol", "NewExternalPort", "NewInternalPort", "NewInternalClient",
                        "NewPortMappingDescription"}},
    {"DeletePortMapping", {"NewProtocol", "NewExternalPort"}},
    {"", {"NewRouteName", "NewRoutePrivate", "NewRouteActive", "NewRouteDestinationIP", "NewRouteIPSubnetMask",
          "NewRouteGatewayIP", "NewRouteMetric", "NewStaticRouteIndex"}},
    {"SetBlockDeviceByMAC", {"NewMACAddress", "NewAllowOrBlock"}},
    {"ResetToFactoryDefault", {"RouterPassword", "SerialNumber"}},
    {"AddQoSRule", {"NewQoSName", "NewPriority", "NewConnectionType", "NewStartingPort", "NewEndingPort"}},
    {"AddQoSRuleByMAC", {"NewQoSName", "NewPriority", "NewMACAddress", "NewDeviceName"}},
    {"UpdateQoSPriority", {"NewQoSName", "NewPriority"}},
    {"DeleteQoSRule", {"NewQoSName"}},
};

bool stashes(const Action& a, const Argument& arg) {
  for (const Stashing& s : kStashing)
    if ((s.action.empty() || s.action == a.name) && listed(s.args, arg.name)) return true;
  return false;
}

// Elements of a request: the mutated argument as the variant makes it, the
// others with ordinary values, and only those before `before` in the
// argument table when that is given. Sorted by name, so that a name comes
// before the longer names it is a prefix of (extraction matches prefixes).
std::string args_xml(const Action& a, const Argument* mutated, Variant v, int before = INT_MAX) {
  std::vector<std::pair<std::string, std::string>> elements;
  for (const Argument& arg : a.args) {
    if (before != INT_MAX && (arg.table_position < 0 || arg.table_position >= before || stashes(a, arg))) continue;
    if (&arg == mutated) {
      Element e = element_for(arg, v);
      if (e.present) elements.emplace_back(arg.name, e.xml);
    } else {
      elements.emplace_back(arg.name, benign_value(arg.name));
    }
  }
  std::sort(elements.begin(), elements.end());
  std::string xml;
  for (const auto& [name, value] : elements) xml += "<" + name + ">" + value + "</" + name + ">\r\n";
  return xml;
}

std::string describe(const Action& a, const Argument* arg, Variant v) {
  std::string where = std::string(sa_serviceName(a.service)) + "#" + a.name;
  if (arg != nullptr) where += " " + arg->name + " " + std::string(variant_name(v));
  return where;
}

std::string join(const std::set<std::string>& s) {
  std::string out;
  for (const auto& x : s) out += (out.empty() ? "" : ",") + x;
  return out;
}

struct Tally {
  int actions = 0;
  int arguments = 0;
  int requests = 0;
};

class Sweep {
 public:
  explicit Sweep(bool management) : management_(management) {}

  void action(const Action& a) {
    ++tally_.actions;
    tally_.arguments += static_cast<int>(a.args.size());
    allowed_.clear();
    bare_ = send(a, nullptr, Variant::kDropped, true);
    // Ordinary requests first: what they run is what the action may run.
    // The request with every argument ordinary goes twice, for what an
    // action runs once an earlier request has left its state behind.
    if (!a.args.empty())
      for (int round = 0; round < 2; ++round) send(a, nullptr, Variant::kEmpty, true);
    for (const Argument& arg : a.args)
      for (Variant v : kAllVariants)
        if (!hostile(v)) one(a, &arg, v);
    for (const Argument& arg : a.args)
      for (Variant v : kAllVariants)
        if (hostile(v)) one(a, &arg, v);
    check_alive(a);
    for (const std::string& f : escaped_files(router_.router().root()))
      finding(describe(a, nullptr, Variant::kDropped), "file outside the router root: " + f);
  }

  const std::vector<std::string>& findings() const { return findings_; }
  const Tally& tally() const { return tally_; }
  int reboots() const { return router_.reboots(); }

 private:
  Outcome send(const Action& a, const Argument* arg, Variant v, bool ordinary, int before = INT_MAX) {
    router_.reset();
    ++tally_.requests;
    // No argument: the bare action (kDropped) or every argument ordinary.
    bool bare = arg == nullptr && before == INT_MAX && v == Variant::kDropped;
    std::string xml = bare ? "" : args_xml(a, arg, v, before);
    Outcome out = management_ ? router_.management(a.service, a.name, xml) : router_.igd(a.service, a.name, xml);
    if (ordinary) {
      auto ran = programs_in(out.events);
      allowed_.insert(ran.begin(), ran.end());
    }
    return out;
  }

  void one(const Action& a, const Argument* arg, Variant v) {
    std::string where = describe(a, arg, v);
    const char* trace = std::getenv("SWEEP_TRACE");
    if (trace && where == trace) plind_debug_level = 3;
    Outcome out = send(a, arg, v, !hostile(v));
    plind_debug_level = 0;
    for (const std::string& line : injected_lines(out.events, hostile_value(*arg, v)))
      finding(where, "request text reached: " + line);
    if (hostile(v)) {
      std::set<std::string> extra;
      for (const std::string& p : programs_in(out.events))
        if (!allowed_.count(p)) extra.insert(p);
      if (!extra.empty()) finding(where, "ran what its ordinary requests never run: " + join(extra));
    }
    if (management_) check_management(a, *arg, v, out, where);
    else check_igd(a, *arg, v, out, where);
  }

  void check_management(const Action& a, const Argument& arg, Variant v, const Outcome& out,
                        const std::string& where) {
    if (out.reply.empty()) {
      if (out.result != 1) finding(where, "no reply (result " + std::to_string(out.result) + ")");
      return;
    }
    std::string code = response_code(out.reply);
    if (!listed(kDocumentedCodes, code)) finding(where, "undocumented code '" + code + "'");
    if (length_checked(a, arg) && v == Variant::kOverLimit && code != "605")
      finding(where, "over the limit answered " + code + ", not 605");
    if (length_checked(a, arg) && v == Variant::kAtLimit && code == "605")
      finding(where, "at the limit refused 605");
    // A refusal is the reply that carries nothing but its code ("001" may
    // be either: 1 from the engine, or 10001 and 20001 refusals).
    bool refused = out.reply.find("<m:") == std::string::npos;
    if (!refused && !a.read && out.reply.find("<m:" + a.name + "Response") == std::string::npos)
      finding(where, "reply names another action: " + out.reply.substr(out.reply.find("\r\n\r\n")));
    if (refused && engine_applies(a)) check_refusal(a, arg, out, code, where);
  }

  // A refusal during extraction applies nothing; a refusal by the engine
  // keeps what the arguments before the refused one wrote.
  void check_refusal(const Action& a, const Argument& arg, const Outcome& out, const std::string& code,
                     const std::string& where) {
    std::set<std::string> changed = changed_keys(out.before, out.after);
    changed.erase("wla_temp_setting");  // set by the response step before the engine runs
    if (code == "605") {
      if (!changed.empty()) finding(where, "605 but the store changed: " + join(changed));
      return;
    }
    if (arg.table_position < 0) return;
    Store refused = out.after;
    std::set<std::string> by_completion = changed_keys(bare_.before, bare_.after);
    Outcome prefix = send(a, &arg, Variant::kDropped, false, arg.table_position);
    std::set<std::string> lost;
    for (const std::string& k : changed_keys(prefix.before, prefix.after)) {
      if (by_completion.count(k) || k == "wla_temp_setting") continue;
      auto it = refused.find(k);
      auto want = prefix.after.find(k);
      std::string have = it == refused.end() ? "<unset>" : it->second;
      std::string should = want == prefix.after.end() ? "<unset>" : want->second;
      if (have != should) lost.insert(k + "=" + have + " (earlier arguments wrote " + should + ")");
    }
    if (!lost.empty()) finding(where, "refused " + code + " and lost earlier arguments: " + join(lost));
  }

  void check_igd(const Action& a, const Argument& arg, Variant v, const Outcome& out, const std::string& where) {
    int code = igd_fault_code(out.reply);
    bool documented = code == 0 || code == 400 || code == 10 ||
                      std::string_view(soap_error_description(code)) != "NoneDefineError";
    if (!documented) finding(where, "undocumented reply, code " + std::to_string(code));
    if (code != 0) {
      std::set<std::string> changed = changed_keys(out.before, out.after);
      if (!changed.empty()) finding(where, "fault " + std::to_string(code) + " but the store changed: " + join(changed));
    }
    if (v == Variant::kOverLimit) {
      // A value of 1024 characters or more reads as empty.
      Outcome empty = send(a, &arg, Variant::kEmpty, false);
      int want = igd_fault_code(empty.reply);
      if (code != want)
        finding(where, "answered " + std::to_string(code) + ", the empty value " + std::to_string(want));
    }
  }

  void check_alive(const Action& a) {
    router_.reset();
    std::string code = management_ ? response_code(router_.management(kServiceDeviceInfo, "GetInfo", "").reply)
                                   : std::to_string(igd_fault_code(router_.igd(3, "GetEthernetLinkStatus", "").reply));
    if (code != (management_ ? "000" : "0"))
      finding(describe(a, nullptr, Variant::kDropped), "the daemon no longer answers (" + code + ")");
  }

  void finding(const std::string& where, const std::string& what) { findings_.push_back(where + ": " + what); }

  bool management_;
  SweepRouter router_;
  Outcome bare_;
  std::set<std::string> allowed_;
  std::vector<std::string> findings_;
  Tally tally_;
};

void report(const char* what, const Sweep& s) {
  std::printf("%s sweep: %d actions, %d arguments, %zu variants, %d requests, %d reboots asked for\n", what,
              s.tally().actions, s.tally().arguments, std::size(kAllVariants), s.tally().requests, s.reboots());
  for (const std::string& f : s.findings()) ADD_FAILURE() << f;
}


}  // namespace

void sweep_management(int service) {
  Sweep sweep(true);
  for (const Action& a : management_actions())
    if (a.service == service) sweep.action(a);
  report(std::string(sa_serviceName(service)).c_str(), sweep);
}

void sweep_igd() {
  Sweep sweep(false);
  for (const Action& a : igd_actions()) sweep.action(a);
  report("IGD", sweep);
}

}  // namespace sweep
