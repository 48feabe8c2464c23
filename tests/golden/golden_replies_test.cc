// Golden replies: the real plind in a throw-away router answers a recorded
// mix of management and IGD requests; every reply, the configuration store
// (committed and running) and the sim's event log afterwards must match the
// files beside this test byte for byte, after the few rules in normalise().
//
// Regenerate after an intended change of behaviour:
//   GOLDEN_UPDATE=1 ctest -R golden_replies_test
// then review the diff of tests/golden/*.golden before committing. Refused
// when CI=true: a CI run must only ever compare.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "nvram.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "simproc.h"
#include "tcp_client.h"

namespace {

// ---- requests ---------------------------------------------------------------

std::string management_request(const std::string& service, const std::string& action, const std::string& args,
                               const std::string& session) {
  // The urn appears both in the SOAPAction header and as the namespace of the action element, so
  // building it once keeps the two in agreement.
  std::string urn = "urn:VELTRIX-ROUTER:service:" + service + ":1";
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
                     "<SOAP-ENV:Body>\r\n<M1:" + action + " xmlns:M1=\"" + urn + "\">\r\n" + args + "</M1:" + action +
                     ">\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  // The value goes out without quotes here, while igd_request() quotes it, so the recorded mix
  // covers both forms.
  std::string headers = "SOAPAction: " + urn + "#" + action + "\r\n";
  // An empty session leaves the Cookie header out altogether, which is how the steps of kind 'A'
  // are sent.
  if (!session.empty()) headers += "Cookie: sess_id=" + session + "\r\n";
  // The length is taken from the finished body, so arguments can change without any count being
  // kept by hand.
  return "POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\n" + headers +
         "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The order is part of the test: a service's position plus one is the number of its control path.
// WANIPConnection is at index 2 and so is posted to /Public_UPNP_C3.
constexpr const char* kIgdServices[] = {"Layer3Forwarding", "WANCommonInterfaceConfig", "WANIPConnection",
                                        "WANEthernetLinkConfig", "WANPPPConnection"};

// The bound 5 must follow the length of kIgdServices if that list changes.
int igd_index(const std::string& service) {
  for (int i = 0; i < 5; ++i)
    if (service == kIgdServices[i]) return i;
  // An unlisted name falls back to index 0 and would be posted to C1 without any error, so a new
  // IGD service has to be added to the list first.
  return 0;
}

std::string igd_request(const std::string& service, const std::string& action, const std::string& args) {
  // This is the standard UPnP namespace, unlike the router's own one used for management calls.
  std::string urn = "urn:schemas-upnp-org:service:" + service + ":1";
  std::string body = "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                     "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
                     action + " xmlns:u=\"" + urn + "\">\r\n" + args + "</u:" + action + "></s:Body></s:Envelope>\r\n";
  // Header names are in upper case here and in mixed case in management_request(), so the daemon
  // has to accept both.
  return "POST /Public_UPNP_C" + std::to_string(igd_index(service) + 1) +
         " HTTP/1.1\r\nHOST: 192.168.1.1:5000\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" + urn +
         "#" + action + "\"\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One step of the recorded mix. kind 'M': management API with the session
// cookie held at that moment; 'A': management API without a cookie; 'I': IGD.
struct Step {
  // A letter other than 'I' builds a management request, and only 'M' adds the cookie, so a
  // mistyped kind would go out as a management call without one.
  char kind;
  const char* service;
  const char* action;
  // Pasted into the body as it stands, so a value must already be XML-escaped, as in
  // Pppoe&amp;Secret9. An empty string gives an action element without arguments.
  const char* args;
};

// clang-format off
constexpr Step kMix[] = {
    // Before login: refused for want of a session.
    {'A', "DeviceInfo", "GetInfo", ""},
    {'A', "DeviceConfig", "SOAPLogin", "<Username>admin</Username>\r\n<Password>password</Password>\r\n"},
    // Management reads.
    {'M', "DeviceInfo", "GetInfo", ""},
    {'M', "DeviceInfo", "GetAttachDevice", ""},
    {'M', "DeviceInfo", "GetSupportFeatureListXML", ""},
    {'M', "DeviceInfo", "GetSystemInfo", ""},
    {'M', "DeviceInfo", "GetSysUpTime", ""},
    {'M', "DeviceConfig", "GetInfo", ""},
    {'M', "DeviceConfig", "GetTimeZoneInfo", ""},
    {'M', "DeviceConfig", "GetStaticRouteTbl", ""},
    {'M', "DeviceConfig", "GetTrafficMeterEnabled", ""},
    {'M', "DeviceConfig", "GetTrafficMeterOptions", ""},
    {'M', "DeviceConfig", "GetTrafficMeterStatistics", ""},
    {'M', "DeviceConfig", "GetSecurityQuestions", ""},
    {'M', "DeviceConfig", "GetBlockDeviceEnableStatus", ""},
    {'M', "WLANConfiguration", "GetInfo", ""},
    {'M', "WLANConfiguration", "GetSSID", ""},
    {'M', "WLANConfiguration", "GetWPASecurityKeys", ""},
    {'M', "WLANConfiguration", "GetChannelInfo", ""},
    {'M', "WLANConfiguration", "Get5GInfo", ""},
    {'M', "WLANConfiguration", "Get5GSSID", ""},
    {'M', "WLANConfiguration", "Get5GChannelInfo", ""},
    {'M', "WLANConfiguration", "GetGuestAccessEnabled", ""},
    {'M', "WLANConfiguration", "Get5GGuestAccessEnabled", ""},
    {'M', "WLANConfiguration", "GetGuestAccessNetworkInfo", ""},
    {'M', "WANIPConnection", "GetInfo", ""},
    {'M', "WANIPConnection", "GetConnectionTypeInfo", ""},
    {'M', "WANIPConnection", "GetInternetPortInfo", ""},
    {'M', "WANEthernetLinkConfig", "GetEthernetLinkStatus", ""},
    {'M', "LANConfigSecurity", "GetInfo", ""},
    {'M', "Time", "GetInfo", ""},
    {'M', "ParentalControl", "GetEnableStatus", ""},
    // A configuration session with changes.
    {'M', "DeviceConfig", "ConfigurationStarted", "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>\r\n"},
    {'M', "WANIPConnection", "SetConnectionType",
     "<NewConnectionType>PPPoE</NewConnectionType>\r\n<NewISPLoginname>user@isp</NewISPLoginname>\r\n"
     "<NewISPPassword>Pppoe&amp;Secret9</NewISPPassword>\r\n"},
    {'M', "WANIPConnection", "SetMaxMTUSize", "<NewMaxMTUSize>1400</NewMaxMTUSize>\r\n"},
    {'M', "LANConfigSecurity", "SetConfigLAN",
     "<NewLANIP>192.168.1.1</NewLANIP>\r\n<NewLANSubnet>255.255.255.0</NewLANSubnet>\r\n"
     "<NewDHCPEnabled>true</NewDHCPEnabled>\r\n<NewStartIP>192.168.1.20</NewStartIP>\r\n<NewEndIP>192.168.1.120</NewEndIP>\r\n"},
    {'M', "LANConfigSecurity", "SetConfigLAN",
     "<NewLANIP>192.168.1.1</NewLANIP>\r\n<NewLANSubnet>255.255.255.0</NewLANSubnet>\r\n"
     "<NewDHCPEnabled>1</NewDHCPEnabled>\r\n<NewStartIP>192.168.1.20</NewStartIP>\r\n<NewEndIP>192.168.1.10</NewEndIP>\r\n"},
    {'M', "DeviceConfig", "SetTimeZone", "<NewTimeZone>+1</NewTimeZone>\r\n<NewDaylightSaving>1</NewDaylightSaving>\r\n"},
    {'M', "DeviceConfig", "AddStaticRoute",
     "<NewRouteName>lab</NewRouteName>\r\n<NewRoutePrivate>0</NewRoutePrivate>\r\n<NewRouteActive>1</NewRouteActive>\r\n"
     "<NewRouteDestinationIP>10.20.0.0</NewRouteDestinationIP>\r\n<NewRouteIPSubnetMask>255.255.0.0</NewRouteIPSubnetMask>\r\n"
     "<NewRouteGatewayIP>192.168.1.254</NewRouteGatewayIP>\r\n<NewRouteMetric>2</NewRouteMetric>\r\n"
     "<NewStaticRouteAdd>1</NewStaticRouteAdd>\r\n"},
    {'M', "DeviceConfig", "GetStaticRouteTbl", ""},
    {'M', "DeviceConfig", "UpdateAdminPassword",
     "<NewPassword>Fresh-Pass-77</NewPassword>\r\n<OldPassword>password</OldPassword>\r\n"},
    // Refused argument, unbuilt setter.
    {'M', "WANIPConnection", "SetMaxMTUSize", "<NewMaxMTUSize>140000</NewMaxMTUSize>\r\n"},
    {'M', "DeviceConfig", "SetTimeZone", "<NewSSID>Home</NewSSID>\r\n"},
    {'M', "WLANConfiguration", "SetSSID", "<NewSSID>Home</NewSSID>\r\n"},
    {'M', "DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>\r\n"},
    {'M', "WANIPConnection", "GetInfo", ""},
    {'M', "DeviceConfig", "SOAPLogout", ""},
    {'M', "DeviceConfig", "GetInfo", ""},
    // IGD actions.
    {'I', "WANIPConnection", "GetExternalIPAddress", ""},
    {'I', "WANIPConnection", "GetStatusInfo", ""},
    {'I', "WANIPConnection", "GetConnectionTypeInfo", ""},
    {'I', "WANIPConnection", "GetNATRSIPStatus", ""},
    {'I', "WANIPConnection", "AddPortMapping",
     "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>8080</NewExternalPort>\r\n<NewProtocol>TCP</NewProtocol>\r\n"
     "<NewInternalPort>80</NewInternalPort>\r\n<NewInternalClient>192.168.1.20</NewInternalClient>\r\n"
     "<NewEnabled>1</NewEnabled>\r\n<NewPortMappingDescription>web</NewPortMappingDescription>\r\n"
     "<NewLeaseDuration>0</NewLeaseDuration>\r\n"},
    {'I', "WANPPPConnection", "AddPortMapping",
     "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>5353</NewExternalPort>\r\n<NewProtocol>UDP</NewProtocol>\r\n"
     "<NewInternalPort>5353</NewInternalPort>\r\n<NewInternalClient>192.168.1.21</NewInternalClient>\r\n"
     "<NewEnabled>1</NewEnabled>\r\n<NewPortMappingDescription>mdns</NewPortMappingDescription>\r\n"
     "<NewLeaseDuration>0</NewLeaseDuration>\r\n"},
    {'I', "WANIPConnection", "GetGenericPortMappingEntry", "<NewPortMappingIndex>0</NewPortMappingIndex>\r\n"},
    {'I', "WANIPConnection", "GetGenericPortMappingEntry", "<NewPortMappingIndex>1</NewPortMappingIndex>\r\n"},
    {'I', "WANIPConnection", "GetSpecificPortMappingEntry",
     "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>8080</NewExternalPort>\r\n<NewProtocol>TCP</NewProtocol>\r\n"},
    {'I', "WANIPConnection", "DeletePortMapping",
     "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>8080</NewExternalPort>\r\n<NewProtocol>TCP</NewProtocol>\r\n"},
    {'I', "WANIPConnection", "GetSpecificPortMappingEntry",
     "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>8080</NewExternalPort>\r\n<NewProtocol>TCP</NewProtocol>\r\n"},
    {'I', "WANIPConnection", "GetGenericPortMappingEntry", "<NewPortMappingIndex>5</NewPortMappingIndex>\r\n"},
    {'I', "WANPPPConnection", "GetLinkLayerMaxBitRates", ""},
    {'I', "WANCommonInterfaceConfig", "GetCommonLinkProperties", ""},
    {'I', "WANCommonInterfaceConfig", "GetTotalBytesSent", ""},
    {'I', "WANCommonInterfaceConfig", "GetTotalBytesReceived", ""},
    {'I', "WANCommonInterfaceConfig", "GetTotalPacketsSent", ""},
    {'I', "WANCommonInterfaceConfig", "GetTotalPacketsReceived", ""},
    {'I', "WANEthernetLinkConfig", "GetEthernetLinkStatus", ""},
    {'I', "Layer3Forwarding", "GetDefaultConnectionService", ""},
    {'I', "Layer3Forwarding", "AddPortMapping", ""},
    {'I', "WANIPConnection", "NoSuchAction", ""},
    // Back in with the new password: the management view of the same state.
    {'A', "DeviceConfig", "SOAPLogin", "<Username>admin</Username>\r\n<Password>password</Password>\r\n"},
    {'A', "DeviceConfig", "SOAPLogin", "<Username>admin</Username>\r\n<Password>Fresh-Pass-77</Password>\r\n"},
    {'M', "WANIPConnection", "GetPortMappingInfo", ""},
    {'M', "WANIPConnection", "GetInfo", ""},
    {'M', "DeviceConfig", "GetInfo", ""},
    {'M', "LANConfigSecurity", "GetInfo", ""},
    {'M', "DeviceConfig", "SOAPLogout", ""},
};
// clang-format on

// ---- reading and normalising ------------------------------------------------

std::string lower(std::string text) {
  // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can be;
  // hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A whole reply: headers, then Content-Length bytes of body (whatever the
// header's case), or everything until the daemon closes.
std::string read_reply(TcpClient& client) {
  std::string reply;
  // After 15 s whatever has arrived is returned. A cut-off reply is not reported here but shows up
  // as a difference from the golden.
  for (long end = now_ms() + 15000; now_ms() < end;) {
    std::string more = client.receive(100, 1);
    // An empty read alone only means that nothing came within 100 ms. Together with a closed peer
    // it marks the end, which is how replies without a Content-Length finish.
    if (more.empty() && client.closed_by_peer(0)) break;
    reply += more;
    std::size_t head_end = reply.find("\r\n\r\n");
    if (head_end == std::string::npos) continue;
    // Lowering the case does not change the length, and the search stays within the headers, so
    // the same words in a body are not taken for the header.
    std::string head = lower(reply.substr(0, head_end));
    std::size_t at = head.find("content-length:");
    if (at == std::string::npos) continue;
    // 15 is the length of "content-length:"; strtoul skips the space after it and stops at the CR.
    std::size_t length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
    // The 4 is the blank line's "\r\n\r\n". With head_end at 60 and a length of 20, the reply is
    // whole at 84 bytes; a shorter one goes round the loop again.
    if (reply.size() >= head_end + 4 + length) break;
  }
  return reply;
}

// The replacement is a regex format string, so a "$" in it would have a special meaning.
struct Rule {
  std::regex pattern;
  const char* replacement;
};

// Only what differs from run to run; everything else is compared as sent.
const std::vector<Rule>& rules() {
  // Static, so the patterns are compiled once and reused for every reply and store entry.
  static const std::vector<Rule> kRules = {
      // The session cookie is 128 random hex digits, new at every login.
      {std::regex("sess_id=[0-9A-Fa-f]{128}"), "sess_id=<SESSION>"},
      // Seconds since the sim router booted follow the host's clock and how
      // long the run took.
      {std::regex("<NewUptime>[0-9]+</NewUptime>"), "<NewUptime><N></NewUptime>"},
      {std::regex("<SysUpTime>[^<]*</SysUpTime>"), "<SysUpTime><N></SysUpTime>"},
  };
  return kRules;
}

// The rules are written for raw text, so the callers apply this before visible(). It does not
// adjust a reply's Content-Length header, so a replaced value that varied in width would still
// make the comparison fail.
std::string normalise(std::string text) {
  for (const auto& rule : rules()) text = std::regex_replace(text, rule.pattern, rule.replacement);
  return text;
}

// Goldens are plain text: CR and other control bytes are written as escapes
// so that line-ending conversions cannot hide or invent a difference.
std::string visible(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    // With a signed char, bytes from 0x80 up would be negative: the hex output would gain leading
    // F digits, C3 becoming FFFFFFC3.
    auto c = static_cast<unsigned char>(ch);
    // Doubling the backslash keeps the escapes unambiguous: a CR becomes \r, while a backslash
    // followed by the letter r becomes \\r.
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n' || c == '\t' || (c >= 0x20 && c < 0x7F)) out += ch;
    else {
      // An escape such as \x1B takes four characters and a terminator, so 8 is enough. Bytes from
      // 0x7F up are escaped too, so a two-byte UTF-8 letter becomes two escapes.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// ---- the store --------------------------------------------------------------

void append_entry(std::string_view key, std::string_view value, void* ctx) {
  // ctx is the string that running_store() passes to for_each; each entry adds one line to it.
  auto* out = static_cast<std::string*>(ctx);
  *out += std::string(key) + "=" + visible(normalise(std::string(value))) + "\n";
}

std::string running_store() {
  std::string out;
  // Entries are written in the order for_each gives them and are not sorted here, so a change in
  // that order changes the golden as well.
  nvram::for_each(append_entry, &out);
  return out;
}

// The committed area: a 32-byte header, then "key=value\0" entries up to an
// empty one.
std::string committed_store(const std::string& area) {
  // Too short an area or a wrong marker gives this one line, so a damaged store fails the
  // comparison with a readable reason instead of being parsed. The size is tested first, which
  // keeps the loop's start at 32 in range.
  if (area.size() < 32 || area.compare(0, 4, "PLNV") != 0) return "<no valid area>\n";
  std::string out;
  // A zero byte where an entry should start is the empty entry that ends the list. With
  // "a=1\0b=2\0\0" from 32 on, entries start at 32 and 36, and the zero at 40 stops the loop.
  for (std::size_t pos = 32; pos < area.size() && area[pos] != '\0';) {
    std::size_t end = area.find('\0', pos);
    // The last entry may run to the end of the area without a terminator; it is then taken up to
    // the end, and pos moves past the size.
    if (end == std::string::npos) end = area.size();
    out += visible(normalise(area.substr(pos, end - pos))) + "\n";
    pos = end + 1;
  }
  return out;
}

// ---- goldens ----------------------------------------------------------------

std::string golden_dir() { return source_dir() + "/tests/golden"; }

std::string read_text(const std::string& path) {
  // Opened in binary so that the bytes compare exactly. A file that cannot be opened yields an
  // empty string, which check_golden() reports as missing.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool updating() {
  // Only the exact value "1" switches to writing; "0", "yes" or an empty value still compare.
  const char* update = std::getenv("GOLDEN_UPDATE");
  return update != nullptr && std::string_view(update) == "1";
}

// Returns void because the ASSERT inside it needs that. A failed ASSERT leaves only this function,
// so the caller still goes on to the remaining goldens.
void check_golden(const std::string& name, const std::string& actual) {
  std::string path = golden_dir() + "/" + name;
  // In update mode the file is overwritten without any comparison, and the test passes whatever
  // the daemon answered.
  if (updating()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::string expected = read_text(path);
  // Emptiness stands for a missing file, so text that is legitimately empty cannot be kept as a
  // golden.
  ASSERT_FALSE(expected.empty()) << path << " is missing; see the top of this file to create it";
  if (expected == actual) return;
  // Becomes the offset of the first differing byte, or the length of the shorter text when one is
  // the beginning of the other.
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // Looks back from the byte before the difference, so a difference that is itself a newline
  // counts to the line it ends. For "ab\ncd\n" against "ab\ncx\n", at is 4, the newline is found
  // at 2 and the line starts at 3.
  std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  // The newlines before the difference plus one give the line number, 2 in that example. Both
  // texts agree up to the difference, so the start found in expected marks the same line in
  // actual.
  ADD_FAILURE() << name << " differs from line " << std::count(expected.begin(), expected.begin() + static_cast<long>(at), '\n') + 1
                << "\nexpected: " << expected.substr(line_start, 400) << "\n  actual: " << actual.substr(line_start, 400);
  std::string actual_path = build_dir() + "/" + name + ".actual";
  // ADD_FAILURE does not leave the function, so the full text is still saved, under the build
  // directory and not beside the goldens.
  std::ofstream(actual_path, std::ios::binary) << actual;
  ADD_FAILURE() << "whole actual text: " << actual_path;
}

// ---- the router -------------------------------------------------------------

// Thursday, 1 Jan 2026 12:00:00 UTC.
constexpr long kFixedClock = 1767268800;
// Five days and some hours: six digits for the first million seconds.
constexpr long kUptimeAtStart = 500000;

// Prepares everything the daemon reads before it starts: programs, tables, clock and
// configuration. It must therefore be built before PlindProcess, and as the earlier local it is
// also destroyed after it. r_ is destroyed after the destructor's body has run, so the process
// list is still on disk when that body reads it.
class GoldenRouter {
 public:
  GoldenRouter() {
    // Orphaned sim daemons come back to this process to be reaped.
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
    std::filesystem::copy_file(source_dir() + "/common/nvram_defaults.txt", r_.path("/etc/nvram.default"));
    // These names all lead to one simulator program, while the list after them takes a few plain
    // tools from the host.
    for (const char* applet : {"arp", "killall", "pppd", "udhcpc", "bpa_monitor", "bpalogin", "route", "wandetect",
                               "rm", "tfmeter", "zelo_service", "restart_all_processes", "insmod", "rmmod"})
      r_.link_program(applet, build_dir() + "/sim/simtool");
    for (const char* host : {"echo", "cat", "sleep", "true", "false"}) r_.link_program(host, std::string("/bin/") + host);
    r_.link_program("nvram", build_dir() + "/tools/nvram");
    r_.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n127.0.0.3 02:00:00:00:00:03\n");
    // The router's clock stands still at a fixed date (UTC), so dates the
    // daemon writes are the same in every run. Boot was long enough ago that
    // the uptime always has the same number of digits, which keeps the
    // replies' lengths exact.
    setenv("TZ", "UTC0", 1);
    // The two times are based differently: clock is constant, but boot_time is the host's present
    // time less 500000 s. Uptime thus starts at 500000 and would need another 500000 s of running
    // to gain a seventh digit.
    r_.write_file("/sim/settings", "wan_link=1\nclock=" + std::to_string(kFixedClock) +
                                       "\nboot_time=" + std::to_string(time(nullptr) - kUptimeAtStart) + "\n");
    r_.write_file("/dev/console", "");
    r_.write_file("/dev/zelo_nat_cli", "");
    // These two addresses are the internal clients of the port mappings in kMix, one a laptop with
    // flag 0 and one a phone with flag 1.
    r_.write_file("/sim/bdg_dev.tbl", "192.168.1.20 AA:BB:CC:00:00:20 0 laptop\n192.168.1.21 AA:BB:CC:00:00:21 1 phone\n");
    r_.write_file("/sim/sta_dev.tbl", "AA:BB:CC:00:00:21 1 phone\n");
    // Every interface has its own byte and packet counts, so totals taken from the wrong one, or
    // sent mixed up with received, change the recorded replies.
    r_.write_file("/proc/net/dev",
                  "Inter-|   Receive                                                |  Transmit\n"
                  " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo "
                  "colls carrier compressed\n"
                  "    lo:     100       2    0    0    0     0          0         0      100       2    0    0    0     0       0          0\n"
                  "  eth0: 1234567    4321    0    0    0     0          0         0   765432    2345    0    0    0     0       0          0\n"
                  "   br0:   55555     555    0    0    0     0          0         0    66666     666    0    0    0     0       0          0\n");
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"wan_proto", "static"}, {"wan_ipaddr", "10.0.0.9"}, {"wan_netmask", "255.255.255.0"},
             {"wan_gateway", "10.0.0.1"}, {"upnp_turn_on", "1"}, {"password_question1", "2"},
             {"password_question2", "4"}})
      zeloNvramConfig_set(k, v);
    // Commits the settings before the daemon starts, so the committed area and the running values
    // begin the test in agreement.
    zeloNvramConfig_save();
  }

  ~GoldenRouter() {
    for (const auto& entry : std::filesystem::directory_iterator(r_.path("/sim/procs"))) {
      // File names here are process ids. atoi gives 0 for a name that is not a number, and kill
      // with 0 would signal the test's own process group, so the check before the kill must stay.
      int pid = std::atoi(entry.path().filename().c_str());
      if (sim_owns_process(pid, nullptr)) kill(pid, SIGKILL);
    }
    // Orphans became children of this process through the subreaper setting. WNOHANG collects
    // those that have already ended and never blocks on one that is still running.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  TempRouter& router() { return r_; }

 private:
  TempRouter r_;
};

// session is both input and output: 'M' steps send it, and a successful login replaces it for the
// steps that follow.
std::string send_step(int port, const Step& step, std::string& session) {
  std::string args = step.args;
  std::string text = step.kind == 'I' ? igd_request(step.service, step.action, args)
                                      : management_request(step.service, step.action, args,
                                                           step.kind == 'M' ? session : std::string());
  // Every step opens its own connection, so one that the daemon closes, as after an error page,
  // does not affect the next step.
  TcpClient client(port, "127.0.0.2");
  // The marker is recorded in place of a reply, so the failure appears in the golden comparison at
  // the step where it happened.
  if (!client.send_all(text)) return "<send failed>";
  std::string reply = read_reply(client);
  std::size_t at = reply.find("sess_id=");
  // 8 is the length of "sess_id=" and 128 that of the cookie value. A refused login without a
  // cookie leaves the old session in place, and so does SOAPLogout, so the GetInfo recorded after
  // the logout is sent with an expired cookie. The value is read from the raw reply, before
  // normalise() hides it.
  if (std::string_view(step.action) == "SOAPLogin" && at != std::string::npos) session = reply.substr(at + 8, 128);
  return reply;
}

// The deferred steps of ConfigurationFinished run after its reply has gone
// out; the run waits for the last of them before it goes on.
void wait_for_event(TempRouter& r, const std::string& line) {
  // The whole log is searched, so a line from an earlier occurrence would end the wait at once;
  // this works because ConfigurationFinished occurs once in kMix. After 20 s it returns without
  // failing, and what is still missing is left for the goldens to show.
  for (long end = now_ms() + 20000; now_ms() < end && r.events().find(line) == std::string::npos;) usleep(10000);
}

TEST(GoldenReplies, RecordedMixMatchesTheGoldens) {
  if (updating()) {
    const char* ci = std::getenv("CI");
    // Checked before a router exists or any file is opened, so a refused run changes nothing.
    ASSERT_FALSE(ci != nullptr && std::string_view(ci) == "true") << "goldens are never regenerated under CI";
  }
  GoldenRouter g;
  TempRouter& r = g.router();
  PlindProcess plind(r);
  ASSERT_GT(plind.pid(), 0) << plind.output();

  std::string replies;
  // Starts empty, so an 'M' step placed before the first login would go out without a cookie.
  std::string session;
  int n = 0;
  for (const Step& step : kMix) {
    std::string reply = send_step(plind.port(), step, session);
    // Each reply gets a numbered heading such as "=== 1 API DeviceInfo GetInfo", so inserting a
    // step renumbers every later one in the golden.
    replies += "=== " + std::to_string(++n) + " " + (step.kind == 'I' ? "IGD " : "API ") + step.service + " " +
               step.action + "\n" + visible(normalise(reply)) + "\n";
    // Without this wait the next steps would race the deferred work, and their replies as well as
    // the order of the event log could vary between runs.
    if (std::string_view(step.action) == "ConfigurationFinished") wait_for_event(r, "call gwApi_blankstate_set");
  }
  check_golden("replies.golden", replies);
  // Read by the test process itself after the last step, while the daemon is still running.
  // Changes that were set but never committed appear here and not in the committed golden below.
  check_golden("store_running.golden", running_store());
  check_golden("store_committed.golden", committed_store(r.read_file("/dev/mtdblock1")));
  check_golden("events.golden", visible(normalise(r.events())));
  check_golden("nat.golden", visible(normalise(r.read_file("/sim/nat.state"))));
}

}  // namespace
