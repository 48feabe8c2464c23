/*
 * Stores the QoS switches and uplink figures in NVRAM, and prepares the arguments of QoS rules for
 * the web server. begin_request zeroes the argument count, each rule setter adds one and sets
 * httpApiPending, and the completion for the action then compares the count with the number it
 * needs. Values are rewritten in http_cmd_data, which the set engine must have filled before the
 * setters run; cmd_data keeps the client's words. If the count or the status is bad, the pending
 * mark is cleared, so ConfigurationFinished closes the session instead of handing a rule over.
 */
#include "qos_setters.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "api/engine_state.h"
#include "api/arguments.h"
#include "frame/log.h"
#include "api/mac_text.h"
#include "common/nvram.h"
#include "stored_number.h"

namespace {

// QoS-rule arguments seen in this request.
int cmdQoSItem = 0;

int stored_number(const char* key) { return std::atoi(zeloNvramConfig_get(key)); }

// A word a client may send and the code it stands for.
struct Choice {
  std::string_view word;
  const char* code;
};

// The code of the word value names, or fallback.
template <std::size_t N>
const char* code_of(const char* value, const Choice (&choices)[N], const char* fallback) {
  for (const Choice& c : choices)
    if (c.word == value) return c.code;
  return fallback;
}

// Stores the code that matches value in key; 402 when none does, else 1
// when the stored number changed.
template <std::size_t N>
int set_choice(const char* key, const char* value, const Choice (&choices)[N]) {
  // The word is looked up before the store is touched, so an unknown one changes nothing. With 1
  // stored in qos_bw_set_sel, AutoBandwidth writes 2 and the result is 1; sending it again gives
  // 0.
  const char* code = code_of(value, choices, nullptr);
  if (code == nullptr) return rc::kUnknownArgument;
  int before = stored_number(key);
  zeloNvramConfig_set(key, code);
  return stored_number(key) != before ? 1 : 0;
}

// The web server's copy of this request's argument with keyword kw.
CmdEntry* web_server_entry(std::int32_t kw) {
  for (CmdEntry& e : http_cmd_data)
    if (e.index == kw) return &e;
  return nullptr;
}

void rewrite_for_web_server(std::int32_t kw, const char* code) {
  if (CmdEntry* e = web_server_entry(kw)) std::snprintf(e->data, sizeof e->data, "%s", code);
}

// Every QoS-rule argument: counted, and the hand-off marked pending.
void count_rule_argument(const char* name) {
  ++cmdQoSItem;
  dbg_print(3, "%s\n", name);
  httpApiPending = 1;
}

// A refused rule is not handed to the web server at ConfigurationFinished.
int check_rule_arguments(int status, int wanted, const char* label, int action) {
  // The engine skips empty arguments and runs nothing after a refused one, so neither kind is
  // counted. A mismatch replaces whatever status came in with kUnknownArgument.
  if (cmdQoSItem != wanted) {
    dbg_print(3, "%s setFunIndex: %d, cmdQoSItem: %d\n", label, action, cmdQoSItem);
    status = rc::kUnknownArgument;
  }
  if (status > 1) httpApiPending = 0;
  return status;
}

// Megabits per second as bits per second; false for anything that is not
// a number the 32-bit keys can hold.
bool uplink_bits(const char* value, std::uint32_t* bps) {
  char* end = nullptr;
  double mbps = std::strtod(value, &end);
  // strtod also reads inf and nan, and end == value means it found no number at all.
  if (end == value || !std::isfinite(mbps) || mbps < 0) return false;
  double bits = mbps * 1000000.0;
  // Checked before the cast, since converting a double beyond the unsigned range is undefined:
  // 4294 gives 4294000000 and passes, 4295 gives 4295000000 and is refused.
  if (bits >= 4294967296.0) return false;
  *bps = static_cast<std::uint32_t>(bits);
  return true;
}

}  // namespace

int sa_setQoSEnable(const char* value) {
  dbg_print(3, "%s\n", "sa_setQoSEnable");
  int before = stored_number("qos_enable");
  if (std::strcmp(value, "0") != 0 && std::strcmp(value, "1") != 0) return rc::kUnknownArgument;
  zeloNvramConfig_set("qos_enable", value);
  return before != stored_number("qos_bw_enable") ? 1 : 0;
}

int sa_setQoSEnableStatus(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setQoSEnableStatus", value);
  static constexpr Choice kSwitch[] = {{"1", "1"}, {"0", "0"}};
  return set_choice("qos_bw_enable", value, kSwitch);
}

int sa_setQoSBandwidthControlOption(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setQoSBandwidthControlOption", value);
  static constexpr Choice kOptions[] = {{"UplinkBandwidth", "1"}, {"AutoBandwidth", "2"}};
  return set_choice("qos_bw_set_sel", value, kOptions);
}

int sa_setQoSUplinkBandwidth(const char* value) {
  dbg_print(3, "%s\n", "sa_setQoSUplinkBandwidth");
  std::uint32_t a = 0;
  if (!uplink_bits(value, &a)) return rc::kUnknownArgument;
  // Dividing before multiplying keeps 45 hundredths of the largest rate inside 32 bits. For 10
  // Mbit/s a is 10000000 and b is 100000, so the minimums run from 1000000 to 4500000 and every
  // maximum is 10000000.
  unsigned long b = a / 100;
  static constexpr unsigned long kMinimumHundredths[4] = {10, 15, 30, 45};
  for (int i = 0; i < 4; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "qos_bw_min_%d", i);
    store_number(key, kMinimumHundredths[i] * b);
    std::snprintf(key, sizeof key, "qos_bw_max_%d", i);
    store_number(key, a);
  }
  store_number("qos_bw_uplink", a);
  return 1;
}

int sa_setQoSName(const char*) {
  count_rule_argument("sa_setQoSName");
  return 1;
}

int sa_setQoSStartingPort(const char*) {
  count_rule_argument("sa_setQoSStartingPort");
  return 1;
}

int sa_setQoSEndingPort(const char*) {
  count_rule_argument("sa_setQoSEndingPort");
  return 1;
}

int sa_setQoSDeviceName(const char*) {
  count_rule_argument("sa_setQoSDeviceName");
  return 1;
}

int sa_setQoSPriority(const char* value) {
  count_rule_argument("sa_setQoSPriority");
  static constexpr Choice kPriorities[] = {{"Highest", "3"}, {"High", "2"}, {"Normal", "1"}};
  // Only the web server's copy is changed; an unlisted word falls back to 0 instead of being
  // refused.
  rewrite_for_web_server(keyword::NewPriority, code_of(value, kPriorities, "0"));
  return 0;
}

int sa_setQoSConnectionType(const char* value) {
  count_rule_argument("sa_setQoSConnectionType");
  dbg_print(3, "%s inStr:%s\n", "sa_setQoSConnectionType", value);
  static constexpr Choice kProtocols[] = {{"TCP/UDP", "0"}, {"TCP", "1"}, {"UDP", "2"}};
  rewrite_for_web_server(keyword::NewConnectionType, code_of(value, kProtocols, "0"));
  return 1;
}

int sa_setQoSMACAddress(const char* value) {
  count_rule_argument("sa_setQoSMACAddress");
  unsigned char mac[6];
  if (!sa_parseMacText(value, mac)) return rc::kSetEngineReject2;
  // An index of 0 marks a free entry. Room for all six is checked before the first write, so a MAC
  // is never added in part.
  int first = 0;
  while (first < kCmdEntries && http_cmd_data[first].index != 0) ++first;
  if (first + 6 > kCmdEntries) return rc::kSetEngineReject2;
  static constexpr std::int32_t kMacKeywords[6] = {keyword::NewMac1, keyword::NewMac2, keyword::NewMac3,
                                                   keyword::NewMac4, keyword::NewMac5, keyword::NewMac6};
  for (int i = 0; i < 6; ++i) {
    CmdEntry& e = http_cmd_data[first + i];
    e.index = kMacKeywords[i];
    // Two upper-case digits per byte, so 10 becomes 0A.
    std::snprintf(e.data, sizeof e.data, "%02X", mac[i]);
    dbg_print(3, "%s http_cmd_data[%d].index:%d, http_cmd_data[%d].data: %s\n", "sa_setQoSMACAddress", first + i,
              e.index, first + i, e.data);
  }
  return 1;
}

int sa_qosItemCount() { return cmdQoSItem; }

namespace qos_setters {

void begin_request() { cmdQoSItem = 0; }

int complete_add_rule(int status) {
  return check_rule_arguments(status, 5, "SA_SETCMD_ADDQOSRULE", action::AddQoSRule);
}

int complete_add_rule_by_mac(int status) {
  return check_rule_arguments(status, 4, "SA_SETCMD_ADDQOSRULEBYMAC", action::AddQoSRuleByMAC);
}

int complete_add_rule_by_port(int status) {
  return check_rule_arguments(status, 3, "SA_SETCMD_ADDQOSRULEBYETHERNETPORT", action::AddQoSRuleByEthernetPort);
}

}  // namespace qos_setters
