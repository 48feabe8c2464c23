#include "states.h"

#include <cstdio>

#include "connectivity.h"
#include "daemon_frame.h"
#include "engine.h"
#include "langtable.h"
#include "transfer.h"

// A step that can't arm its timer leaves no event: the loop returns and the
// process ends with the result keys as they are. So steps do not abort on
// that; they abort only for the reasons of their state.

namespace {

constexpr int kInternetChecks = 3;
constexpr int kWaiting = 1;
constexpr int kDone = 2;
constexpr int kGiveUp = -1;

int stay(TimerNode* node) {
  downloader_goto_state(node, node->state);
  return kWaiting;
}

// The shared start of states 1 and 2: first transfer, then poll.
int start_transfers(TimerNode* node) {
  node->wget_retry_time = kWgetTransfers;
  node->ftpc_retry_time = kFtpcTransfers;
  if (dl_start_download_file(node) == -1) return -1;
  downloader_goto_state(node, node->state);
  return 0;
}

// The next transfer of the current file after an unusable one.
int retry_transfer(TimerNode* node) {
  if (dl_start_download_file(node) == -1) return -1;
  downloader_goto_state(node, node->state);
  return 0;
}

// who: the state's step, printed with the polls of the version file.
int poll_transfer(TimerNode* node, const char* log_path, const char* who) {
  int status = check_file_download_status(log_path);
  if (status == kDownloadSaved) return kDone;
  if (status == kDownloadPending) {
    if (who != nullptr) std::printf("%s %d node->counter: %d\n", who, __LINE__, node->counter);
    if (--node->counter > 0) return stay(node);
  }
  if (dl_start_download_file(node) == -1) return kGiveUp;
  return stay(node);
}

int abort_transfers(TimerNode* node) {
  lexfetch_craete_fileinfo_wget_abort_cmd(node);
  lexfetch_craete_ftpc_abort_cmd(node);
  abortFileDownload(node);
  downloader_goto_state(node, kStateDownloadFailed);
  return 0;
}

int simple_init(TimerNode* node) {
  downloader_goto_state(node, node->state);
  return 0;
}

}  // namespace

// ---- 0 check_internet ----

int lexfetch_state_check_internet_init_cb(TimerNode* node) {
  node->period = {kPeriodSeconds, 0};
  node->counter = kInternetChecks;
  downloader_goto_state(node, kStateCheckInternet);
  return 0;
}

int lexfetch_state_check_internet_inProgress_cb(TimerNode* node) {
  if (isWanInternetConnected() == 1 && isDNSworks() == 1) return kDone;
  if (--node->counter > 0) return stay(node);
  return kGiveUp;
}

int lexfetch_state_check_internet_complete_cb(TimerNode* node) {
  downloader_goto_state(node, kStateDownloadFileinfo);
  return 0;
}

int lexfetch_state_check_internet_abort_cb(TimerNode* node) {
  // The language name as plind gave it, before any alias.
  if (isStringTableInFlash(g_targetLang) == 1) lexfetch_load_stored_table(g_targetLang);
  else lexfetch_setLangFailed("no internet");
  downloader_goto_state(node, kStateCommandEnd);
  return 0;
}

// ---- 1 download_fileinfo ----

int lexfetch_state_download_fileinfo_init_cb(TimerNode* node) {
  lexfetch_create_fileinfo_cmds(node);
  return start_transfers(node);
}

int lexfetch_state_download_fileinfo_inProgress_cb(TimerNode* node) {
  return poll_transfer(node, kFileinfoLog, __func__);
}

int lexfetch_state_download_fileinfo_complete_cb(TimerNode* node) {
  if (is_download_file_valid(kLangCfgFile) == 1 && lexfetch_handle_fileinfo(node) == 0) {
    downloader_goto_state(node, kStateDownloadBinary);
    return 0;
  }
  return retry_transfer(node);
}

int lexfetch_state_download_fileinfo_abort_cb(TimerNode* node) { return abort_transfers(node); }

// ---- 2 download_binary ----

int lexfetch_state_download_binary_init_cb(TimerNode* node) {
  lexfetch_create_table_cmds(node);
  return start_transfers(node);
}

int lexfetch_state_download_binary_inProgress_cb(TimerNode* node) { return poll_transfer(node, kTableLog, nullptr); }

int lexfetch_state_download_binary_complete_cb(TimerNode* node) {
  // A table that is missing, empty, or fails its size or digest is never
  // handed over; like a failed transfer it is fetched again by the next
  // method, and after the last one the update fails.
  if (is_download_file_valid(kLangTblFile) == 1 && lexfetch_verify_table(node) == 1) {
    downloader_goto_state(node, kStateWriteLang);
    return 0;
  }
  return retry_transfer(node);
}

int lexfetch_state_download_binary_abort_cb(TimerNode* node) { return abort_transfers(node); }

// ---- 3 write_lang ----

int lexfetch_state_write_lang_init_cb(TimerNode* node) { return simple_init(node); }
int lexfetch_state_write_lang_inProgress_cb(TimerNode*) { return kDone; }

int lexfetch_state_write_lang_complete_cb(TimerNode* node) {
  lexfetch_handover_new_table(g_targetLang);
  downloader_goto_state(node, kStateCommandEnd);
  return 0;
}

int lexfetch_state_write_lang_abort_cb(TimerNode* node) {
  downloader_goto_state(node, kStateDownloadFailed);
  return 0;
}

// ---- 4 download_failed ----

int lexfetch_state_download_failed_init_cb(TimerNode* node) { return simple_init(node); }
int lexfetch_state_download_failed_inProgress_cb(TimerNode*) { return kDone; }

int lexfetch_state_download_failed_complete_cb(TimerNode* node) {
  lexfetch_setLangFailed("download fail");
  downloader_goto_state(node, kStateCommandEnd);
  return 0;
}

int lexfetch_state_download_failed_abort_cb(TimerNode* node) {
  downloader_goto_state(node, kStateCommandEnd);
  return 0;
}

// ---- 5 command_end ----

int lexfetch_state_command_end_init_cb(TimerNode* node) { return simple_init(node); }
int lexfetch_state_command_end_inProgress_cb(TimerNode*) { return kDone; }
int lexfetch_state_command_end_complete_cb(TimerNode*) { lexfetch_exit(); }
int lexfetch_state_command_end_abort_cb(TimerNode*) { lexfetch_exit(); }
