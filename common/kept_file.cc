#include "kept_file.h"

#include <fcntl.h>

#include "router_root.h"

int KeptFile::open(struct stat* st) {
  router::Path path(router_path_);
  reopened_ = false;
  if (!path.ok()) {
    fd_.reset();
    return -1;
  }
  // fstat, not stat of the path: no path walk, and the link count tells a
  // removed or replaced file.
  if (fd_.valid() && opened_as_ == path.c_str() && ::fstat(fd_.get(), st) == 0 && st->st_nlink > 0)
    return fd_.get();
  reopened_ = true;
  fd_.reset(::open(path, flags_ | O_CREAT | O_CLOEXEC, mode_));
  if (!fd_.valid() || ::fstat(fd_.get(), st) != 0) {
    fd_.reset();
    return -1;
  }
  opened_as_ = path.c_str();
  return fd_.get();
}

int KeptFile::open() {
  // The watch is asked first: it is set up before the open it guards.
  if (!name_watch_.may_have_changed() && fd_.valid()) {
    reopened_ = false;
    return fd_.get();
  }
  struct stat st {};
  return open(&st);
}
