/*
 * Looks for newer firmware in small steps that the value handlers poll. ver_CheckNewFirmware does
 * one step per call and keeps its place in checkStarted and fw_found: it starts the version file's
 * transfer, then waits for that file and judges it, and after a newer version was named it reads
 * the outcome of the string table. apNewVersion and apAppNewVersion clear that state through
 * begin_check, then repeat the step with pauses until it ends or their budget is used up.
 * getNewVersionWithNoCheck goes around the steps and fetches and parses the version file directly.
 */
#include "fw_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/engine_state.h"
#include "api/response.h"
#include "common/hostres.h"
#include "common/lang_text.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "common/wan_readiness.h"
#include "frame/log.h"
#include "fw_state.h"
#include "fw_transfer.h"
#include "fw_version.h"

namespace {

// apNewVersion gives up after 90 rounds with a pause of 2 each, 180 in pauses alone; the steps'
// own waiting comes on top.
constexpr int kCheckRounds = 90;
constexpr unsigned kRoundPause = 2;
constexpr int kWanReadyPolls = 30;
constexpr const char* kBudgetUsedCode = "002";

bool nvram_is(const char* key, const char* value) { return zeloNvramConfig_match(key, value) != 0; }

bool wan_address_missing() {
  return nvram_is("wan_ipaddr", "0.0.0.0") || (nvram_is("wan_proto", "pppoe") && nvram_is("wan_ipaddr", "10.64.64.64"));
}

// Links that never come up by themselves while the address is missing.
bool no_address_is_final() {
  struct OnDemand {
    const char* proto;
    const char* dod_key;
  };
  constexpr OnDemand kDialOnDemand[] = {{"pppoe", "pppoe_dod"}, {"pptp", "pptp_dod"}, {"l2tp", "l2tp_dod"}, {"bpa", "bpa_dod"}};
  // With "pppoe", a pppoe_dod of "1" lets the check go on, since the link can still be dialled;
  // any other value makes the missing address final.
  for (const auto& link : kDialOnDemand)
    if (nvram_is("wan_proto", link.proto) && !nvram_is(link.dod_key, "1")) return true;
  return nvram_is("wan_proto", "dhcp");
}

bool wan_ready() {
  // The name lookup comes last, so it is tried only once address, NAT and DNS settings are in
  // place.
  if (wan_address_missing() || !wan_nat_running()) return false;
  if (!wan_dns_configured()) return false;
  char server[128];
  zeloNvramConfig_read("ver_check_ftp_svr1", server, sizeof server);
  return platform_gethostbyname(server) != nullptr;
}

bool wait_for_wan() {
  wan_wake_link();
  for (int poll = 0; poll < kWanReadyPolls; ++poll) {
    if (wan_ready()) return true;
    fw_wait(1);
  }
  return false;
}

// Clears the step state, so the next ver_CheckNewFirmware starts from the beginning, and returns
// -1 for callers to pass on.
int abort_check() {
  wget_StopDownload();
  checkStarted = 0;
  fw_found = 0;
  return -1;
}

// Waits for the running transfer and retries once from the worldwide
// folder; the completion step runs on a saved file.
void await_with_retry(void (*start)(int), const char* log, const char* what, const char* ww_what) {
  if (wget_GetLogStatus(log) == kDownloadSaved) {
    dbg_print(3, "[upnp_sa] Download %s success\n", what);
    ftpc_GotFile();
    return;
  }
  dbg_print(3, "[upnp_sa] Start to download 'ww' %s%s\n", ww_what, std::strcmp(ww_what, "cfg") == 0 ? "." : "...");
  // The flag selects the worldwide folder, so it has to be set before the transfer starts. It
  // stays set when that transfer succeeds, which is why judge_version_file clears it before
  // fetching the string table.
  firmware_update_file_not_found = 1;
  start(kTransferRunning);
  if (wget_GetLogStatus(log) == kDownloadSaved) {
    dbg_print(3, "[upnp_sa] Download 'ww' %s success\n", what);
    ftpc_GotFile();
    return;
  }
  dbg_print(3, "[upnp_sa] Download %s fail, try ftp server\n", what);
  firmware_update_file_not_found = 0;
}

int finish_string_table() {
  if (gFtpcGetStrdatStatus == kTransferRunning) return 0;
  // A newer version is reported only if its string table arrived valid as well; any other final
  // status turns the result back to nothing newer.
  newVersionResult = gFtpcGetStrdatStatus == kTransferValid ? kNewerFound : kNothingNewer;
  fw_found = 0;
  checkStarted = 0;
  return 1;
}

int start_check() {
  wget_StopDownload();
  // From now on ver_CheckNewFirmware takes the waiting branch; the results of the previous check
  // are cleared below so that none of them is read as the new outcome.
  checkStarted = 1;
  fw_found = 0;
  firmware_update_file_not_found = 0;
  gFtpcGetCfgStatus = 0;
  gFtpcGetImgStatus = kImageReset;
  gFtpcGetStrdatStatus = 0;
  newVersionResult = kNothingNewer;
  gWriteImg2FlashStatus = kFlashReset;
  dbg_print(3, "[upnp_sa] Start to download cfg.\n");
  wget_SendGetCfgCmd(kTransferRunning);
  return 0;
}

int judge_version_file() {
  latestFwVersionInfo_Reset2Default(&fwVersionInfo);
  int status = ftpc_GetConfigFileStatus(&fwVersionInfo);
  dbg_print(3, "[upnp_sa] Get config file status[%X]\n", status);
  // These states mean the file is not settled yet: 0 makes the caller come back, and checkStarted
  // stays 1 so that the transfer is not started again.
  if (status >= 1 && status <= 3) return 0;
  if (status != kTransferValid) {
    checkStarted = 0;
    return -1;
  }
  if (!ver_IsNewer()) {
    dbg_print(3, "[upnp_sa] Do not need to download StrDat\n");
    newVersionResult = kNothingNewer;
    return 1;
  }
  newVersionResult = kNewerFound;
  // Sends the next step to finish_string_table. The 0 returned below therefore means "call again",
  // although the newer version is already known.
  fw_found = 1;
  dbg_print(3, "[upnp_sa] Start to download StrDat...\n");
  firmware_update_file_not_found = 0;
  wget_SendGetStrDatCmd(kTransferRunning);
  await_with_retry(wget_SendGetStrDatCmd, kStrdatLog, "strDat", "StrDat");
  return 0;
}

void set_response_code(const char* code) { copy_text(statusError, sizeof statusError, code); }

void stop_ftp_client() { platform_system("killall ftpc"); }

// A finished check: the new version text, or nothing when none is newer.
void put_result(char* value) {
  if (verCgi_GetFwVersion(value, kValueBufferSize) != 0) value[0] = '\0';
  if (newVersionResult == kNothingNewer) {
    // The version text was written before the outcome was looked at, so it is taken out again
    // here.
    value[0] = '\0';
    stop_ftp_client();
  }
}

// State left by an earlier request would send the first step into the wrong branch, so each
// request begins from zero, with an empty value as the answer for every failure.
void begin_check(char* value) {
  value[0] = '\0';
  wget_StopDownload();
  checkStarted = 0;
  fw_found = 0;
}

}  // namespace

int ver_InternetReachable() {
  bool repeater = nvram_is("wla_repeater", "1") || nvram_is("wlg_repeater", "1");
  if (!repeater) {
    char state[kLinkStateSize] = {};
    get_eth_link_status("eth0", state);
    // A missing link on eth0 settles the matter only for a plain router; a repeater, client or
    // access point goes on to the ping.
    if (stristr(state, "Down") != nullptr && !wan_client_or_access_point()) return 0;
  }
  // Those same modes also skip the address test, so for them the ping alone decides.
  if (!nvram_is("wan_ipaddr", "0.0.0.0") || repeater || wan_client_or_access_point()) {
    char host[128];
    zeloNvramConfig_read("internet_check_host", host, sizeof host);
    char ping[] = "ping", four[] = "-4", c[] = "-c", two[] = "2", j[] = "-j", five[] = "5";
    char* const argv[] = {ping, four, c, two, j, five, host, nullptr};
    return wan_ping(argv) == 0 ? 1 : 0;
  }
  return 0;
}

int ver_CheckNewFirmware() {
  // A link that is down gets one second look after a short wait before the check is given up.
  if (get_wan_link_status() == 0) {
    fw_wait(1);
    if (get_wan_link_status() == 0) return abort_check();
  }
  if (wan_address_missing()) {
    // The return value is dropped on purpose: the state is cleared in any case, but a link that
    // may still be dialled carries on, and with checkStarted now 0 it reaches wait_for_wan below.
    abort_check();
    if (no_address_is_final()) return -1;
  }
  if (ver_InternetReachable() == 0) return -1;
  if (checkStarted == 0 && !wait_for_wan()) return abort_check();
  // The address is tested again because it can be lost while the steps above wait.
  if (wan_address_missing()) return abort_check();
  // Has to come before the checkStarted tests: checkStarted is still 1 at this stage, and the
  // version file would be awaited a second time.
  if (fw_found == 1) return finish_string_table();
  if (checkStarted == 0) return start_check();
  await_with_retry(wget_SendGetCfgCmd, kCfgLog, "cfg", "cfg");
  return judge_version_file();
}

int apNewVersion(int, HandlerArgs&, char* value) {
  begin_check(value);
  for (int round = 0; round < kCheckRounds; ++round) {
    int step = ver_CheckNewFirmware();
    if (step == 0) {
      fw_wait(kRoundPause);
      continue;
    }
    if (step == 1) {
      put_result(value);
      dbg_print(3, "return from apNewVersion\n");
    }
    break;
  }
  return 0;
}

int apAppNewVersion(int, HandlerArgs&, char* value) {
  begin_check(value);
  if (check_duration_time == 0) check_duration_time = 2;
  // A budget of 1 is answered with the code at once, without a step; 0 was raised to 2 above and
  // so gives one round.
  if (check_duration_time == 1) {
    set_response_code(kBudgetUsedCode);
    stop_ftp_client();
    return 0;
  }
  for (int rounds = 0;;) {
    int step = ver_CheckNewFirmware();
    if (step == 1) {
      put_result(value);
      return 0;
    }
    if (step != 0) break;
    fw_wait(kRoundPause);
    // Each round pauses for 2, so half the budget is the number of rounds: 10 allows five, and 7
    // allows three because the division drops the rest.
    if (++rounds >= check_duration_time / 2) {
      set_response_code(kBudgetUsedCode);
      break;
    }
  }
  stop_ftp_client();
  return 0;
}

int getNewVersionWithNoCheck(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  latestFwVersionInfo_Reset2Default(&fwVersionInfo);
  latestFwVersionInfo_Reset2Default(&gFwVerionInfo);
  char name[128];
  zeloNvramConfig_read("ver_check_config_file", name, sizeof name);
  wget_firmwareinfo(name, kFirmwareCfgFile);
  router::Path path(kFirmwareCfgFile);
  std::FILE* f = path.ok() ? std::fopen(path, "rbe") : nullptr;
  if (f == nullptr) return 0;
  // One byte more than is read leaves room for the NUL. Both buffers are static, so two calls must
  // not overlap.
  static unsigned char raw[kVersionFileMax + 1];
  static char text[kVersionFileMax];
  std::size_t n = std::fread(raw, 1, kVersionFileMax, f);
  std::fclose(f);
  if (n == 0) {
    dbg_print(3, "[upnp_sa] %s file not found!!\n", kFirmwareCfgFile);
    return 0;
  }
  raw[n] = '\0';
  text[0] = '\0';
  int length = unicode_file_to_ascii_str(text, sizeof text, raw, n);
  const char* parsed = text;
  // When the conversion yields nothing, the bytes are taken as plain text already, up to their
  // first NUL.
  if (length < 1) {
    parsed = reinterpret_cast<const char*>(raw);
    length = static_cast<int>(std::strlen(parsed));
  }
  if (parseLatestFwVersionInfo2(parsed, &fwVersionInfo, length) != 0) {
    dbg_print(3, "[upnp_sa] File parse fail!!\n");
    return 0;
  }
  // This copy also serves the image check, where sizes_fit compares the image with its filesize.
  gFwVerionInfo = fwVersionInfo;
  if (verCgi_GetFwVersion(value, kValueBufferSize) != 0) value[0] = '\0';
  if (!ver_IsNewer()) {
    dbg_print(3, "[upnp_sa] current version is the latest\n");
    value[0] = '\0';
  } else if (newVersionResult == kNothingNewer) {
    dbg_print(3, "[upnp_sa] New version not found!!\n");
    value[0] = '\0';
  }
  return 0;
}

int internet_connection_check(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, ver_InternetReachable() == 1 ? "Connected" : "Disconnected");
  return 0;
}
