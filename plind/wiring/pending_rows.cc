#include "pending_rows.h"

#include "common/nvram.h"
#include "frame/log.h"

namespace pending {
namespace {

// Per-request counts of the QoS-rule and advanced radio arguments, kept by
// their setters once those exist.
int cmdQoSItem = 0;
int advancedWirelessItems = 0;

// QoS module: a rule needs all its arguments.
int qos_rule_complete(int action, int items, const char* label, int status) {
  if (cmdQoSItem == items) return status;
  dbg_print(3, "%s setFunIndex: %d, cmdQoSItem: %d\n", label, action, cmdQoSItem);
  return rc::kUnknownArgument;
}

}  // namespace

int no_setter_yet(const char*) { return rc::kUnknownArgument; }
int no_completion_yet(int) { return rc::kUnknownArgument; }
int no_action_yet() { return rc::kUnknownArgument; }

int add_qos_rule_complete(int status) {
  return qos_rule_complete(action::AddQoSRule, 5, "SA_SETCMD_ADDQOSRULE", status);
}
int add_qos_rule_by_mac_complete(int status) {
  return qos_rule_complete(action::AddQoSRuleByMAC, 4, "SA_SETCMD_ADDQOSRULEBYMAC", status);
}
int add_qos_rule_by_port_complete(int status) {
  return qos_rule_complete(action::AddQoSRuleByEthernetPort, 3, "SA_SETCMD_ADDQOSRULEBYETHERNETPORT", status);
}

int delete_block_device_all() {
  dbg_print(3, "%s()\n", "sa_deleteBlockDeviceAll");
  zeloNvramConfig_set("ac_mac_list0", "");
  return 0;
}

void forget_counts_of_request() {
  cmdQoSItem = 0;
  advancedWirelessItems = 0;
}

}  // namespace pending
