/*
 * Answers a management request: it finds the action named in the request text, does the work and
 * sends an HTTP reply. sa_processResponse picks the action from the service's table and passes it
 * to process_get or process_set. Both finish in sa_ResponseXML, which expands a template, puts the
 * header in front and sends the result. A send gives 0 or -1; when a step refuses the request
 * earlier, its code is returned and no reply has been sent. setResponseBuf, statusError and
 * cmd_data are shared between requests, so one request has to be finished before the next one
 * starts.
 */
#include "response.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

#include "admission.h"
#include "api_hooks.h"
#include "arguments.h"
#include "common/gwapi.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/strutil.h"
#include "credentials.h"
#include "frame/log.h"
#include "frame/reply_out.h"
#include "reply_templates.h"
#include "sessions.h"
#include "template_expand.h"

// Holds the response code text of the reply being built. sa_ResponseXML overwrites the whole array
// before each expansion.
char statusError[kResponseCodeTextSize];
// Holds the SET reply while it is still a template: assemble_set_reply fills it, and
// sa_ResponseXML expands it into a separate buffer.
char setResponseBuf[kSetResponseBufSize];
// The last SET that got as far as its reply, or -1 at the start and after a read whose reply was
// sent or failed to send. Requests refused earlier leave it as it was.
int prev_setfunIndex = -1;
// Set to 1 only when write_image_to_flash returned 0. process_set needs it, together with
// flash_write_completed, before it reboots.
int firmware_upgrade_succesfully = 0;
// Chosen by the New5Gband argument: 0 for 5G-1 and 1 for 5G-2.
int sa_5GBandIndex = 0;

namespace {

// The two values name the flow an action takes, not what its name suggests: SOAPLogin and
// SetDNSMasqDeviceID, for instance, are kGet because a ready template answers them.
constexpr bool kGet = true;
constexpr bool kSet = false;

// One row of a service's table. The id leads to the action's name through sa_stringOut, and the
// flag sends the request to process_get or process_set.
struct ServiceAction {
  int id;
  bool get;
};

// Each service's actions in test order: the first whose name occurs in the
// request wins, so longer names come before their prefixes.
// clang-format off
constexpr ServiceAction kDeviceInfoActions[] = {
    {action::GetInfo, kGet},
    {action::GetSupportFeatureListXML, kGet},
    {action::GetSupportFeatureList, kGet},
    {action::SetDeviceNameIconByMAC, kSet},
    {action::SetDeviceInfoByMAC, kSet},
    {action::SetVeltrixDeviceName, kSet},
    {action::GetSysUpTime, kGet},
    {action::GetAttachDevice, kGet},
    {action::GetSystemLogs, kGet},
    {action::GetSystemInfo, kGet},
};
// Names are looked for anywhere in the request, so a name that contains another must come first,
// even if it does not start with it. GetCheckNewFirmwareResult stands before CheckNewFirmware for
// this reason, just as AddQoSRuleByMAC stands before AddQoSRule and SetGUILanguageStatus before
// SetGUILanguage.
constexpr ServiceAction kDeviceConfigActions[] = {
    {action::SOAPLogin, kGet},
    {action::SOAPLogout, kGet},
    {action::RecoverAdminPassword, kSet},
    {action::ResetAdminPassword, kSet},
    {action::GetInfo, kGet},
    {action::GetBlockSiteInfo, kGet},
    {action::GetTimeZoneInfo, kGet},
    {action::GetConfigInfo, kGet},
    {action::SetEnable, kSet},
    {action::ConfigurationStarted, kSet},
    {action::ConfigurationFinished, kSet},
    {action::SetConfiguration, kSet},
    {action::DeleteBlockDeviceAll, kSet},
    {action::AddStaticRoute, kSet},
    {action::DelStaticRoute, kSet},
    {action::GetStaticRouteTbl, kGet},
    {action::SetBlockSiteEnable, kSet},
    {action::SetBlockSiteName, kSet},
    {action::SetTimeZoneByIndex, kSet},
    {action::SetTimeZone, kSet},
    {action::SetFirmware, kSet},
    {action::Loaddefault, kSet},
    {action::SetGUILanguageStatus, kGet},
    {action::SetGUILanguage, kSet},
    {action::EnableTrafficMeter, kSet},
    {action::SetTrafficMeterOptions, kSet},
    {action::GetTrafficMeterStatistics, kGet},
    {action::GetTrafficMeterEnabled, kGet},
    {action::GetTrafficMeterOptions, kGet},
    {action::GetGUILanguage, kGet},
    {action::GetCheckNewFirmwareResult, kGet},
    {action::WebLogout, kSet},
    {action::CheckNewFirmware, kGet},
    {action::CheckAppNewFirmware, kGet},
    {action::UpdateNewFirmware, kSet},
    {action::Reboot, kSet},
    {action::ResetToFactoryDefault, kSet},
    {action::UpdateAdminPassword, kSet},
    {action::GetSecurityQuestions, kGet},
    {action::IsDLNASupported, kGet},
    {action::IsDLNAEnabled, kGet},
    {action::SetDLNAStatus, kSet},
    {action::SetBlockDeviceEnable, kSet},
    {action::EnableBlockDeviceForAll, kSet},
    {action::SetBlockDeviceByMAC, kSet},
    {action::GetBlockDeviceStateByDefault, kGet},
    {action::SetBlockDeviceStateByDefault, kSet},
    {action::GetBlockDeviceEnableStatus, kGet},
    {action::GetDeviceListByMode, kGet},
    {action::DeleteBlockDeviceByMAC, kSet},
    {action::GetDeviceListAll, kGet},
    {action::SetQoSEnableStatus, kSet},
    {action::GetQoSEnableStatus, kGet},
    {action::GetQoSRules, kGet},
    {action::UpdateQoSPriority, kSet},
    {action::AddQoSRuleByMAC, kSet},
    {action::AddQoSRuleByEthernetPort, kSet},
    {action::AddQoSRule, kSet},
    {action::DeleteQoSRule, kSet},
    {action::GetBandwidthControlEnableStatus, kGet},
    {action::SetBandwidthControlEnableStatus, kSet},
};
constexpr ServiceAction kWANIPConnectionActions[] = {
    {action::GetInfo, kGet},
    {action::GetConnectionTypeInfo, kGet},
    {action::GetDNSLookUpStatus, kGet},
    {action::GetPPPConnStatus, kGet},
    {action::GetPortMappingInfo, kGet},
    {action::SetEnable, kSet},
    {action::SetConnectionType, kSet},
    {action::SetConnection2Type, kSet},
    {action::SetSetupPilotDetection, kSet},
    {action::SetIPInterfaceInfo, kSet},
    {action::SetMACAddress, kSet},
    {action::SetMaxMTUSize, kSet},
    {action::AddPortMapping, kSet},
    {action::DeletePortMapping, kSet},
    {action::GetRemoteManagementEnableStatus, kGet},
    {action::SetRemoteManagementEnable, kSet},
    {action::GetInternetPortInfo, kGet},
};
constexpr ServiceAction kWANEthernetLinkConfigActions[] = {
    {action::GetEthernetLinkStatus, kGet},
    {action::SetWANRelease, kSet},
    {action::SetWANRenew, kSet},
    {action::GetDashboardInternetStatus, kGet},
};
// SetConfigLANIP and SetConfigLANSubnet have to stay ahead of SetConfigLAN, which is the beginning
// of both and would otherwise win.
constexpr ServiceAction kLANConfigSecurityActions[] = {
    {action::GetInfo, kGet},
    {action::SetConfigLANIP, kSet},
    {action::SetConfigLANSubnet, kSet},
    {action::SetConfigLAN, kSet},
    {action::SetConfigDHCPEnabled, kSet},
    {action::SetConfigPassword, kSet},
};
// The names ending in Enabled2 come before those ending in Enabled, and the SSIDBroadcast names
// before the SSID ones. The band stands right after the verb, so Get5GSSID does not contain
// GetSSID and their order is free. The 5G1 variants of GetAvailableChannel and GetSupportMode are
// left out because read_action_from_arguments selects them.
constexpr ServiceAction kWLANConfigurationActions[] = {
    {action::GetInfo, kGet},
    {action::GetWEPSecurityKeys, kGet},
    {action::GetWPASecurityKeys, kGet},
    {action::GetSSIDBroadcast, kGet},
    {action::GetSSID, kGet},
    {action::GetRegion, kGet},
    {action::GetChannelInfo, kGet},
    {action::Get5GSSID, kGet},
    {action::Get5GChannelInfo, kGet},
    {action::GetWirelessMode, kGet},
    {action::GetWPSMode, kGet},
    {action::GetWPSStatus, kGet},
    {action::GetWPSPINInfo, kGet},
    {action::SetEnable, kSet},
    {action::Set5GEnable, kSet},
    {action::Set5G1Enable, kSet},
    {action::SetWMMEnable, kSet},
    {action::SetTurnWirelessOffPeriod, kSet},
    {action::DeleteTurnWirelessOffPeriodByIndex, kSet},
    {action::Delete5GTurnWirelessOffPeriodByIndex, kSet},
    {action::Set5GTurnWirelessOffPeriod, kSet},
    {action::Set5GWMMEnable, kSet},
    {action::SetAdvancedWirelessSettings, kSet},
    {action::SetTurnWirelessOffBySchedule, kSet},
    {action::Set5GTurnWirelessOffBySchedule, kSet},
    {action::DeleteTurnWirelessOffPeriodAll, kSet},
    {action::Delete5GTurnWirelessOffPeriodAll, kSet},
    {action::SetWLANNoSecurity, kSet},
    {action::SetWLANWEPByKeys, kSet},
    {action::SetWLANWEPByPassphrase, kSet},
    {action::SetWLANWPAPSKByPassphrase, kSet},
    {action::SetSSIDBroadcast, kSet},
    {action::SetSSID, kSet},
    {action::Set5GSSIDBroadcast, kSet},
    {action::Set5GSSID, kSet},
    {action::Set5G1SSID, kSet},
    {action::Set5GChannel, kSet},
    {action::Set5G1Channel, kSet},
    {action::SetChannel, kSet},
    {action::SetWPSMode, kSet},
    {action::PressWPSPBC, kSet},
    {action::SetGuestAccessEnabled2, kSet},
    {action::Set5GGuestAccessEnabled2, kSet},
    {action::Set5G1GuestAccessEnabled2, kSet},
    {action::Set5GGuestAccessNetwork, kSet},
    {action::Set5G1GuestAccessNetwork, kSet},
    {action::SetGuestAccessEnabled, kSet},
    {action::GetGuestAccessEnabled, kGet},
    {action::Set5GGuestAccessEnabled, kSet},
    {action::Set5G1GuestAccessEnabled, kSet},
    {action::Get5GGuestAccessEnabled, kGet},
    {action::Get5G1GuestAccessEnabled, kGet},
    {action::GetGuestAccessNetworkInfo, kGet},
    {action::Get5GGuestAccessNetworkInfo, kGet},
    {action::Get5G1GuestAccessNetworkInfo, kGet},
    {action::SetGuestAccessNetwork, kSet},
    {action::GetAvailableChannel, kGet},
    {action::GetSupportMode, kGet},
    {action::Get5GBandChannelInfo, kGet},
    {action::IsSmartConnectSupported, kGet},
    {action::IsSmartConnectEnabled, kGet},
    {action::Is5GSupported, kGet},
    {action::Is60GSupported, kGet},
    {action::Set5GWLANNoSecurity, kSet},
    {action::Set5G1WLANNoSecurity, kSet},
    {action::Set5GWLANWEPByKeys, kSet},
    {action::Set5GWLANWEPByPassphrase, kSet},
    {action::Set5GWLANWPAPSKByPassphrase, kSet},
    {action::Set5G1WLANWEPByKeys, kSet},
    {action::Set5G1WLANWEPByPassphrase, kSet},
    {action::Set5G1WLANWPAPSKByPassphrase, kSet},
    {action::Get5GWirelessMode, kGet},
    {action::Get5GWPASecurityKeys, kGet},
    {action::Get5G1WPASecurityKeys, kGet},
    {action::Get5GWEPSecurityKeys, kGet},
    {action::Get5GInfo, kGet},
    {action::Get5G1Info, kGet},
    {action::SetSmartConnectEnable, kSet},
    {action::SetConfigPassword, kSet},
    {action::GetDashboardInfo, kGet},
    {action::Get5GDashboardInfo, kGet},
    {action::GetGuestDashboardInfo, kGet},
    {action::Get5GGuestDashboardInfo, kGet},
};
constexpr ServiceAction kTimeActions[] = {
    {action::GetInfo, kGet},
};
// As these are kGet, they skip sa_parseRcvCmd and need_signal_httpd, which belong to the SET flow,
// and reset prev_setfunIndex to -1 when answered.
constexpr ServiceAction kParentalControlActions[] = {
    {action::GetAllMACAddresses, kGet},
    {action::EnableParentalControl, kGet},
    {action::SetDNSMasqDeviceID, kGet},
    {action::GetDNSMasqDeviceID, kGet},
    {action::DeleteMACAddress, kGet},
    {action::GetEnableStatus, kGet},
    {action::Authenticate, kGet},
};
// The names ending in 2 must come first, since the shorter names are contained in them.
constexpr ServiceAction kAdvancedQoSActions[] = {
    {action::SetOOKLASpeedTestStart2, kGet},
    {action::GetOOKLASpeedTestResult2, kGet},
    {action::SetOOKLASpeedTestStart, kGet},
    {action::GetOOKLASpeedTestResult, kGet},
};
constexpr ServiceAction kUserOptionsTCActions[] = {
    {action::SetUserOptionsTC, kSet},
};
// clang-format on

constexpr std::span<const ServiceAction> kServiceActions[] = {
    kDeviceInfoActions,        kDeviceConfigActions, kWANIPConnectionActions, kWANEthernetLinkConfigActions,
    kLANConfigSecurityActions, kWLANConfigurationActions, kTimeActions,     kParentalControlActions,
    kAdvancedQoSActions,       kUserOptionsTCActions,
};

// Longest part of a name that sa_findKeyword compares; a longer name matches on its first 99
// characters.
constexpr std::size_t kFindKeywordMax = 99;
// Longest action name in a SET reply. It is cut once, before use, so that the opening and closing
// elements stay equal.
constexpr std::size_t kSetActionNameMax = 49;
// Room for an expanded body, 128 KiB. A larger expansion limit is added on top of it.
constexpr std::size_t kReplyBufferSize = 131072;
// Room kept in front of the body, and also the size of the header buffer. The two must agree, or a
// long header could start before the allocation.
constexpr std::size_t kReplyHeaderMax = 1024;
// Text after the placeholder beyond this many bytes is dropped, so the end of the configuration
// template has to fit in it once expanded.
constexpr std::size_t kKeptAfterPlaceholder = 511;
// Identifiers of this length or more are not compared at all.
constexpr std::size_t kConfigSessionCheckMax = 40;
// Must be spelled exactly as in the configuration template. It views a string literal, so its data
// is NUL-terminated and can be given to strstr.
constexpr std::string_view kConfigFilePlaceholder = "###NVRAM_FILE_IDENTIFIED_CHAR***";
// The header's end, around the router's LAN address.
constexpr std::string_view kHeaderTailToAddress =
    "\r\nCONTENT-TYPE: text/xml; charset=\"UTF-8\"\r\nSERVER: \"OS/version\" UPnP/1.0 \"product/version\"\r\n"
    "Access-Control-Allow-Origin: http://";
// The empty line at its end closes the HTTP header, so this part has to be added last.
constexpr std::string_view kHeaderTailAfterAddress = "\r\nAccess-Control-Allow-Methods: POST\r\n\r\n";

// ---- GET flow -------------------------------------------------------------

// The arguments of the four reads that take some decide the action.
int read_action_from_arguments(int action) {
  // cmd_data holds the parsed arguments, so sa_parseRcvCmd must have run for this request. Empty
  // slots are skipped, and the first slot with one of the three keywords decides; later ones are
  // not looked at.
  for (const auto& e : cmd_data) {
    if (e.data[0] == '\0') continue;
    switch (e.index) {
      case keyword::New5Gband:
        if (std::strcmp(e.data, "5G-1") == 0) sa_5GBandIndex = 0;
        else if (std::strcmp(e.data, "5G-2") == 0) sa_5GBandIndex = 1;
        dbg_print(3, "%s:%d cmdaddr (%s)\n", "sa_processGetCmd", __LINE__, e.data);
        return action::Get5GBandChannelInfo;
      case keyword::CheckDurationSecond:
        // Text that does not start with a number gives 0.
        check_duration_time = std::atoi(e.data);
        dbg_print(3, "%s:%d cmdaddr (%s)\n", "sa_processGetCmd", __LINE__, e.data);
        return action::CheckAppNewFirmware;
      case keyword::NewBand: {
        dbg_print(3, "%s:%d cmdaddr (%s)\n", "sa_processGetCmd", __LINE__, e.data);
        // The band 5G1 turns GetSupportMode into Get5G1SupportMode, while a band that is neither
        // 5G nor 5G1 keeps GetSupportMode.
        bool band5 = std::strcmp(e.data, "5G") == 0 || std::strcmp(e.data, "5G1") == 0;
        if (action == action::GetAvailableChannel)
          return band5 ? action::Get5G1AvailableChannel : action::GetAvailableChannel;
        if (action == action::GetSupportMode) return band5 ? action::Get5G1SupportMode : action::GetSupportMode;
        // A band sent with one of the other two reads does not select a variant, so the general
        // information is returned.
        return action::GetInfo;
      }
      default:
        break;
    }
  }
  // Without a deciding argument the reply is the service's general information, not an error.
  return action::GetInfo;
}

// Has to stay in step with read_action_from_arguments: an action added only here would have its
// arguments parsed and then be answered as GetInfo.
bool reads_arguments(int action) {
  return action == action::GetAvailableChannel || action == action::GetSupportMode ||
         action == action::CheckAppNewFirmware || action == action::Get5GBandChannelInfo;
}

// Does what the read needs first, then sends the template of the action that results, which may
// differ from the one requested. A result from sa_ResponseXML means a reply was attempted; the
// earlier returns hand back a code with nothing sent.
int process_get(int service, int action, const char* request, int sock, int request_len,
                unsigned int client_addr) {
  dbg_print(2, "%s(): hasSETCmd = %d, setfunIndex = %d, getfunIndex = %d\n", "sa_processResponse", 0, -1, action);
  int code = rc::kSuccess;
  // Needs neither arguments nor the template table, so it is answered at once.
  if (service == kServiceTime && action == action::GetInfo)
    return sa_ResponseXML(kExpandLimit, Time_GetInfo_NTP_httpBody, sock, code);

  // Admission has looked the client up for this request.
  const char* mac = ClientMAC;

  if (reads_arguments(action)) {
    if (int r = sa_parseRcvCmd(request, request_len)) return r;
    action = read_action_from_arguments(action);
  } else if (action == action::SetOOKLASpeedTestStart2 || action == action::SetOOKLASpeedTestStart) {
    // A failed parse does not end the request here; the hook is told about it through the flag and
    // decides itself.
    bool flag = sa_parseRcvCmd(request, request_len) != 0;
    auto start = sa_apiHooks().speedtest_start;
    // With no hook installed the test cannot start, and the request fails instead of reporting a
    // start that never happened.
    int r = start ? start(action, flag) : rc::kActionFailed;
    if (r != 0) return r;
  } else if (action == action::SOAPLogin) {
    // The result is either a refusal code or the number of the session slot that was opened. It is
    // passed on unchanged, because sa_ResponseXML tells the two apart.
    code = sa_soapLogin(request, mac, client_addr);
  } else if (action == action::SOAPLogout) {
    // The outcome is not looked at: code stays kSuccess, so a logout is answered as successful.
    sa_soapLogout(request, mac, client_addr);
  }

  dbg_print(2, "%s(): type = %d, function = %d\n", "sa_processGetCmd", service, action);
  // Looked up only now, since the arguments may have changed the action.
  const char* tmpl = sa_replyTemplate(service, action);
  if (tmpl == nullptr) return rc::kActionFailed;
  // The configuration reply gets an expansion limit of its own; sa_ResponseXML sizes its buffer
  // from this value.
  long limit = action == action::GetConfigInfo ? kConfigFileExpandLimit : kExpandLimit;
  return sa_ResponseXML(limit, tmpl, sock, code);
}

// ---- SET flow -------------------------------------------------------------

class TextBuilder {
 public:
  // The size must be at least 1, because the terminating NUL is written at once and add reserves a
  // byte for it.
  TextBuilder(char* buf, std::size_t size) : buf_(buf), size_(size) { buf_[0] = '\0'; }
  TextBuilder& add(std::string_view text) {
    // Text that does not fit is cut without an error. With a size of 10 and 7 bytes used, room is
    // 2, so adding abcd keeps ab and the last byte stays free for the NUL.
    std::size_t room = size_ - 1 - used_;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(buf_ + used_, text.data(), n);
    used_ += n;
    buf_[used_] = '\0';
    return *this;
  }
  std::size_t size() const { return used_; }

 private:
  // Borrowed from the caller, who must keep it alive; nothing is freed here.
  char* buf_;
  std::size_t size_;
  // Stays at or below size_ - 1, so the subtraction in add cannot wrap round.
  std::size_t used_ = 0;
};

// The SET reply body: the action's response element with the given result
// elements. 402 when the action has no name.
int assemble_set_reply(int action, std::string_view elements) {
  const char* full_name = sa_stringOut(action);
  if (full_name == nullptr) return rc::kUnknownArgument;
  std::string_view name(full_name);
  if (name.size() > kSetActionNameMax) name = name.substr(0, kSetActionNameMax);
  // Starting the builder empties the buffer, which drops the previous SET reply.
  TextBuilder reply(setResponseBuf, sizeof setResponseBuf);
  reply.add(xml_soap_envelope).add(xml_soap_body_start);
  // The service type tag goes in unexpanded; sa_ResponseXML fills it in later. For an action named
  // Reboot the element becomes m:RebootResponse.
  reply.add("    <m:").add(name).add("Response\r\n        xmlns:m=\"<%sa_service_type();%>\">\r\n");
  // An empty string is normal here and leaves the response element without results.
  reply.add(elements);
  reply.add("    </m:").add(name).add("Response>\r\n");
  reply.add(xml_soap_body_end);
  return 0;
}

// Translates the number from the detect_wan_type hook into the name used in the reply. Numbers
// without a case, such as 6 and 7, give Down.
std::string_view connection_type_of_number(int number) {
  switch (number) {
    case 1: return "Static";
    case 2: return "DHCP";
    case 3: return "PPPoE";
    case 4: return "PPTP";
    case 5: return "BigPond";
    case 8: return "L2TP";
    default: return "Down";
  }
}

// Gives the reply name for the stored wan_proto. A key may occur anywhere in the value, the first
// hit in table order wins, and a value with no known key gives Down.
std::string_view connection_type_of_wan_proto() {
  static constexpr std::pair<const char*, std::string_view> kTypes[] = {
      {"DHCP", "DHCP"}, {"Static", "Static"}, {"pppoe", "PPPoE"},   {"pptp", "PPTP"},
      {"l2tp", "L2TP"}, {"bpa", "BigPond"},   {"pppoa", "PPPoA"}, {"ipoa", "IpoA"},
  };
  const char* proto = zeloNvramConfig_get("wan_proto");
  for (const auto& [key, text] : kTypes)
    if (stristr(proto, key) != nullptr) return text;
  return "Down";
}

// One result element on its own line.
void element_line(char* out, std::size_t size, std::string_view name, std::string_view text) {
  // The precisions limit each text to its view, which need not end in NUL. snprintf cuts the line
  // to the buffer: the longest one written here, NewSmartConnectEnable with one digit, takes 58
  // bytes of the 256 available.
  std::snprintf(out, size, "        <%.*s>%.*s</%.*s>\r\n", static_cast<int>(name.size()), name.data(),
                static_cast<int>(text.size()), text.data(), static_cast<int>(name.size()), name.data());
}

// Whether a later SET names the configuration session that
// ConfigurationStarted opened. Only logged: the login cookie already
// authenticates every change, and the identifier is the client's own.
void check_configuration_session(const char* request) {
  dbg_print(3, "%s()\n", "sa_checkSessionID");
  const char* name = std::strstr(request, "SessionID");
  const char* gt = name ? std::strchr(name, '>') : nullptr;
  const char* end = gt ? std::strstr(gt + 1, "</") : nullptr;
  // A request without a complete SessionID element is passed over. gt points at the bracket before
  // the text, hence the extra 1: for the text ABC, end - gt is 4 and the length 3.
  if (end == nullptr || static_cast<std::size_t>(end - gt - 1) >= kConfigSessionCheckMax) return;
  std::size_t len = static_cast<std::size_t>(end - gt - 1);
  if (std::strncmp(sa_configSessionId, gt + 1, len) != 0)
    dbg_print(3, "%s(): the configuration session differs\n", "sa_checkSessionID");
}

// Tells process_set how to go on. With reply set, code becomes the response code of a normal SET
// reply; otherwise it is the result of the whole request.
struct SetOutcome {
  bool reply;  // false: return code as it is, nothing sent here
  int code;
};

// The reply's code and result elements, or a result that ends the request
// without this reply: a response code, or what a special argument returned.
SetOutcome run_set_action(int service, int action, const char* request, int request_len, char* elements,
                          std::size_t elements_size) {
  // Most actions have no result elements, and assemble_set_reply reads this string in any case, so
  // it has to be valid from the start.
  elements[0] = '\0';
  const ApiHooks& hooks = sa_apiHooks();
  if (action == action::SetSetupPilotDetection) {
    dbg_print(3, "Start the detection algorithm in the Wizard....\n");
    // This action, PressWPSPBC and Reboot are settled before sa_parseRcvCmd, so their arguments
    // are never parsed.
    if (hooks.detect_wan_type == nullptr) return {false, rc::kActionFailed};
    int type = hooks.detect_wan_type();
    if (type == 0) zeloNvramConfig_set("wan_proto", "static");
    element_line(elements, elements_size, "NewConnectionType", connection_type_of_number(type));
    return {true, rc::kSuccess};
  }
  if (action == action::PressWPSPBC) {
    dbg_print(3, "%s()\n", "sa_setPressWpsPbc");
    // The push-button press is passed on as a signal to swresetd. The command's result is not
    // checked, so the reply reports success either way.
    platform_system("killall -SIGCHLD swresetd");
    return {true, rc::kSuccess};
  }
  if (action == action::Reboot) {
    // Without the post-reply step nothing would reboot: don't claim it will.
    if (hooks.post_reply_actions == nullptr) return {false, rc::kActionFailed};
    // Only marks the reboot as wanted. It must not happen here, as the client would then get no
    // reply.
    rebootRequiredByClient = 1;
    return {true, rc::kSuccess};
  }
  // Must come before need_signal_httpd: that hook is given only the service and the action, not
  // the request, so the arguments have to be parsed by then.
  if (int r = sa_parseRcvCmd(request, request_len)) return {false, r};
  // Ends with its own code once the arguments are parsed, and never gets a SET reply from here.
  if (action == action::RecoverAdminPassword) return {false, rc::kRecoverAdminPassword};
  if (hooks.need_signal_httpd == nullptr) return {false, rc::kActionFailed};
  int code = hooks.need_signal_httpd(service, action);
  // Codes 0 and 1 go on to the normal reply and appear in it; from 2 upwards the code goes back to
  // the caller and no SET reply is built.
  if (code > 1) return {false, code};
  if (action == action::SetWLANNoSecurity || action == action::Set5GWLANNoSecurity ||
      action == action::Set5G1WLANNoSecurity) {
    // Unlike the other hooks this one may be absent without failing the action, and it runs only
    // after need_signal_httpd has let the action through.
    if (hooks.apply_open_security) hooks.apply_open_security(action);
  } else if (action == action::WebLogout) {
    sa_webLogout();
  }
  // Both results are read from the configuration after the hook has run, so the client sees the
  // stored setting and not an echo of its own argument.
  if (action == action::SetConnectionType)
    element_line(elements, elements_size, "NewConnectionType", connection_type_of_wan_proto());
  else if (action == action::SetSmartConnectEnable)
    element_line(elements, elements_size, "NewSmartConnectEnable",
                 zeloNvramConfig_match("enable_band_steering_pre", "1") ? "1" : "0");
  return {true, code};
}

// Runs the action, builds the reply text, writes a waiting firmware image if there is one, and
// only then sends. The reply carries the outcome of the flash write, so that order must stay.
int process_set(int service, int action, const char* request, int sock, int request_len) {
  // ConfigurationStarted is exempt from the check because it is the request that opens the
  // session. ConfigurationFinished is still compared, as its identifier is cleared only at the
  // end.
  if (action != action::ConfigurationStarted) {
    if (action == action::ConfigurationFinished) zeloNvramConfig_set("wla_temp_setting", "0");
    check_configuration_session(request);
  }
  dbg_print(2, "%s(): hasSETCmd = %d, setfunIndex = %d, getfunIndex = %d\n", "sa_processResponse", 1, action, -1);
  char elements[256];
  auto [reply, code] = run_set_action(service, action, request, request_len, elements, sizeof elements);
  if (!reply) return code;
  // Comes before the flash write, so an action without a name ends the request while the flash is
  // still untouched.
  if (int r = assemble_set_reply(action, elements)) return r;

  const FirmwareCalls& firmware = sa_firmwareCalls();
  // UpdateNewFirmware writes nothing unless a downloaded image is ready; without one it gets an
  // ordinary SET reply.
  bool flashing = action == action::UpdateNewFirmware && firmware.downloaded_image_ready();
  if (flashing) {
    // Replaces the code from run_set_action, so the client learns whether the write worked.
    code = firmware.write_image_to_flash();
    firmware_upgrade_succesfully = code == 0 ? 1 : 0;
  }
  int sent = sa_ResponseXML(kExpandLimit, setResponseBuf, sock, code);
  // Rebooting needs a write that succeeded and is complete. The send result is not part of the
  // condition, so a client that has gone away does not stop the update.
  if (flashing && firmware.flash_write_completed() && firmware_upgrade_succesfully) {
    dbg_print(3, "ready to reboot\n");
    // The reply is already out; the pause gives the client time to receive it before the
    // connection closes and the router goes down.
    platform_sleep(5);
    close(sock);
    dbg_print(3, "start to reboot\n");
    platform_reboot();
  }
  // Reached only when a reply was built; the early returns above keep the previous value.
  prev_setfunIndex = action;
  if (action == action::ConfigurationFinished) {
    // Closes the configuration session, now that this request has been compared with it.
    sa_configSessionId[0] = '\0';
    // Passes the stored blank_state on to gwApi: 1 if it is exactly 1, otherwise 0.
    gwApi_blankstate_set(zeloNvramConfig_match("blank_state", "1") ? 1 : 0);
  }
  return sent;
}

// ---- Reply ----------------------------------------------------------------

// Logs the status line and headers; the session id never reaches the log.
void log_reply_header(const char* header, std::size_t len) {
  dbg_print(1, "%s: ===== pkt response start =====\n", "sa_ResponseXML");
  std::string_view text(header, len);
  // Must match the text that build_header writes. If the two drift apart, the search fails and the
  // whole header is logged with the session id in it.
  constexpr std::string_view kCookie = "Set-Cookie: sess_id=";
  std::size_t at = text.find(kCookie);
  if (at == std::string_view::npos) {
    dbg_print(1, "%.*s", static_cast<int>(text.size()), text.data());
  } else {
    std::size_t id_end = text.find(';', at);
    // Without a semicolon everything after the cookie name is hidden, so a header cut short does
    // not reveal the id.
    if (id_end == std::string_view::npos) id_end = text.size();
    // Prints the part before the cookie, the cookie's name, the word hidden in place of the id,
    // and the rest from the semicolon on.
    dbg_print(1, "%.*s%.*s(hidden)%.*s", static_cast<int>(at), text.data(), static_cast<int>(kCookie.size()),
              kCookie.data(), static_cast<int>(text.size() - id_end), text.data() + id_end);
  }
  dbg_print(1, "%s: ===== pkt response end =======\n", "sa_ResponseXML");
}

// The status line and headers for a body of body_len bytes.
// Text put together in a fixed buffer, cut to it and NUL-terminated.
class HeaderText {
 public:
  // Needs a size of at least 1 for the NUL written here.
  HeaderText(char* out, std::size_t size) : out_(out), size_(size) { out_[0] = '\0'; }
  [[gnu::noinline]] void add(std::string_view text) {
    // used_ never goes above size_ - 1, so the room is never negative; once the buffer is full,
    // further text is dropped.
    std::size_t n = std::min(text.size(), size_ - 1 - used_);
    std::memcpy(out_ + used_, text.data(), n);
    used_ += n;
    out_[used_] = '\0';
  }
  std::size_t length() const { return used_; }

 private:
  char* out_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// Plain appends: a header is built for every reply, and printf costs more
// than the header itself.
std::size_t build_header(char* out, std::size_t size, std::size_t body_len, const char* session_id) {
  HeaderText header(out, size);
  header.add("HTTP/1.1 200 OK\r\nCONTENT-LENGTH:");
  // A signed 64-bit number takes at most 20 characters. The digits are measured by the end
  // pointer, so no NUL is needed after them.
  char digits[24];
  char* end = put_decimal(digits, static_cast<long>(body_len));
  header.add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  // Only a successful login passes an id; other replies go out without a cookie.
  if (session_id != nullptr) {
    header.add("\r\nSet-Cookie: sess_id=");
    header.add(session_id);
    header.add("; SameSite=Strict");
  }
  char lan_ip[64];
  // Read again for each reply, so a changed LAN address takes effect at once. It becomes the
  // allowed origin, which lets browser pages loaded from that address read the reply.
  zeloNvramConfig_read("lan_ipaddr", lan_ip, sizeof lan_ip);
  header.add(kHeaderTailToAddress);
  header.add(lan_ip);
  header.add(kHeaderTailAfterAddress);
  return header.length();
}

int send_reply(int sock, const char* reply, std::size_t len) {
  // A result of 0 counts as a failure too. Callers see only 0 or -1, which keeps send results
  // apart from response codes.
  if (upnp_send(sock, reply, len) <= 0) {
    dbg_print(2, "SOAPACTION: Send data error 1\n");
    return -1;
  }
  return 0;
}

// Configuration-file reply: the backup text takes the placeholder's place.
int send_config_file_reply(int sock, const char* body, std::size_t placeholder_at) {
  // The placeholder is 32 characters long, so if it starts at 300 the text after it starts at 332.
  std::string_view after(body + placeholder_at + kConfigFilePlaceholder.size());
  if (after.size() > kKeptAfterPlaceholder) after = after.substr(0, kKeptAfterPlaceholder);
  // make_backup_text is given no size, so kBackupTextSize is the bound its output has to keep.
  // Both allocations return null on failure instead of throwing.
  std::unique_ptr<char[]> file(new (std::nothrow) char[kBackupTextSize]);
  // Adds up the largest size of each part: header, text before the placeholder, backup and kept
  // end. The copies below therefore fit without checks of their own.
  std::size_t reply_size = kReplyHeaderMax + placeholder_at + kBackupTextSize + kKeptAfterPlaceholder;
  std::unique_ptr<char[]> reply(new (std::nothrow) char[reply_size]);
  if (!file || !reply) {
    dbg_print(2, "Memery allocate Error 2\n");
    return -1;
  }
  int file_len = sa_firmwareCalls().make_backup_text(file.get());
  // A zero or negative length means there is no backup text; the reply is still sent, with nothing
  // in the placeholder's place.
  std::size_t file_size = file_len > 0 ? static_cast<std::size_t>(file_len) : 0;
  if (file_size >= kBackupTextSize) file_size = kBackupTextSize - 1;
  // The header states the body length, so the final parts must be known first. With 300 bytes
  // before, 5000 of backup and 40 after, it says 5340.
  std::size_t header_len = build_header(reply.get(), kReplyHeaderMax, placeholder_at + file_size + after.size(), nullptr);
  log_reply_header(reply.get(), header_len);
  char* p = reply.get() + header_len;
  std::memcpy(p, body, placeholder_at);
  p += placeholder_at;
  std::memcpy(p, file.get(), file_size);
  p += file_size;
  std::memcpy(p, after.data(), after.size());
  p += after.size();
  return send_reply(sock, reply.get(), static_cast<std::size_t>(p - reply.get()));
}

// The login reply is the one that opens a session: its template, known by
// its address (a search of every reply for its element cost more than the
// rest of the reply's framing).
bool is_login_reply(const char* tmpl) { return tmpl == DeviceConfig_SOAPLogin_httpBody; }

// Returns the first action in table order whose name the request contains, or null when none does
// or the service is out of range. The service number is the index into kServiceActions, so the
// order of that array must not change. sa_selectAction and sa_processResponse both use this, so
// they agree on the action.
const ServiceAction* select_action(int service, const char* request) {
  if (service < 0 || service >= static_cast<int>(std::size(kServiceActions))) return nullptr;
  for (const ServiceAction& a : kServiceActions[service])
    if (sa_findKeyword(request, a.id)) return &a;
  return nullptr;
}

}  // namespace

void sa_clearResponseCode() { std::memset(statusError, 0, sizeof statusError); }

// Returns 1 if the request contains the name that belongs to the id, otherwise 0. An id without a
// name also counts as not found, so a table entry like that is passed over.
int sa_findKeyword(const char* request, int id) {
  const char* name = sa_stringOut(id);
  if (name == nullptr) {
    dbg_print(3, "%s(%d):Could not found out the keyword!! key_index = %d\n", "sa_findKeyword", __LINE__, id);
    return 0;
  }
  char cut[kFindKeywordMax + 1];
  copy_text(cut, sizeof cut, name);
  return stristr(request, cut) != nullptr ? 1 : 0;
}

// Names the action that sa_processResponse would run, without running it; -1 if there is none.
int sa_selectAction(int service, const char* request) {
  const ServiceAction* a = select_action(service, request);
  return a ? a->id : -1;
}

int sa_processResponse(int service, const char* request, int sock, int request_len, unsigned int client_addr) {
  dbg_print(2, "%s(): type = %d\n", "sa_processResponse", service);
  if (service < 0 || service >= static_cast<int>(std::size(kServiceActions))) {
    dbg_print(2, "Default value in sa_processResponse();\n");
    return rc::kActionFailed;
  }
  const ServiceAction* a = select_action(service, request);
  if (a == nullptr) return rc::kActionFailed;
  if (a->get) {
    int sent = process_get(service, a->id, request, sock, request_len, client_addr);
    // Both values mean that the reply was built and a send tried or given up. A read that ended
    // with another code does not touch prev_setfunIndex.
    if (sent == 0 || sent == -1) prev_setfunIndex = -1;
    return sent;
  }
  return process_set(service, a->id, request, sock, request_len);
}

// Expands tmpl and sends it with a header, returning 0 or -1. The limit bounds the expansion and
// can enlarge the buffer. The code goes into the reply, except that for the login template it is
// normally a session slot.
int sa_ResponseXML(long limit, const char* tmpl, int sock, int code) {
  const char* session_id = nullptr;
  // Apart from these two refusals, a login's code is a slot number: 2 means slot 2, and the client
  // is told kSuccess. Slot numbers must therefore never equal either refusal code.
  if (is_login_reply(tmpl) && code != rc::kNotAuthorised && code != rc::kNoSessionSlot) {
    // Counts successful logins in the stored configuration. A value that is not a number reads as
    // 0, so the count becomes 1.
    long count = std::atol(zeloNvramConfig_get("RA_manageByAppCount"));
    char count_text[24];
    std::snprintf(count_text, sizeof count_text, "%ld", count + 1);
    zeloNvramConfig_set("RA_manageByAppCount", count_text);
    zeloNvramConfig_set("RA_manageByGuiApp", "APP");
    // The slot number has to be used before the next line overwrites it.
    session_id = sa_sessionIdOfSlot(code);
    code = rc::kSuccess;
  }
  // A limit of up to 131072 gets a buffer of 131072; a limit of 200000 gets 331072, leaving 131072
  // bytes beyond the limit.
  std::size_t size = limit > static_cast<long>(kReplyBufferSize) ? static_cast<std::size_t>(limit) + kReplyBufferSize
                                                                  : kReplyBufferSize;
  // One buffer: the body is expanded behind room for the header, which is
  // then put right in front of it, so the body is never copied.
  std::unique_ptr<char[]> reply(new (std::nothrow) char[kReplyHeaderMax + size]);
  if (!reply) {
    dbg_print(2, "Memery allocate Error 1\n");
    return -1;
  }
  char* body = reply.get() + kReplyHeaderMax;
  auto wire = sa_responseCodeWire(code);
  // Done before the expansion, so that the body carries this reply's code and not the previous
  // one.
  std::memcpy(statusError, wire.data(), sizeof statusError);
  data2XML(tmpl, body, size, limit);
  // Relies on data2XML leaving a NUL-terminated string in the buffer.
  std::size_t body_len = std::strlen(body);

  // Only the configuration-file reply holds the placeholder by design. In any
  // other reply the same text can only come from outside (a device's host
  // name, a name set by the app) and is sent as it stands.
  if (tmpl == DeviceConfig_GetConfigInfo_httpBody)
    if (const char* placeholder = std::strstr(body, kConfigFilePlaceholder.data()))
      return send_config_file_reply(sock, body, static_cast<std::size_t>(placeholder - body));

  // Built apart from the body, because its length is known only when it is complete and it has to
  // end exactly where the body begins.
  char header[kReplyHeaderMax];
  std::size_t header_len = build_header(header, sizeof header, body_len, session_id);
  log_reply_header(header, header_len);
  // A header of 300 bytes starts at offset 724 of the 1024 kept free, so header and body lie
  // together and go out in one send.
  char* start = body - header_len;
  std::memcpy(start, header, header_len);
  return send_reply(sock, start, header_len + body_len);
}

// Answers with nothing but a code. It suits the codes that sa_processResponse returns when it has
// sent no reply itself.
int sa_sendErrorReply(int sock, int code) {
  return sa_ResponseXML(kExpandLimit, soap_errorCodeOnly_httpBody, sock, code);
}

// Calls fn for each action of the service in table order, with read true for actions that take the
// GET flow. ctx is handed through untouched, and an unknown service number leads to no calls.
void sa_forEachServiceAction(int service, void (*fn)(int action, bool read, void* ctx), void* ctx) {
  if (service < 0 || service >= static_cast<int>(std::size(kServiceActions))) return;
  for (const auto& a : kServiceActions[service]) fn(a.id, a.get, ctx);
}
