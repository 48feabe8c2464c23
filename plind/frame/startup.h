#pragma once
// Start-up of plind: daemon, pid file, debug level, port-mapping count,
// signals, then the listener, which never returns.

// Runs the start-up sequence. Returns 0 only when the pid file can't be
// written; otherwise it never returns.
int plind_main();

// Called from the SIGUSR1 handler while ftp_process is 1: the
// download-completion step of the firmware transfers.
using DownloadCompleteHook = void (*)();
void plind_set_download_complete_hook(DownloadCompleteHook hook);

// 1 from start-up on; SIGUSR1 runs the hook only while it is 1.
extern volatile int ftp_process;
