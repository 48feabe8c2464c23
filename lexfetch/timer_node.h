#pragma once
// The updater's one state record and the command buffers it carries.
#include <sys/time.h>
#include <sys/types.h>

#include <cstddef>

struct event;
struct event_base;

// A command of the updater, kept without a shell: files to remove first, a
// transfer of ours to stop, then a program to start in the background with
// every value its own argument. All words live in one fixed buffer.
struct Command {
  static constexpr std::size_t kTextSize = 512;
  static constexpr int kMaxRemove = 6;
  static constexpr int kMaxArgs = 24;

  char text[kTextSize];
  std::size_t used;
  unsigned short remove_at[kMaxRemove];
  int remove_count;
  unsigned short arg_at[kMaxArgs];
  int argc;
  pid_t stop_pid;  // SIGKILL to this process before anything else; 0 none
  bool overflow;   // did not fit: the command is left empty

  void clear();
  void remove(const char* router_path);
  void arg(const char* word);
  void stop(pid_t pid) { stop_pid = pid; }
  bool empty() const { return remove_count == 0 && argc == 0 && stop_pid <= 0; }
  const char* removal(int i) const { return text + remove_at[i]; }
  const char* argument(int i) const { return text + arg_at[i]; }
  // Printable form; the value after secret_option (if any) is masked.
  void describe(char* out, std::size_t size, const char* secret_option) const;

 private:
  bool add(const char* word, unsigned short* at);
};

struct TimerNode;
using StepCallback = int (*)(TimerNode*);
using StateCallbacks = void (*)(TimerNode*, int state, int phase);

inline constexpr int kPhaseEntered = 96;
inline constexpr int kPhaseStaying = 97;

enum LexfetchState : int {
  kStateCheckInternet = 0,
  kStateDownloadFileinfo = 1,
  kStateDownloadBinary = 2,
  kStateWriteLang = 3,
  kStateDownloadFailed = 4,
  kStateCommandEnd = 5,
};

struct TimerNode {
  struct event* event;
  struct event_base* base;
  struct timeval period;
  int counter;
  int state;
  int phase;
  int wget_retry_time;
  int ftpc_retry_time;
  StepCallback init;
  StepCallback inProgress;
  StepCallback complete;
  StepCallback abort;
  StateCallbacks cb_functions;
  char filePath[128];
  char version[32];
  unsigned char digest[16];
  unsigned long size;
  char tag[32];
  Command wget_cmd;
  Command ftpc_cmd;
};

// Transfer methods (g_download_method).
inline constexpr int kMethodFtpc = 1;
inline constexpr int kMethodWget = 2;

extern char g_targetLang[64];
extern int g_download_method;
