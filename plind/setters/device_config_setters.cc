/*
 * Turns single text values from a client into NVRAM settings and, where needed, shell commands
 * that act on them at once. The traffic-meter setters share applyFlags.wanRestartPending: each
 * raises it before checking its value, and sa_restartWanIfPending, run at completion, carries out
 * one restart for all of them if the status is 0. The other setters leave that flag alone. A value
 * that is refused has not been stored.
 */
#include "device_config_setters.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/engine_state.h"
#include "api/vocabulary.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "features/media_server.h"
#include "firmware/factory_reset.h"
#include "frame/log.h"

namespace {


void log_value(const char* name, const char* value) { dbg_print(3, "%s(): inStr = %s\n", name, value); }

// False both when the path cannot be built and when nothing is there, so callers cannot tell the
// two apart. ok() is tested first because stat needs a usable path.
bool router_file_exists(const char* router_path) {
  router::Path p(router_path);
  struct stat st {};
  return p.ok() && ::stat(p, &st) == 0;
}

// The meter counts WAN traffic only when the router is the gateway.
bool meter_mode_refused() {
  for (const char* key : {"enable_ap_mode", "enable_sta_mode", "wla_repeater", "wlg_repeater"})
    if (zeloNvramConfig_match(key, "1")) return true;
  return false;
}

// Empty text is refused explicitly, since the loop alone would accept it.
bool all_digits(const char* text) {
  if (*text == '\0') return false;
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// The leading decimal number as atoi reads it; -1 when negative or too
// large to be any hour, minute or day.
long small_number(const char* text) {
  // strtoll stops at the first non-digit and saturates on overflow: "12x" gives 12, "abc" gives 0,
  // and a 30-digit number gives the largest long long, which the range test turns into -1. Callers
  // that must refuse trailing text have to check for it themselves.
  long long n = std::strtoll(text, nullptr, 10);
  return (n < 0 || n > 1000000) ? -1 : static_cast<long>(n);
}

// Pads to two digits, so 7 is stored as "07".
void set_two_digits(const char* key, long n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02ld", n);
  zeloNvramConfig_set(key, text);
}

}  // namespace

// The value is a code looked up in s_Language; the name found there must also occur in the
// router's supported_languages setting. An unknown code and an unsupported language give the same
// status.
int sa_setGUILanguage(const char* value) {
  log_value("sa_setGUILanguage", value);
  const LanguageEntry* language = nullptr;
  for (const auto& l : s_Language)
    if (l.code == value) {
      language = &l;
      break;
    }
  if (language == nullptr) return rc::kUnknownArgument;
  char name[32];
  // The table name is copied by its explicit length because it need not end in a null character,
  // and both stristr and the command need a terminated string.
  std::snprintf(name, sizeof name, "%.*s", static_cast<int>(language->name.size()), language->name.data());
  if (stristr(zeloNvramConfig_get("supported_languages"), name) == nullptr) return rc::kUnknownArgument;
  // Only the table's name reaches the command line.
  char cmd[64];
  std::snprintf(cmd, sizeof cmd, "lexfetch %s", name);
  platform_system(cmd);
  dbg_print(3, "%s() cmd=%s\n", "sa_setguilanguage", cmd);
  return rc::kSuccess;
}

// "1" switches the meter on and any other value switches it off. If the stored state already
// matches, the function returns before touching a process, leaving just the restart at completion.
int sa_enableTrafficMeter(const char* value) {
  log_value("sa_enableTrafficMeter", value);
  applyFlags.wanRestartPending = 1;
  if (std::strcmp(value, "1") == 0) {
    if (meter_mode_refused()) {
      dbg_print(3, "don't run traffic meter in AP/sta/wds mode.\n");
      return rc::kNotAuthorised;
    }
    if (zeloNvramConfig_match("traffic_enable", "1")) return rc::kSuccess;
    zeloNvramConfig_set("traffic_enable", "1");
    // Switching on moves ctf_fa_mode from "2" to "0" and switching off moves it from "0" to "2";
    // other stored modes are left as they are.
    if (zeloNvramConfig_match("ctf_fa_mode", "2")) {
      zeloNvramConfig_set("ctf_fa_mode", "0");
      zeloNvramConfig_save();
    }
    // The running meter gets 2 seconds to go away before its replacement starts, and the new one
    // gets 5 seconds before the WAN is restarted under it.
    platform_system("killall tfmeter");
    platform_sleep(2);
    platform_system("tfmeter run");
    platform_sleep(5);
    platform_system("zelo_service restart_wan");
    return rc::kSuccess;
  }
  if (zeloNvramConfig_match("traffic_enable", "0")) return rc::kSuccess;
  zeloNvramConfig_set("traffic_enable", "0");
  if (zeloNvramConfig_match("ctf_fa_mode", "0")) {
    zeloNvramConfig_set("ctf_fa_mode", "2");
    zeloNvramConfig_save();
  }
  platform_system("killall tfmeter");
  platform_sleep(1);
  platform_system("tfmeter stop");
  platform_sleep(1);
  platform_system("zelo_service restart_wan");
  return rc::kSuccess;
}

// Accepts exactly the three texts in the table, case included: "Both directions" is stored as "2".
// The blocking and LED settings are switched on along with a changed direction, so repeating the
// current option does not write them again.
int sa_setTrafficControlOption(const char* value) {
  log_value("sa_setTrafficControlOption", value);
  applyFlags.wanRestartPending = 1;
  static constexpr std::pair<const char*, const char*> kOptions[] = {
      {"No Limit", "0"}, {"Download only", "1"}, {"Both directions", "2"}};
  const char* digit = nullptr;
  for (auto [text, d] : kOptions)
    if (std::strcmp(value, text) == 0) digit = d;
  if (digit == nullptr) return rc::kInvalidValue;
  if (zeloNvramConfig_invmatch("traffic_volume_ctrl_dir", digit)) {
    zeloNvramConfig_set("traffic_block_enable", "1");
    zeloNvramConfig_set("traffic_led_enable", "1");
    zeloNvramConfig_set("traffic_volume_ctrl_dir", digit);
    zeloNvramConfig_save();
  }
  return rc::kSuccess;
}

int sa_setTrafficMonthlyLimit(const char* value) {
  log_value("sa_setTrafficMonthlyLimit", value);
  applyFlags.wanRestartPending = 1;
  auto limit = static_cast<std::uint32_t>(std::strtoll(value, nullptr, 10));
  if (limit >= 4095000001u) return rc::kInvalidValue;
  zeloNvramConfig_set("traffic_volume_monthly_limit", value);
  return rc::kSuccess;
}

// Stores a 12-hour clock plus a half-day marker, except in the German region, which keeps the hour
// as given and leaves the marker alone. For example, 15 becomes ampm "1" and hour "03", but in the
// German region just hour "15".
int sa_setTrafficRestartHour(const char* value) {
  log_value("sa_setTrafficRestartHour", value);
  applyFlags.wanRestartPending = 1;
  long h = small_number(value);
  if (h < 0 || h >= 25) return rc::kInvalidValue;
  if (!zeloNvramConfig_match("gui_region", "German")) {
    zeloNvramConfig_set("traffic_restart_ampm", h < 12 ? "0" : "1");
    if (h >= 12) h -= 12;
  }
  set_two_digits("traffic_restart_hour", h);
  return rc::kSuccess;
}

int sa_setTrafficRestartMinute(const char* value) {
  log_value("sa_setTrafficRestartMinute", value);
  applyFlags.wanRestartPending = 1;
  long m = small_number(value);
  if (m < 0 || m >= 61) return rc::kInvalidValue;
  set_two_digits("traffic_restart_min", m);
  return rc::kSuccess;
}

// Days 29 to 31 and the word "last" are all stored as "31", so the stored day is either below 29
// or means the end of the month. Other accepted days keep the client's spelling: "07" is stored as
// "07". The all_digits test comes first because small_number would read "7x" as 7.
int sa_setTrafficRestartDay(const char* value) {
  applyFlags.wanRestartPending = 1;
  dbg_print(3, "%s:%d inStr(%s)\n", "sa_setTrafficRestartDay", __LINE__, value);
  // A day of the month in any number of digits ("7", "07", "007").
  long day = all_digits(value) ? small_number(value) : -1;
  if (std::strcmp(value, "last") == 0 || (day >= 29 && day <= 31)) {
    zeloNvramConfig_set("traffic_restart_day", "31");
    return rc::kSuccess;
  }
  if (day < 0 || day >= 29) return rc::kInvalidValue;
  zeloNvramConfig_set("traffic_restart_day", value);
  return rc::kSuccess;
}

// Blocks for at least 2 seconds, and for 7 when the meter is on. In the refused modes it returns
// with the meter stopped and the WAN not restarted.
void sa_restartWanWithTrafficMeter() {
  platform_system("killall tfmeter");
  platform_sleep(1);
  platform_system("tfmeter stop");
  platform_sleep(1);
  if (meter_mode_refused()) {
    dbg_print(3, "don't run traffic meter in AP/sta/wds mode.\n");
    return;
  }
  // Started in the background so that this call does not wait for the WAN; the 5-second pause
  // below stands in for that wait before the meter starts.
  platform_system("zelo_service restart_wan &");
  if (zeloNvramConfig_match("traffic_enable", "1")) {
    platform_sleep(5);
    platform_system("tfmeter run");
  }
}

// Stores the value first, then tears down the running server, then rebuilds its configuration if
// the setting now reads "1".
int sa_setDLNAStatus(const char* value) {
  log_value("sa_setDLNAStatus", value);
  zeloNvramConfig_set("dlna_enable", value);
  zeloNvramConfig_save();
  if (router_file_exists("/var/run/minidlna.pid")) {
    // Signal 9 cannot be caught, so the process has no chance to remove its own pid file. It is
    // removed here because the check further down reads a remaining file as a server still
    // present.
    platform_system("killall -9 minidlna.exe 2> /dev/null");
    platform_system("rm /var/run/minidlna.pid 2> /dev/null");
    platform_system("rm /tmp/db/files.db 2> /dev/null");
  }
  if (zeloNvramConfig_match("dlna_enable", "1")) {
    char folder[kDlnaFolderSize];
    dlna_FindDbFolder(folder);
    dlna_WriteConfig(folder);
    if (!router_file_exists("/var/run/minidlna.pid")) platform_system("killall -15 dlnad");
  }
  return rc::kSuccess;
}

// "0" is stored as "0" and every other value as "2". Both keys get the same state and must stay in
// step.
int sa_setBlockSiteEnable(const char* value) {
  log_value("sa_setBlockSiteEnable", value);
  const char* state = std::strcmp(value, "0") == 0 ? "0" : "2";
  zeloNvramConfig_set("bs_enable", state);
  zeloNvramConfig_set("bs_enable_temp", state);
  return rc::kSuccess;
}

// The value is only logged; receiving the argument is what triggers the reset.
int sa_loadDefault(const char* value) {
  log_value("sa_loadDefault", value);
  return sa_factoryDefaults();
}

// Passes the status through unchanged. On a failed status the flag stays raised, so a later
// successful completion can still do the restart; after a restart it is cleared so that the next
// completion does not repeat it.
int sa_restartWanIfPending(int status) {
  if (status != 0 || !applyFlags.wanRestartPending) return status;
  sa_restartWanWithTrafficMeter();
  applyFlags.wanRestartPending = 0;
  return status;
}
