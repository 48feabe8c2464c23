/*
 * Handles device naming, analytics choices and the guarded factory reset, using two file-level
 * objects that outlive a request. The information setters only fill deviceInfo; the completions
 * read it after the arguments have been processed. The password and serial setters each record
 * their result in resetGuard, and whichever succeeds second starts the reset, so their order does
 * not matter. begin_request clears just the mark that ends a request, keeping an accepted half for
 * the next one.
 */
#include "device_setters.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/board_serial.h"
#include "common/device_ctl.h"
#include "firmware/factory_reset.h"
#include "frame/log.h"
#include "api/mac_text.h"
#include "common/nvram.h"
#include "api/password_digest.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"

namespace {

constexpr const char* kAnalyticsDir = "/tmp/media/nand/router-analytics/";
constexpr const char* kAnalyticsAgent = "aws_json";

// Device information, kept until the next value of the same argument.
struct DeviceInfoStash {
  char mac[32] = "";
  char name[32] = "";
  int type = 0;
  char model[31] = "";
};
DeviceInfoStash deviceInfo;

// Factory reset: the password and the serial number may arrive in two
// requests; a refused password ends its request.
struct ResetGuard {
  // Set by a matching password and kept until a reset or a refusal of either value.
  int password_accepted = 0;
  int serial_state = 0;  // 0 none, 1 matched, -1 refused
  // Makes sa_SerialNumber ignore a serial that follows a refused password in the same request.
  // begin_request clears it, so the next request starts afresh.
  bool request_ended = false;
};
ResetGuard resetGuard;

// Leaves request_ended alone, because that mark belongs to the request and not to the pair of
// checks.
void clear_reset_guard() {
  resetGuard.password_accepted = 0;
  resetGuard.serial_state = 0;
}

// The guard is cleared after the reset is requested, so one accepted pair cannot trigger a second
// one.
int reset_to_factory_defaults() {
  sa_factoryDefaults();
  clear_reset_guard();
  return 0;
}

// The stored MAC text as twelve hex digits for the log.
void log_device_index() {
  // Starts at zero because sscanf fills only the fields it can parse; with an empty or malformed
  // MAC the rest would otherwise be indeterminate.
  unsigned int b[6] = {};
  std::sscanf(deviceInfo.mac, "%02X:%02X:%02X:%02X:%02X:%02X", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  unsigned char mac[6];
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<unsigned char>(b[i]);
  char digits[13];
  sa_macDigits(mac, digits);
  dbg_print(3, "sDeviceIndex: %s\n", digits);
}

// True for empty text, so the caller checks the length first. The cast keeps negative char values
// out of isxdigit, where they would be undefined.
bool all_hex(const char* text) {
  for (; *text; ++text)
    if (!std::isxdigit(static_cast<unsigned char>(*text))) return false;
  return true;
}

// Both analytics keys follow the user's choice while either is still off.
void apply_option(const char* option, const char* key1, const char* key2) {
  // "0" is stored as "2" and "1" as "1". Neither result is "0", the value the callers test for, so
  // a recorded choice is not offered for change again.
  const char* value = std::strcmp(option, "0") == 0 ? "2" : std::strcmp(option, "1") == 0 ? "1" : nullptr;
  if (value == nullptr) return;
  zeloNvramConfig_set(key1, value);
  if (key2) zeloNvramConfig_set(key2, value);
}

void start_or_wake_analytics_agent() {
  router::Path agent_dir("/tmp/aws_json_dir");
  struct stat st {};
  // The directory serves as the sign that the agent is already running: if present, the agent is
  // signalled, otherwise it is launched.
  if (agent_dir.ok() && ::stat(agent_dir, &st) == 0) {
    platform_system("killall -SIGUSR1 aws_json");
    return;
  }
  dbg_print(3, "*** Launch %s: *** \n", kAnalyticsAgent);
  char command[160];
  std::snprintf(command, sizeof command, "cd %s; export PATH=.:$PATH; ./%s", kAnalyticsDir, kAnalyticsAgent);
  platform_system(command);
}

}  // namespace

// Twelve hex digits get colons inserted, so "001122AABBCC" is kept as "00:11:22:AA:BB:CC". A
// 17-character value is kept as sent, with no check of its digits or separators. On refusal the
// earlier MAC stays in place.
int sa_setDeviceInfoMAC(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setDeviceInfoMAC", value);
  std::size_t len = std::strlen(value);
  if (len == 12 && all_hex(value)) {
    std::snprintf(deviceInfo.mac, sizeof deviceInfo.mac, "%.2s:%.2s:%.2s:%.2s:%.2s:%.2s", value, value + 2, value + 4,
                  value + 6, value + 8, value + 10);
    return 0;
  }
  if (len != 17) return rc::kUnknownArgument;
  copy_text(deviceInfo.mac, sizeof deviceInfo.mac, value);
  return 0;
}

int sa_setDeviceInfoName(const char* value) {
  copy_text(deviceInfo.name, sizeof deviceInfo.name, value);
  return 0;
}

int sa_setDeviceInfoType(const char* value) {
  deviceInfo.type = std::atoi(value);
  return 0;
}

int sa_setDeviceInfoModel(const char* value) {
  copy_text(deviceInfo.model, sizeof deviceInfo.model, value);
  return 0;
}

// The first two keys are written as a pair if either still reads "0", which can overwrite the one
// already chosen; RA_enable is judged separately. With China-specific support, RA_enable is then
// forced to "2" whatever the user chose, and the agent is neither started nor signalled.
int sa_setUserOptions(const char* value) {
  dbg_print(3, "Router User Option : %s\n", value);
  zeloNvramConfig_set("RA_installByGuiApp", "APP");
  if (zeloNvramConfig_match("router_TC_enable", "0") || zeloNvramConfig_match("auto_update_enable", "0"))
    apply_option(value, "router_TC_enable", "auto_update_enable");
  if (zeloNvramConfig_match("RA_enable", "0")) apply_option(value, "RA_enable", nullptr);
  if (is_china_specific_support()) {
    zeloNvramConfig_set("RA_enable", "2");
    return 0;
  }
  zeloNvramConfig_set("RA_useroption_report", "0");
  start_or_wake_analytics_agent();
  return 0;
}

// A match is remembered and resets at once if the serial has already matched. A mismatch also
// discards an earlier serial match, so both values must be sent again.
int sa_RouterPassword(const char* value) {
  dbg_print(3, "sa_RouterPassword\n");
  if (!sa_digestMatches(value, zeloNvramConfig_get("http_passwd_digest"))) {
    clear_reset_guard();
    resetGuard.request_ended = true;
    return rc::kSuccessReported;
  }
  resetGuard.password_accepted = 1;
  if (resetGuard.serial_state == 1) return reset_to_factory_defaults();
  if (resetGuard.serial_state == -1) clear_reset_guard();
  return 0;
}

// The comparison ignores case. A refusal drops an accepted password too: after a right password
// and a wrong serial, sending the right serial alone does not reset.
int sa_SerialNumber(const char* value) {
  dbg_print(3, "sa_SerialNumber\n");
  if (resetGuard.request_ended) return rc::kSuccessReported;  // the password was refused
  char serial[kBoardSerialSize] = "";
  bd_read_sn(serial);
  bool matches = strcasecmp(value, serial) == 0 || (std::strlen(value) == 13 && serial[0] == '\0');
  resetGuard.serial_state = matches ? 1 : -1;
  if (!matches) {
    clear_reset_guard();
    return rc::kSerialNumberRefused;
  }
  if (resetGuard.password_accepted) return reset_to_factory_defaults();
  return 0;
}

void sa_resetDeviceSetterState() {
  deviceInfo = DeviceInfoStash{};
  resetGuard = ResetGuard{};
}

namespace device_setters {

void begin_request() { resetGuard.request_ended = false; }

// An earlier argument's refusal stands; the completion only logs.
int complete_device_info(int status) {
  if (status > 1) return status;
  dbg_print(3, "%s %d\n", "sa_SetDeviceInfoByMAC", __LINE__);
  log_device_index();
  return 0;
}

// Renames the router only when the stashed MAC is its own lan_hwaddr; for another device it just
// logs. The test for an empty MAC keeps an unset stash from matching an unset address.
int complete_router_name(int status) {
  if (status > 1) return status;
  if (deviceInfo.mac[0] != '\0' && zeloNvramConfig_match("lan_hwaddr", deviceInfo.mac)) {
    zeloNvramConfig_set("friendly_name", deviceInfo.name);
    zeloNvramConfig_save();
  } else {
    log_device_index();
  }
  return 0;
}

}  // namespace device_setters
