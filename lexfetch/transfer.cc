/*
 * Fetches the version file and the language table by building commands into the node, running them
 * in the background and reading their outcome from files. A create function must fill wget_cmd and
 * ftpc_cmd before dl_start_download_file picks a method and sends the matching command.
 * g_download_method remembers that choice, and both the status check and the abort follow it. The
 * abort builders overwrite the same two commands, so a download has to be created anew after them.
 */
#include "transfer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/download_log.h"
#include "common/nvram.h"
#include "common/own_transfers.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "common/update_folder.h"

namespace {

constexpr const char* kCertFolder = "/opt/skyvent/certs/";
// With the 19 characters of kCertFolder the longest path is 50 characters and a NUL, which fits
// the 64-byte buffer in build_wget.
constexpr std::size_t kCertNameMax = 31;
constexpr const char* kServerFolderModel = "zk480";
constexpr int kWorldwideFolder = 1;

bool is_shared_pid_file(const char* router_path) {
  return std::strcmp(router_path, kWgetPidFile) == 0 || std::strcmp(router_path, kFtpcPidFile) == 0;
}

void remove_file(const char* router_path) {
  // The download program's pid file is shared with plind's transfers: only
  // a pid file of our own transfer is ours to remove.
  if (is_shared_pid_file(router_path)) {
    transfer_remove_own_pid_file(router_path);
    return;
  }
  router::Path path(router_path);
  if (path.ok()) ::unlink(path);
}

// The order matters: old logs, results and pid files go first, so that polling cannot take an
// earlier transfer's outcome for the new one's. Then a transfer may be stopped, and a program
// starts only if there are arguments; abort commands have none.
void run_command(const Command& cmd) {
  for (int i = 0; i < cmd.remove_count; ++i) remove_file(cmd.removal(i));
  if (cmd.stop_pid > 0) transfer_stop_own(cmd.stop_pid);
  if (cmd.argc == 0) return;
  // One slot more than kMaxArgs holds the closing null pointer. The others point into cmd.text, so
  // cmd must stay unchanged during the call.
  char* argv[Command::kMaxArgs + 1];
  for (int i = 0; i < cmd.argc; ++i) argv[i] = const_cast<char*>(cmd.argument(i));
  argv[cmd.argc] = nullptr;
  transfer_start(argv, ">/dev/console");
}

void print_command(const char* who, const Command& cmd, const char* secret_option) {
  char text[Command::kTextSize + 64];
  cmd.describe(text, sizeof text, secret_option);
  std::printf("[check_features] %s: [%s]\n", who, text);
}

void nvram_value(const char* key, char* out, std::size_t size) { zeloNvramConfig_read(key, out, size); }

void build_wget(Command& cmd, const char* out_file, const char* log_file, const char* host, const char* path) {
  char cert_name[kCertNameMax + 1];
  nvram_value("cert_file", cert_name, sizeof cert_name);
  char cert[64];
  std::snprintf(cert, sizeof cert, "%s%s", kCertFolder, cert_name);
  char url[Command::kTextSize];
  // The path comes from a downloaded file: without a leading '/' it would
  // run into the host part of the URL.
  int n = std::snprintf(url, sizeof url, "https://%s%s%s", host, path[0] == '/' ? "" : "/", path);
  cmd.clear();
  cmd.remove(out_file);
  cmd.remove(log_file);
  cmd.remove(kWgetPidFile);
  for (const char* word : {"wget", "--tries=4", "--timeout=15", "-o", log_file, "--ca-certificate"}) cmd.arg(word);
  cmd.arg(cert);
  cmd.arg("-O");
  cmd.arg(out_file);
  // snprintf returns the full length without the NUL, so 511 still fits and 512 means the URL was
  // cut. A cut URL would name another file; the command is emptied instead, and
  // wget_SendGetFileCmd then starts nothing.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof url) {
    cmd.clear();
    cmd.overflow = true;
    return;
  }
  cmd.arg(url);
}

void build_ftpc(Command& cmd, const char* out_file, const char* server, const char* remote_path) {
  char user[128], password[128];
  nvram_value("ver_check_ftp_username", user, sizeof user);
  nvram_value("ver_check_ftp_password", password, sizeof password);
  cmd.clear();
  cmd.remove(kFtpcPidFile);
  cmd.remove(kFtpcResultFile);
  cmd.remove(out_file);
  // The casts are needed because user and password would deduce as char*, which conflicts with the
  // const char* of the literals in one braced list.
  for (const char* word : {"ftpc", "-u", static_cast<const char*>(user), "-p", static_cast<const char*>(password), "-f",
                           out_file, "-s", remote_path, "-d", server})
    cmd.arg(word);
}

int wget_log_status(const char* log_path) {
  int status = download_log_status(log_path);
  // A log status of 0 is no outcome yet, so it is turned into the pending value that callers poll
  // on.
  return status == 0 ? kDownloadPending : status;
}

}  // namespace

void lexfetch_create_fileinfo_cmds(TimerNode* node) {
  char host[128], server[128], file_name[128];
  nvram_value("ver_check_https_svr1", host, sizeof host);
  nvram_value("ver_check_ftp_svr1", server, sizeof server);
  nvram_value("ver_check_config_file", file_name, sizeof file_name);
  // The result has the form /zk480/folder/file, and both transfer methods ask for the same path.
  char path[256];
  std::snprintf(path, sizeof path, "/%s/%s/%s", kServerFolderModel, get_firmware_update_folder(kWorldwideFolder),
                file_name);
  build_wget(node->wget_cmd, kLangCfgFile, kFileinfoLog, host, path);
  build_ftpc(node->ftpc_cmd, kLangCfgFile, server, path);
}

// node->filePath must already be filled in, as it becomes the remote path of both commands.
void lexfetch_create_table_cmds(TimerNode* node) {
  char host[128], server[128];
  nvram_value("lang_check_https_svr", host, sizeof host);
  nvram_value("lang_check_ftp_svr", server, sizeof server);
  build_wget(node->wget_cmd, kLangTblFile, kTableLog, host, node->filePath);
  build_ftpc(node->ftpc_cmd, kLangTblFile, server, node->filePath);
}

// Uses up the wget count before touching the FTP count. Starting from 2 and 1, successive calls
// return 2, 2, 1 and then -1, with both counts left at 0.
int set_download_method_based_on_retry_time(TimerNode* node) {
  std::printf("%s %d node->wget_retry_time: %d, node->ftpc_retry_time: %d\n", __func__, __LINE__,
              node->wget_retry_time, node->ftpc_retry_time);
  if (node->wget_retry_time > 0) {
    --node->wget_retry_time;
    return kMethodWget;
  }
  if (node->ftpc_retry_time > 0) {
    --node->ftpc_retry_time;
    return kMethodFtpc;
  }
  return -1;
}

int dl_start_download_file(TimerNode* node) {
  int method = set_download_method_based_on_retry_time(node);
  // With no transfer left, the node's counter and period and the current method stay as they were.
  if (method < 0) return -1;
  g_download_method = method;
  // Each transfer gets a fresh allowance of 120 polls and a one-second period, so time spent on a
  // failed one is not charged to the next.
  node->counter = kPollsPerTransfer;
  node->period = {1, 0};
  downloader_sendGetFileCmd(node);
  return 0;
}

void downloader_sendGetFileCmd(TimerNode* node) {
  // Any method other than FTP falls to wget.
  if (g_download_method == kMethodFtpc) ftpc_SendGetFileCmd(node);
  else wget_SendGetFileCmd(node);
}

void wget_SendGetFileCmd(TimerNode* node) {
  if (node->wget_cmd.empty()) return;
  print_command(__func__, node->wget_cmd, nullptr);
  run_command(node->wget_cmd);
}

void ftpc_SendGetFileCmd(TimerNode* node) {
  if (node->ftpc_cmd.empty()) return;
  // The FTP command line carries the password after -p, so that value is masked before it reaches
  // the console.
  print_command(__func__, node->ftpc_cmd, "-p");
  run_command(node->ftpc_cmd);
}

int ftpc_ReadResponse() {
  router::Path path(kFtpcResultFile);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return kDownloadPending;
  char code[9] = {};
  std::size_t n = std::fread(code, 1, 8, f);
  std::fclose(f);
  code[n] = '\0';
  int value = 0;
  // Reads leading digits only and stops once the value has six of them, which keeps it far from
  // overflow: "12345678" gives 123456, and "226 ok" gives 226.
  for (const char* p = code; *p >= '0' && *p <= '9' && value < 100000; ++p) value = value * 10 + (*p - '0');
  return value;
}

int check_file_download_status(const char* log_path) {
  // The FTP client reports through its own result file, so log_path is not used for it.
  if (g_download_method == kMethodFtpc) return ftpc_ReadResponse();
  return wget_log_status(log_path);
}

int is_download_file_valid(const char* router_path) {
  router::Path path(router_path);
  struct stat st {};
  // A directory or an empty file counts as not valid, as does a path that cannot be resolved.
  return path.ok() && ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 ? 1 : 0;
}

// Deletes both downloaded files at once, then replaces the wget command with one that deletes them
// again and, if the pid file names our own transfer, stops it. The early returns leave a usable
// command that only removes files.
void lexfetch_craete_fileinfo_wget_abort_cmd(TimerNode* node) {
  remove_file(kLangCfgFile);
  remove_file(kLangTblFile);
  Command& cmd = node->wget_cmd;
  cmd.clear();
  cmd.remove(kLangCfgFile);
  cmd.remove(kLangTblFile);
  char line[32];
  switch (transfer_read_pid_line(kWgetPidFile, line, sizeof line)) {
    case PidFileLine::kMissing:
      std::printf("%s : no files!\n", kWgetPidFile);
      return;
    case PidFileLine::kUnreadable:
      std::printf("fgets() error!!\n");
      return;
    case PidFileLine::kRead:
      break;
  }
  pid_t pid = transfer_decimal_pid(line);
  if (!transfer_is_own(pid)) {
    // plind's firmware transfers use the same pid file.
    std::printf("%s: [%s] is not our transfer\n", kWgetPidFile, line);
    return;
  }
  cmd.remove(kWgetPidFile);
  cmd.stop(pid);
}

void lexfetch_craete_ftpc_abort_cmd(TimerNode* node) {
  Command& cmd = node->ftpc_cmd;
  cmd.clear();
  cmd.remove(kLangCfgFile);
  cmd.remove(kLangTblFile);
  char line[32];
  switch (transfer_read_pid_line(kFtpcPidFile, line, sizeof line)) {
    case PidFileLine::kMissing:
      std::printf("ftpc.pid: no files!\n");
      return;
    case PidFileLine::kUnreadable:
      std::printf("ftpc.pid:fgets() error!!\n");
      return;
    case PidFileLine::kRead:
      break;
  }
  if (line[0] == '\0') {
    std::printf("ftpc.pid:fgets() error!!\n");
    return;
  }
  pid_t pid = transfer_decimal_pid(line);
  if (!transfer_is_own(pid)) {
    std::printf("%s: [%s] is not our transfer\n", kFtpcPidFile, line);
    return;
  }
  // Pid and result files are added only after the ownership check, so another process's transfer
  // keeps its files.
  cmd.stop(pid);
  cmd.remove(kFtpcPidFile);
  cmd.remove(kFtpcResultFile);
}

// The abort command of the current method must have been built before this call. Otherwise the
// node still holds the download command, and running it would start the transfer again.
void abortFileDownload(TimerNode* node) {
  const Command& cmd = g_download_method == kMethodFtpc ? node->ftpc_cmd : node->wget_cmd;
  if (cmd.empty()) return;
  print_command(__func__, cmd, nullptr);
  run_command(cmd);
}
