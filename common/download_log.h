#pragma once
// The log of the download program (wget -o LOG), as both daemons read it:
// a line with "failed" means a failed connection or transfer, a line with
// both "No" and "data" or with "ERROR 404" a file the server does not have,
// a line with "saved" a saved file. The last such line decides.
inline constexpr int kDownloadSaved = 240;
inline constexpr int kDownloadFailed = 242;
inline constexpr int kDownloadNotFound = 245;
inline constexpr int kDownloadPending = 250;  // no log (yet)

// 240, 242 or 245 from the log's last status line; 0 when the log has no
// status line; kDownloadPending when there is no log. Long lines count as
// one line, read in pieces.
int download_log_status(const char* router_path);
