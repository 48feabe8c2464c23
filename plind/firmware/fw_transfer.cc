/*
 * Downloads the version file, string table and image with wget in the background and turns each
 * result into a status value. A start function records the transfer in currentFtpcStatus, clears
 * the old output and log, and launches wget. ftpc_GotFile later uses that same variable to choose
 * the file to examine and the status to set, so one transfer at a time can be current.
 * wget_GetLogStatus polls a log, and its waits also let a due completion step run.
 * wget_firmwareinfo stands apart: it waits for its own transfer and leaves currentFtpcStatus
 * alone.
 */
#include "fw_transfer.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/lang_text.h"
#include "common/nvram.h"
#include "common/own_transfers.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/update_folder.h"
#include "frame/log.h"
#include "frame/startup.h"
#include "fw_image.h"
#include "fw_version.h"
#include "common/board_model.h"

namespace {

constexpr const char* kCertFolder = "/opt/skyvent/certs/";
constexpr const char* kDefaultCaBundle = "ca-bundle-mega.crt";
constexpr std::size_t kCertNameMax = 31;
constexpr const char* kQuickModelFolder = "zk480";
constexpr int kPollsWithoutOutcome = 120;
constexpr int kPollsWithoutLog = 1800;
// Two tries of five seconds each, and the start of the program.
constexpr int kQuickTransferLimitMs = 15000;

// A configured name shorter than two characters counts as unset and selects the default bundle.
// The folder has 19 characters and a name at most 31, so the path fits the caller's 64-byte
// buffer.
void ca_certificate(char* out, std::size_t size) {
  char name[kCertNameMax + 1];
  zeloNvramConfig_read("cert_file", name, sizeof name);
  std::snprintf(out, size, "%s%s", kCertFolder, std::strlen(name) < 2 ? kDefaultCaBundle : name);
}

void lower_model(char* out, std::size_t size) {
  copy_text(out, size, board_GetModelName());
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char* p = out; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

// Starts the download program in the background; every value is its own
// argument, so nothing from the version file reaches a shell.
pid_t start_download(const char* model_folder, const char* file_name, const char* output, const char* log) {
  char cert[64], url[512], server[128];
  ca_certificate(cert, sizeof cert);
  zeloNvramConfig_read("ver_check_https_svr1", server, sizeof server);
  // The path is server, model folder, update folder, file name. The update folder follows
  // firmware_update_file_not_found at the moment of the call, so that flag must be set before a
  // transfer starts.
  std::snprintf(url, sizeof url, "https://%s/%s/%s/%s", server, model_folder,
                get_firmware_update_folder(firmware_update_file_not_found), file_name);
  // An argv entry is a pointer to writable char, so the fixed options are local arrays instead of
  // string literals.
  char wget[] = "wget", b[] = "-b", tries[] = "--tries=2", timeout[] = "--timeout=5", o[] = "-o",
       ca[] = "--ca-certificate", big_o[] = "-O";
  char log_path[64], out_path[64];
  copy_text(log_path, sizeof log_path, log);
  copy_text(out_path, sizeof out_path, output);
  char* const argv[] = {wget, b, tries, timeout, o, log_path, ca, cert, big_o, out_path, url, nullptr};
  transfer_reap_ended();
  pid_t pid = transfer_start_background(argv, ">/dev/console");
  dbg_print(3, "[upnp_sa] wget -b --tries=2 --timeout=5 -o %s --ca-certificate %s -O %s %s\n", log, cert, output,
            url);
  return pid;
}

// Old output and log go first. Otherwise the completion step could take a file from an earlier run
// for the new one, and the log poll could return the earlier outcome.
void start_transfer(const char* file_name, const char* output, const char* log) {
  fw_removeRouterFile(output);
  fw_removeRouterFile(log);
  // Shared with the language updater: removed only when it names ours.
  transfer_remove_own_pid_file(kWgetPidFile);
  char model[64];
  lower_model(model, sizeof model);
  start_download(model, file_name, output, log);
}

// The pid file is shared, so the pid is read and checked for ownership before anything is removed
// or stopped. For a foreign pid the log, the pid file and the process all stay as they are.
void stop_named_transfer(const char* log) {
  char line[32];
  transfer_read_pid_line(kWgetPidFile, line, sizeof line);
  pid_t pid = transfer_decimal_pid(line);
  if (!transfer_is_own(pid)) {
    dbg_print(3, "[upnp_sa] %s: [%s] is not our transfer\n", kWgetPidFile, line);
    return;
  }
  fw_removeRouterFile(log);
  fw_removeRouterFile(kWgetPidFile);
  transfer_stop_own(pid);
}

bool pid_file_exists() {
  router::Path path(kWgetPidFile);
  return path.ok() && ::access(path, F_OK) == 0;
}

// Reads up to max bytes of a router file: the count, 0 when empty, -1 when
// it can't be opened.
int read_file(const char* router_path, unsigned char* buf, int max) {
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "rbe") : nullptr;
  if (f == nullptr) return -1;
  int n = static_cast<int>(std::fread(buf, 1, static_cast<std::size_t>(max), f));
  std::fclose(f);
  return n;
}

// Both an unreadable and an empty file give kTransferNoFile; text that the parser refuses gives
// kTransferInvalid. The large buffers are static to keep them off the stack, so this must not run
// on two threads at once.
int version_file_status() {
  static unsigned char raw[kVersionFileMax];
  static char text[kVersionFileMax];
  int n = read_file(kFirmwareCfgFile, raw, kVersionFileMax);
  if (n <= 0) {
    dbg_print(3, "[upnp_sa] fread() error for get %s!!\n", kFirmwareCfgFile);
    return kTransferNoFile;
  }
  text[0] = '\0';
  int count = unicode_file_to_ascii_str(text, sizeof text, raw, static_cast<std::size_t>(n));
  dbg_print(3, "%s", text);
  dbg_print(3, "[upnp_sa] ascii string size = %d\n", count);
  // Parsing goes into a local entry, so a refused file leaves gFwVerionInfo unchanged.
  LatestFwVersionInfo entry{};
  if (parseLatestFwVersionInfo2(text, &entry, count) != 0) return kTransferInvalid;
  gFwVerionInfo = entry;
  return kTransferValid;
}

// Only checks that at least one byte can be read; the content is not examined here.
int string_table_status() {
  static unsigned char raw[kStringTableMax];
  if (read_file(kStringTableFile, raw, kStringTableMax) <= 0) {
    dbg_print(3, "[upnp_sa] fread() error for get %s!!\n", kStringTableFile);
    return kTransferNoFile;
  }
  return kTransferValid;
}

const char* current_file() {
  if (currentFtpcStatus == kFtpcConfig) return kFirmwareCfgFile;
  if (currentFtpcStatus == kFtpcStrdat) return kStringTableFile;
  return kImageFile;
}

// A missing file is reported in the terms of the current transfer: 21 for the image, 5 otherwise.
// Existing files go to the check that belongs to their kind.
int completion_status() {
  const char* file = current_file();
  bool for_image = currentFtpcStatus == kFtpcImage;
  router::Path path(file);
  if (!path.ok() || ::access(path, R_OK) != 0) {
    dbg_print(3, "[upnp_sa] %s: no files!\n", file);
    return for_image ? kImageMissing : kTransferNoFile;
  }
  switch (currentFtpcStatus) {
    case kFtpcConfig: return version_file_status();
    case kFtpcStrdat: return string_table_status();
    case kFtpcImage: return ver_ReadImgInfo();
    default:
      dbg_print(3, "[upnp_sa] Invalid currentFtpcStatus: %d\n", currentFtpcStatus);
      return 0;
  }
}

}  // namespace

void fw_removeRouterFile(const char* router_path) {
  router::Path path(router_path);
  if (path.ok()) ::unlink(path);
}

void fw_wait(unsigned seconds) {
  platform_sleep(seconds);
  plind_run_download_complete();
}

// The old entry is emptied before the transfer starts, so a failed check can't leave the previous
// version's data behind. The file name on the server comes from NVRAM.
void wget_SendGetCfgCmd(int status) {
  dbg_print(3, "[upnp_sa] wget_SendGetCfgCmd()\n");
  currentFtpcStatus = kFtpcConfig;
  ftp_process = 1;
  gFtpcGetCfgStatus = status;
  latestFwVersionInfo_Reset2Default(&gFwVerionInfo);
  char name[128];
  zeloNvramConfig_read("ver_check_config_file", name, sizeof name);
  start_transfer(name, kFirmwareCfgFile, kCfgLog);
}

void wget_SendGetStrDatCmd(int status) {
  currentFtpcStatus = kFtpcStrdat;
  gFtpcGetStrdatStatus = status;
  char name[128];
  zeloNvramConfig_read("ver_check_stringtable_dat", name, sizeof name);
  start_transfer(name, kStringTableFile, kStrdatLog);
}

void wget_SendGetImageCmd() {
  ftp_process = 1;
  // currentFtpcStatus stays at kFtpcImage after the download ends, so a repeated call starts
  // nothing and keeps the present image status until another transfer or wget_StopDownload changes
  // it.
  if (currentFtpcStatus == kFtpcImage) return;
  currentFtpcStatus = kFtpcImage;
  start_transfer(fwVersionInfo.filename, kImageFile, kImageLog);
  dbg_print(3, "[upnp_sa] wget_SendGetImageCmd:%s\n", fwVersionInfo.filename);
  gFtpcGetImgStatus = kImageDownloading;
}

// Sleeps first, which also gives a due completion step its turn, then waits up to 15 seconds more
// for the program to end. Without a positive pid there is nothing to wait for.
void wget_firmwareinfo(const char* file_name, const char* output) {
  pid_t pid = start_download(kQuickModelFolder, file_name, output, kQuickLog);
  fw_wait(std::strcmp(file_name, "stringtable.dat") == 0 ? 2 : 1);
  // The caller reads the output next: never while it is still being written.
  if (pid > 0) transfer_wait_end(pid, kQuickTransferLimitMs);
}

// The variable result remembers whether the log was ever absent. With a log from the first poll on
// but no status line, the wait ends with -1 at attempt 120. Once a poll has found no log, the
// longer limit applies even if the log appears later, and kDownloadPending is returned when
// attempts reaches 1801. Any other outcome in the log returns at once.
int wget_GetLogStatus(const char* log_path) {
  int result = -1;
  for (int attempts = 0;; ++attempts) {
    int outcome = download_log_status(log_path);
    bool has_log = outcome != kDownloadPending;
    if (has_log) {
      if (outcome != 0) return outcome;
      if (result == -1 && attempts >= kPollsWithoutOutcome) return -1;
    }
    // No log yet, or still no status line in a log that came late.
    if (!has_log || result == kDownloadPending) {
      if (attempts > kPollsWithoutLog) return kDownloadPending;
      result = kDownloadPending;
    }
    fw_wait(1);
  }
}

void wget_StopDownload() {
  platform_system("rm -f /tmp/firmwareCfg /tmp/image.chk /tmp/stringtable.dat");
  // Reset before the pid file check, so a new image download can start even when there was no
  // transfer to stop.
  currentFtpcStatus = kFtpcNone;
  if (!pid_file_exists()) {
    dbg_print(3, "/var/run/wget.pid : no files!\n");
    return;
  }
  stop_named_transfer(kCfgLog);
  if (pid_file_exists()) stop_named_transfer(kStrdatLog);
  transfer_reap_ended();
}

// The status goes to the variable of the current transfer; whatever is neither version file nor
// string table lands in gFtpcGetImgStatus.
void ftpc_GotFile() {
  dbg_print(3, "[upnp_sa] ftpc_GotFile()\n");
  int status = completion_status();
  if (currentFtpcStatus == kFtpcConfig) gFtpcGetCfgStatus = status;
  else if (currentFtpcStatus == kFtpcStrdat) gFtpcGetStrdatStatus = status;
  else gFtpcGetImgStatus = status;
  dbg_print(3, "[upnp_sa] ftpc_GotFile end, status: 0x%x, currentFtpcStatus: 0x%x\n", status, currentFtpcStatus);
}

// The entry is emptied first, so with any status but 7 the caller gets empty strings and size 0,
// not leftovers.
int ftpc_GetConfigFileStatus(LatestFwVersionInfo* entry) {
  latestFwVersionInfo_Reset2Default(entry);
  if (gFtpcGetCfgStatus == kTransferValid) *entry = gFwVerionInfo;
  return gFtpcGetCfgStatus;
}
