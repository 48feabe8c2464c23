#pragma once
// The background transfers of the firmware check and image download: the
// download program started with fixed arguments against the HTTPS update
// server, the reading of its log, the stop command and the completion step
// that turns the downloaded file into status values.
#include "common/download_log.h"
#include "common/own_transfers.h"
#include "fw_state.h"

inline constexpr const char* kFirmwareCfgFile = "/tmp/firmwareCfg";
inline constexpr const char* kStringTableFile = "/tmp/stringtable.dat";
inline constexpr const char* kImageFile = "/tmp/image.chk";
inline constexpr const char* kCfgLog = "/tmp/wget-log-upnp-finfo";
inline constexpr const char* kStrdatLog = "/tmp/wget-log-upnp-strdat";
inline constexpr const char* kImageLog = "/tmp/wget-log-upnp-img";
inline constexpr const char* kQuickLog = "/tmp/wget-log-fw";

inline constexpr int kVersionFileMax = 18432;
inline constexpr int kStringTableMax = 8192;

// Removes a file of the router, if it is there.
void fw_removeRouterFile(const char* router_path);

// Starts the version-file, string-table and image transfers.
void wget_SendGetCfgCmd(int status);
void wget_SendGetStrDatCmd(int status);
void wget_SendGetImageCmd();
// Quick transfer from the "zk480" folder; waits 1 or 2 seconds and returns.
void wget_firmwareinfo(const char* file_name, const char* output);

// Waits for the outcome of a transfer, polling its log once a second:
// 240, 242, 245, 250 or -1.
int wget_GetLogStatus(const char* log_path);

// Removes the downloaded files and stops the running transfer when it is
// one of ours.
void wget_StopDownload();

// Completion step of the current transfer (also run after a SIGUSR1).
void ftpc_GotFile();
// gFtpcGetCfgStatus; entry gets gFwVerionInfo when it is 7.
int ftpc_GetConfigFileStatus(LatestFwVersionInfo* entry);

// Sleeps, then runs a completion step that a SIGUSR1 made due.
void fw_wait(unsigned seconds);
