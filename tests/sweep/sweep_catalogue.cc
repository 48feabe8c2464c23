/*
 * Builds the lists of actions the sweep sends and the text that a variant puts into an argument.
 * Both list builders walk the daemon's action lists through callbacks that append to a vector;
 * management arguments then come from the permitted-argument rows, with limits from the keyword
 * table, while IGD arguments come from a table here. Ordinary values are looked up by name,
 * mutated ones are made to fit the argument's limit. The hostile text sent and the one searched
 * for afterwards share one source and one cut, so the two must change together.
 */
#include "sweep_catalogue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "api/arguments.h"
#include "api/response.h"
#include "api/vocabulary.h"
#include "igd/igd.h"
#include "setters/set_arguments.h"
#include "xml_text.h"

namespace sweep {
namespace {

// Arguments that reads take and that have no permitted-argument row: the
// login's credentials and the four reads that extract arguments.
struct ExtraArgument {
  int service;
  const char* action;
  const char* argument;
};
constexpr ExtraArgument kReadArguments[] = {
    {kServiceDeviceConfig, "SOAPLogin", "Username"},
    {kServiceDeviceConfig, "SOAPLogin", "Password"},
    {kServiceWLANConfiguration, "GetAvailableChannel", "NewBand"},
    {kServiceWLANConfiguration, "GetSupportMode", "NewBand"},
    {kServiceWLANConfiguration, "Get5GBandChannelInfo", "New5Gband"},
    {kServiceAdvancedQoS, "SetOOKLASpeedTestStart", "Action"},
    {kServiceAdvancedQoS, "SetOOKLASpeedTestStart2", "Action"},
    {kServiceAdvancedQoS, "SetOOKLASpeedTestStart", "NewDUTMac"},
    {kServiceAdvancedQoS, "SetOOKLASpeedTestStart2", "NewDUTMac"},
};

// The IGD actions read these arguments; the values are texts of at most
// 1023 characters.
struct IgdArguments {
  const char* action;
  std::vector<const char*> args;
};
// An IGD action without a row here still enters the catalogue, with no arguments, and is then sent
// bare.
const IgdArguments kIgdArguments[] = {
    {"SetDefaultConnectionService", {"NewDefaultConnectionService"}},
    {"SetConnectionType", {"NewConnectionType"}},
    {"AddPortMapping",
     {"NewRemoteHost", "NewExternalPort", "NewProtocol", "NewInternalPort", "NewInternalClient", "NewEnabled",
      "NewPortMappingDescription", "NewLeaseDuration"}},
    {"DeletePortMapping", {"NewRemoteHost", "NewExternalPort", "NewProtocol"}},
    {"GetSpecificPortMappingEntry", {"NewRemoteHost", "NewExternalPort", "NewProtocol"}},
    {"GetGenericPortMappingEntry", {"NewPortMappingIndex"}},
};
constexpr int kIgdValueLimit = 1023;

constexpr std::string_view kSpecialArguments[] = {"NewConfigFile", "NewFirmware", "NewBlockSiteName", "Action",
                                                  "NewDUTMac"};

// Limit and table position of a name in the argument table: the smallest
// maximum of its rows (NewPassword has two), never more than an entry holds.
Argument argument_named(std::string_view name) {
  Argument arg{std::string(name)};
  arg.special = std::find(std::begin(kSpecialArguments), std::end(kSpecialArguments), name) !=
                std::end(kSpecialArguments);
  for (std::size_t i = 0; i < kKeywordScanLimit; ++i) {
    if (name != s_keyword[i].name) continue;
    // The first row's position is kept; sweep.cc compares positions to choose the arguments that
    // come before a refused one.
    if (arg.table_position < 0) arg.table_position = static_cast<int>(i);
    int cap = static_cast<int>(kCmdValueSize) - 1;
    int limit = std::min(s_keyword[i].max_length, cap);
    // The -1 default means no row seen yet and must stay out of the minimum, where it would win.
    // With a cap of at least 64, rows of 64 and 32 take the limit from -1 to 64 to 32.
    arg.limit = arg.limit < 0 ? limit : std::min(arg.limit, limit);
  }
  return arg;
}

// A name is added once: sweep.cc tells the mutated argument by its address, so a second copy would
// send an ordinary value beside the mutated one.
void add_argument(Action& action, std::string_view name) {
  for (const Argument& a : action.args)
    if (a.name == name) return;  // DeleteBlockDeviceByMAC lists its argument twice
  action.args.push_back(argument_named(name));
}

void add_permitted_arguments(Action& action) {
  for (const SetArgumentRow& row : s_setArgument) {
    if (row.service == kSetArgumentEndService) break;
    if (row.service == action.service && action.name == row.action) add_argument(action, row.argument);
  }
  for (const ExtraArgument& extra : kReadArguments)
    if (extra.service == action.service && action.name == extra.action) add_argument(action, extra.argument);
}

// Context for the callbacks, which capture nothing. It points to the builder's local vector, so it
// is good for the length of the walk.
struct Collector {
  int service;
  std::vector<Action>* out;
};

}  // namespace

// Indexed by the enum's value, so the names must stand in the order of Variant: kFormat is 12 and
// gives the thirteenth name. SWEEP_TRACE has to spell a variant as it is written here.
std::string_view variant_name(Variant v) {
  constexpr std::string_view kNames[] = {"dropped", "empty",     "at-limit", "over-limit", "xml-raw",
                                         "xml-entities", "$(...)", "backquote", "semicolon",  "pipe",
                                         "ampersand", "newline", "%n%s",      "../"};
  return kNames[static_cast<int>(v)];
}

// Rests on the order of Variant: those from kXmlRaw on are hostile, so a new length variant
// belongs before it. The sweep sends the others first to learn which programs an action may run.
bool hostile(Variant v) { return static_cast<int>(v) >= static_cast<int>(Variant::kXmlRaw); }

std::vector<Action> management_actions() {
  std::vector<Action> out;
  for (int service = 0; service < kServiceEndOfFile; ++service) {
    Collector c{service, &out};
    sa_forEachServiceAction(
        service,
        [](int id, bool read, void* ctx) {
          auto* col = static_cast<Collector*>(ctx);
          Action a{col->service, "", read, {}};
          for (const ActionEntry& e : s_Event)
            if (e.id == id) {
              a.name = e.name;
              break;
            }
          // Runs after the name is set, because the rows are matched by service and action name.
          add_permitted_arguments(a);
          col->out->push_back(std::move(a));
        },
        &c);
  }
  return out;
}

std::vector<Action> igd_actions() {
  std::vector<Action> out;
  for (int service = 0; service < 5; ++service) {
    Collector c{service, &out};
    igd_forEachAction(
        service,
        [](const char* name, bool changes, void* ctx) {
          auto* col = static_cast<Collector*>(ctx);
          Action a{col->service, name, !changes, {}};
          for (const IgdArguments& known : kIgdArguments)
            if (a.name == known.action)
              for (const char* arg : known.args) a.args.push_back(Argument{arg, kIgdValueLimit, false, -1});
          col->out->push_back(std::move(a));
        },
        &c);
  }
  return out;
}

// Exact names come first, then rules on parts of the name, then "1" for what is left. args_xml in
// sweep.cc puts the result between the tags unescaped, so a value added here must hold no &, < or
// >.
std::string benign_value(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kKnown[] = {
      {"NewConnectionType", "PPPoE"},     {"NewProtocol", "TCP"},          {"NewExternalPort", "8080"},
      {"NewInternalPort", "80"},         {"NewInternalClient", "192.168.1.20"},
      {"NewRemoteHost", ""},             {"NewEnabled", "1"},             {"NewLeaseDuration", "0"},
      {"NewPortMappingIndex", "0"},      {"NewDefaultConnectionService", "uuid:x:WANConnectionDevice:1,urn:upnp-org:serviceId:WANIPConn1"},
      {"NewStatus", "ChangesApplied"},   {"GUILanguage", "ENU"},          {"NewTimeZone", "GMT+1"},
      {"NewIndexValue", "5"},            {"NewControlOption", "No Limit"}, {"NewMonthlyLimit", "100"},
      {"RestartHour", "3"},              {"RestartMinute", "30"},         {"RestartDay", "1"},
      {"NewAllowOrBlock", "Allow"},      {"NewBlockStateByDefault", "Allow"}, {"Schedule", "Always"},
      {"NewPriority", "High"},           {"NewQoSName", "game"},          {"NewStartingPort", "1000"},
      {"NewEndingPort", "2000"},         {"NewMaxMTUSize", "1400"},       {"NewChannel", "6"},
      {"New5GChannel", "36"},            {"New5G1Channel", "149"},        {"NewRegion", "Europe"},
      {"NewWirelessMode", "300Mbps"},    {"NewWPAEncryptionModes", "WPA2-PSK"}, {"NewSecurityMode", "WPA2-PSK"},
      {"NewWEPAuthType", "Auto"},        {"NewWEPLength", "64"},          {"NewWPAPassphrase", "passphrase1"},
      {"NewWEPPassphrase", "passphrase1"}, {"NewKey1", "passphrase1"},   {"NewPassword", "secret12"},
      {"OldPassword", "password"},       {"NewPeriodStartTime", "01:00"}, {"NewPeriodEndTime", "05:00"},
      {"NewIndex", "1"},                 {"NewAddressingType", "DHCP"},   {"Newidletimer", "5"},
      {"NewConnectionMode", "AlwaysOn"}, {"NewPort", "8443"},             {"NewBand", "2.4G"},
      {"New5Gband", "5G-1"},             {"CheckDurationSecond", "10"},   {"Action", "1"},
      {"NewDUTMac", "00:00:00:00:00:00"}, {"UserOptions", "1"},           {"NewRouteName", "office"},
      {"NewRouteMetric", "2"},           {"NewStaticRouteIndex", "1"},    {"NewDeviceIconChoice", "1"},
      {"NewBandwidthControlOption", "Manual"}, {"NewUplinkBandwidth", "100"}, {"NewEnableStatus", "1"},
      {"NewEnableRecovery", "1"},        {"NewSecurityQuestion1", "1"},   {"NewSecurityQuestion2", "2"},
      {"DeviceType", "1"},               {"Username", "admin"},           {"Password", "password"},
      {"NewBlockSiteName", "2@foo@bar"}, {"NewSessionID", "A7D88AE69687E58D9A00"}, {"YesOrNo", "0"},
      {"NewCTSRTSThreshold", "2347"},    {"New5GCTSRTSThreshold", "2347"}, {"NewTransmitPower", "100"},
      {"New5GTransmitPower", "100"},     {"NewSSID", "Sweep"},            {"New5GSSID", "Sweep5"},
      {"New5G1SSID", "Sweep51"},         {"NewWANRelease", "1"},          {"NewWANRenew", "1"},
      {"NewMACAddressOverride", "0"},    {"NewLANIP", "192.168.1.1"},     {"NewLANSubnet", "255.255.255.0"},
      {"NewStartIP", "192.168.1.2"},     {"NewEndIP", "192.168.1.254"},   {"NewDHCPEnabled", "true"},
      {"NewISPLoginname", "user"},       {"NewISPPassword", "secret"},    {"NewPrimaryDNS", "8.8.8.8"},
      {"NewSecondaryDNS", "8.8.4.4"},    {"NewExternalIPAddress", "10.0.0.2"}, {"NewSubnetMask", "255.0.0.0"},
      {"NewDefaultGateway", "10.0.0.1"}, {"NewMACAddress", "AABBCC000009"},
  };
  for (const auto& [known, value] : kKnown)
    if (known == name) return std::string(value);
  // Tested before the name rule below: NewDeviceNameIconMAC contains both MAC and Name and has to
  // get an address.
  if (name.find("MAC") != std::string_view::npos || name == "MACAddress") return "AA:BB:CC:00:00:09";
  // A name can match on IP and still be a mask: NewRouteIPSubnetMask stops at IP, and the inner
  // test turns its value into 255.255.255.0.
  for (std::string_view ip : {"IP", "Mask", "Gateway", "DNS", "Subnet", "Server"})
    if (name.find(ip) != std::string_view::npos) return name.find("Mask") != std::string_view::npos ? "255.255.255.0" : "192.168.1.30";
  if (name.find("Name") != std::string_view::npos || name.find("Answer") != std::string_view::npos) return "sweep";
  return "1";
}

namespace {

// Hostile text reaching the handler as it stands (before XML escaping).
std::string hostile_text(Variant v) {
  std::string probe(kProbe);
  switch (v) {
    case Variant::kCommandSubstitution:
      return "$(" + probe + ")";
    case Variant::kBackquote:
      return "`" + probe + "`";
    case Variant::kSemicolon:
      return ";" + probe + ";";
    case Variant::kPipe:
      return "|" + probe + "|";
    case Variant::kAmpersand:
      return "&" + probe + "&";
    case Variant::kFormat:
      return "%n%s%n%s%x%x";
    case Variant::kDotDot:
      // Eight steps up lead from a directory at most eight levels deep to the root, and from there
      // into /tmp, one of the places escaped_files searches.
      return "../../../../../../../../tmp/" + std::string(kEscape);
    default:
      // For the length, XML and newline variants there is no text to compare; injected_lines then
      // goes by the marker names alone.
      return "";
  }
}

// Cut to the limit so that the text gets past the length check.
std::string cut(std::string text, int limit) {
  if (limit >= 0 && text.size() > static_cast<std::size_t>(limit)) text.resize(static_cast<std::size_t>(limit));
  return text;
}

// An argument without a limit is treated as having one of 64, so its over-limit text has 65
// characters.
int length_for(const Argument& arg) { return arg.limit >= 0 ? arg.limit : 64; }

}  // namespace

std::string hostile_value(const Argument& arg, Variant v) { return cut(hostile_text(v), length_for(arg)); }

Element element_for(const Argument& arg, Variant v) {
  int at = length_for(arg);
  switch (v) {
    case Variant::kDropped:
      return {false, ""};
    case Variant::kEmpty:
      return {true, ""};
    case Variant::kAtLimit:
      return {true, std::string(static_cast<std::size_t>(at), 'a')};
    case Variant::kOverLimit:
      return {true, std::string(static_cast<std::size_t>(at) + 1, 'a')};
    case Variant::kXmlRaw:
      // Not escaped: the markup itself is the probe, with a closing tag that was never opened.
      return {true, cut("a<b>&c\"d'e</x>", at)};
    case Variant::kXmlEntities:
      // The cut counts the entities as written, so a small limit can end the text inside one: at 6
      // it is &lt;x& and breaks off in the second.
      return {true, cut("&lt;x&gt;&amp;&quot;&apos;&#9;&#10;&#13;&bogus;", at)};
    case Variant::kNewline:
      // Raw line ends, and one written as an entity.
      return {true, cut("x\r\n" + std::string(kProbe) + "&#10;" + std::string(kProbe), at)};
    default:
      // Cut first, then escaped, so that the limit counts unescaped characters: &sweepprobe& has
      // 12 of them and 20 once escaped, and a limit of 12 leaves it whole.
      return {true, xml_escape(cut(hostile_text(v), at))};
  }
}

}  // namespace sweep
