#pragma once
// The two transfers of the updater (version file and language table): wget
// over HTTPS twice, then the FTP client; their outcome is polled.
#include "common/download_log.h"
#include "common/own_transfers.h"
#include "timer_node.h"

// Transfer outcomes: kDownloadSaved ... kDownloadPending of download_log.h.

inline constexpr int kPollsPerTransfer = 120;
inline constexpr int kWgetTransfers = 2;
inline constexpr int kFtpcTransfers = 1;

inline constexpr const char* kLangCfgFile = "/tmp/lang_cfg";
inline constexpr const char* kLangTblFile = "/tmp/lang_tbl";
inline constexpr const char* kFileinfoLog = "/tmp/wget-log-lang-gui-finfo";
inline constexpr const char* kTableLog = "/tmp/wget-log-lang-gui-tbl";
// The pid files: kWgetPidFile and kFtpcPidFile of own_transfers.h.
inline constexpr const char* kFtpcResultFile = "/tmp/ftpc.err";

// Prepares the wget and FTP-client commands of the version file or of the
// table (whose path comes from the version file, node->filePath).
void lexfetch_create_fileinfo_cmds(TimerNode* node);
void lexfetch_create_table_cmds(TimerNode* node);

// 2 (wget) or 1 (FTP client) for the next transfer, counting it; -1 when
// none is left.
int set_download_method_based_on_retry_time(TimerNode* node);
// Starts the next transfer of the current file. 0, or -1 when none is left.
int dl_start_download_file(TimerNode* node);
void downloader_sendGetFileCmd(TimerNode* node);
void wget_SendGetFileCmd(TimerNode* node);
void ftpc_SendGetFileCmd(TimerNode* node);

// Outcome of the current transfer: the FTP client's result file when it is
// the current method, else the wget log.
int check_file_download_status(const char* log_path);
int ftpc_ReadResponse();
// 1 when the file exists and is not empty.
int is_download_file_valid(const char* router_path);

// Stop commands, run when every transfer of a file failed.
void lexfetch_craete_fileinfo_wget_abort_cmd(TimerNode* node);
void lexfetch_craete_ftpc_abort_cmd(TimerNode* node);
void abortFileDownload(TimerNode* node);

// Which processes are this lexfetch's transfers, and the stopping of them:
// transfer_is_own and transfer_stop_own of own_transfers.h.
