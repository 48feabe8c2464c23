/*
 * Scans a log line by line for marker words and keeps the status of the last line that has one.
 * Within a line, failure outranks not found, which outranks saved.
 */
#include "download_log.h"

#include <cstdio>
#include <cstring>

#include "router_root.h"

namespace {

// One physical log line, read in pieces when it is longer than the buffer;
// a word cut between two pieces is still found.
struct LineMarks {
  bool failed, no, data, not_found, saved;
  void scan(const char* window) {
    failed = failed || std::strstr(window, "failed");
    no = no || std::strstr(window, "No");
    data = data || std::strstr(window, "data");
    not_found = not_found || std::strstr(window, "ERROR 404");
    saved = saved || std::strstr(window, "saved");
  }
  int status() const {
    if (failed) return kDownloadFailed;
    if ((no && data) || not_found) return kDownloadNotFound;
    if (saved) return kDownloadSaved;
    return 0;
  }
};

}  // namespace

int download_log_status(const char* router_path) {
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return kDownloadPending;
  int status = 0;
  // The last 8 characters of a piece are moved to the front of the window, so "ERRO" and "R 404"
  // from two reads still meet. A line end resets the carry, which keeps words from forming across
  // lines.
  constexpr std::size_t kCarry = 8;  // longest word ("ERROR 404") less one
  char window[kCarry + 128];
  std::size_t carried = 0;
  LineMarks marks{};
  while (std::fgets(window + carried, 128, f) != nullptr) {
    marks.scan(window);
    std::size_t len = std::strlen(window);
    bool line_end = len > 0 && window[len - 1] == '\n';
    if (line_end) {
      if (int s = marks.status(); s != 0) status = s;
      marks = {};
      carried = 0;
    } else {
      carried = len < kCarry ? len : kCarry;
      std::memmove(window, window + len - carried, carried);
    }
  }
  // Counts a last line that has no newline.
  if (int s = marks.status(); s != 0) status = s;
  std::fclose(f);
  return status;
}
