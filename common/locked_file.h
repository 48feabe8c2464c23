#pragma once
// A small state file of the simulated router (NAT rules, routes), opened and
// locked with flock for one change; the lock ends with the object.
#include <string>
#include <vector>

#include "fdutil.h"

class LockedLines {
 public:
  explicit LockedLines(const char* router_path);
  ~LockedLines();
  LockedLines(const LockedLines&) = delete;
  LockedLines& operator=(const LockedLines&) = delete;

  bool ok() const { return fd_.valid(); }
  // The file's lines as they were when it was opened.
  const std::vector<std::string>& lines() const { return lines_; }
  // Replaces the whole file.
  void rewrite(const std::string& text);

 private:
  UniqueFd fd_;
  std::vector<std::string> lines_;
};
