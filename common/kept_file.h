#pragma once
// A router file that a process keeps open between uses, so that a use costs
// no open and close. It is opened again when its path no longer names the
// open file: the path maps to another router root, or the file was removed
// or replaced (a file that no folder names any more has no links left).
// Hard links and moved folders, which the router never makes, are not seen.
// open(st) looks at every call (an fstat, whose result the caller gets);
// open() looks once a request, and then only when the file's folder
// reported something about its name (ChangeWatch): no system call while
// nothing happened, every call outside a request.
// The descriptor is close-on-exec; a child that forks without exec shares
// the open file, and with it any flock held on it.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "change_watch.h"
#include "fdutil.h"

class KeptFile {
 public:
  // flags: the access mode and flags of open(2); O_CREAT and O_CLOEXEC are
  // added, mode is for a new file.
  KeptFile(const char* router_path, int flags, mode_t mode)
      : router_path_(router_path), flags_(flags), mode_(mode), name_watch_(router_path, ChangeWatch::Kind::kName) {}

  // The descriptor, opened again when needed, and its fstat in st; -1 when
  // the file can't be opened.
  int open(struct stat* st);
  // The descriptor, opened again when the path may name another file since
  // the last look; -1 when the file can't be opened. Writes to the file,
  // ours or others', are not a reason to look.
  int open();
  // True when the last open had to open the file anew.
  bool reopened() const { return reopened_; }
  void close() { fd_.reset(); }

 private:
  const char* router_path_;
  int flags_;
  mode_t mode_;
  UniqueFd fd_;
  bool reopened_ = false;
  std::string opened_as_;
  ChangeWatch name_watch_;
};
