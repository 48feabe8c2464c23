#pragma once
// Start-up of plind: daemon, pid file, debug level, port-mapping count,
// signals, then the listener, which never returns.

// Runs the start-up sequence. Returns 0 only when the pid file can't be
// written; otherwise it never returns.
int plind_main();

// The download-completion step of the firmware transfers. A SIGUSR1 while
// ftp_process is 1 only marks it due; plind_run_download_complete runs it
// once per mark, from the listener's loops and the transfers' wait loops.
using DownloadCompleteHook = void (*)();
void plind_set_download_complete_hook(DownloadCompleteHook hook);
void plind_run_download_complete();

// 1 from start-up on; SIGUSR1 runs the hook only while it is 1.
extern volatile int ftp_process;
