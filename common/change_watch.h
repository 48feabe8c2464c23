#pragma once
// Change watches for router files that a process keeps a copy or a
// descriptor of. Within a request, one read of the process's inotify queue
// (non-blocking, close-on-exec, one per process) tells every watch whether
// its path may have changed since the last look, in place of a stat per
// file: an empty queue means nobody created, removed, renamed over or
// (for content watches) wrote the guarded files since.
//
// The kernel queues an event during the writer's own system call, so a
// change that another process finished before our request began is in the
// queue when the request first asks, and that request sees it. A change
// made while a request is being served may be seen only by the next one
// (the queue is read once a request).
//
// A watch says "may have changed" (and the caller runs its own stat or
// fstat check, as without the watch):
// - outside a request, at every call: processes that never open a
//   RequestScope keep checking at every use, and set up no queue;
// - the first time in a request after an event for its name, a full queue
//   (overflow), a change of its folder, or a change of the router root
//   (a root changed within a request is seen by the next one);
// - once a request while its watch can't be set up (no inotify, no folder,
//   or a child of fork(), which gives up the queue it shares with its
//   parent), so the caller's check runs as often as before watches existed.
// It is set up before the answer that arms it, so a change made while the
// caller checks is seen the next time. Not seen: writes through a shared
// mapping, hard links from other folders, and folders above the file's own
// that are moved, none of which the router does.
#include <cstddef>
#include <string>

#include "common/request_epoch.h"

class ChangeWatch {
 public:
  enum class Kind {
    kName,     // what the path names: created, removed, renamed over, links
    kContent,  // that, and the bytes or attributes of the file
  };

  ChangeWatch(const char* router_path, Kind kind) : router_path_(router_path), kind_(kind) {}
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // True when the caller is to run its check now; false when it may keep
  // what it had.
  bool may_have_changed();

 private:
  friend class ChangeQueue;

  bool arm_again();
  void arm(const char* path);
  void disarm();
  const char* name() const { return armed_as_.c_str() + name_at_; }

  const char* router_path_;
  Kind kind_;
  OncePerRequest once_;
  std::string armed_as_;    // the resolved path the watch is on
  std::string armed_root_;  // the router root it was resolved under
  std::size_t name_at_ = 0;
  int folder_wd_ = -1;  // the watch on its folder; -1 when not set up
  int file_wd_ = -1;    // content: the watch on the file; -1 while it is missing
  bool changed_ = false;
};
