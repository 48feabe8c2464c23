#include "common/change_watch.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/router_root.h"

namespace {

// A folder reports what changes what its names name (IN_ATTRIB also comes
// with a change of a link count); a file watched for its content reports
// writes and attributes. Writes to other files of the folder, our own event
// log's above all, raise nothing, so a quiet request reads an empty queue.
constexpr std::uint32_t kGoneEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | kGoneEvents | IN_ONLYDIR;
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | kGoneEvents;
// The watched folder or file itself went away or moved: its watch says
// nothing any more.
constexpr std::uint32_t kWatchEnds = kGoneEvents | IN_UNMOUNT | IN_IGNORED;
constexpr std::size_t kMaxWatches = 16;
constexpr std::size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;

}  // namespace

// The process's one queue and the watches set up on it. Never destroyed:
// watches in static objects leave it at exit.
class ChangeQueue {
 public:
  static ChangeQueue& get() {
    static ChangeQueue& queue = *new ChangeQueue;
    return queue;
  }

  // The watch descriptor of a folder or file, one per inode and queue;
  // -1 when it can't be set up.
  int watch(const char* path, std::uint32_t events) {
    if (!open_queue()) return -1;
    return inotify_add_watch(fd_, path, events | IN_MASK_ADD);
  }

  bool has_room() const {
    for (const ChangeWatch* w : watches_)
      if (w == nullptr) return true;
    return false;
  }

  void enlist(ChangeWatch* watch) {
    for (ChangeWatch*& w : watches_)
      if (w == nullptr) {
        w = watch;
        return;
      }
  }

  // A folder's or file's watch ends with its last user.
  void leave(ChangeWatch* watch) {
    bool folder_shared = false;
    bool file_shared = false;
    for (ChangeWatch*& w : watches_) {
      if (w == watch) w = nullptr;
      if (w == nullptr) continue;
      folder_shared = folder_shared || w->folder_wd_ == watch->folder_wd_;
      file_shared = file_shared || w->file_wd_ == watch->file_wd_;
    }
    if (fd_ < 0) return;
    if (!folder_shared) inotify_rm_watch(fd_, watch->folder_wd_);
    if (!file_shared && watch->file_wd_ >= 0) inotify_rm_watch(fd_, watch->file_wd_);
  }

  // A watch just set up that no watch came to use.
  void drop_unused(int wd) {
    for (const ChangeWatch* w : watches_)
      if (w != nullptr && (w->folder_wd_ == wd || w->file_wd_ == wd)) return;
    inotify_rm_watch(fd_, wd);
  }

  void drain_once_per_request() {
    if (fd_ >= 0 && drain_due_.due()) drain();
  }

 private:
  bool open_queue() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      failed_ = true;
      return false;
    }
    static bool fork_handled = false;
    if (!fork_handled) pthread_atfork(nullptr, nullptr, [] { get().lose_queue(); });
    fork_handled = true;
    return true;
  }

  // Reads until the queue is empty: a read that left room for the largest
  // event emptied it, so that is the usual one system call.
  void drain() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) lose_queue();
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buf + at);
        dispatch(*event);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      if (static_cast<std::size_t>(n) + kLargestEvent <= sizeof buf) return;
    }
  }

  void dispatch(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) return mark_all();
    bool ends = (event.mask & kWatchEnds) != 0;
    for (ChangeWatch*& w : watches_) {
      if (w == nullptr) continue;
      bool about_file = w->file_wd_ == event.wd;
      if (!about_file && w->folder_wd_ != event.wd) continue;
      if (ends) forget(w);
      else if (about_file || (event.len > 0 && std::strcmp(event.name, w->name()) == 0)) w->changed_ = true;
    }
    if (ends && !(event.mask & IN_IGNORED)) inotify_rm_watch(fd_, event.wd);
  }

  // Lost events: every watch has to look.
  void mark_all() {
    for (ChangeWatch* w : watches_)
      if (w != nullptr) w->changed_ = true;
  }

  // The watch is set up again at its next look, which the caller's check
  // follows.
  static void forget(ChangeWatch*& w) {
    w->changed_ = true;
    w->folder_wd_ = -1;
    w->file_wd_ = -1;
    w = nullptr;
  }

  // No queue from now on (a read failed, or a child of fork(), whose queue
  // is its parent's): every watch says "may have changed" once a request.
  void lose_queue() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = true;
    for (ChangeWatch*& w : watches_)
      if (w != nullptr) forget(w);
  }

  int fd_ = -1;
  bool failed_ = false;
  OncePerRequest drain_due_;
  std::array<ChangeWatch*, kMaxWatches> watches_{};
};

ChangeWatch::~ChangeWatch() { disarm(); }

bool ChangeWatch::may_have_changed() {
  if (!serving_request()) return true;
  if (!once_.due()) return false;
  // Another router root names another file.
  if (folder_wd_ < 0 || router::root() != armed_root_) return arm_again();
  ChangeQueue::get().drain_once_per_request();
  if (!std::exchange(changed_, false)) return false;
  // The name may name another file now (made, moved in): the content watch
  // goes on the file it names, before the caller reads it.
  return kind_ == Kind::kContent ? arm_again() : true;
}

bool ChangeWatch::arm_again() {
  router::Path path(router_path_);
  if (path.ok()) arm(path);
  return true;
}

void ChangeWatch::arm(const char* path) {
  disarm();
  std::string_view text(path);
  std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos || slash + 1 == text.size()) return;
  ChangeQueue& queue = ChangeQueue::get();
  if (!queue.has_room()) return;
  std::string folder(text.substr(0, slash == 0 ? 1 : slash));
  int folder_wd = queue.watch(folder.c_str(), kFolderEvents);
  if (folder_wd < 0) return;
  // A missing file has no content to watch yet; its folder tells when it
  // comes.
  int file_wd = kind_ == Kind::kContent ? queue.watch(path, kFileEvents) : -1;
  if (kind_ == Kind::kContent && file_wd < 0 && errno != ENOENT) {
    queue.drop_unused(folder_wd);
    return;
  }
  armed_as_ = path;
  armed_root_ = router::root();
  name_at_ = slash + 1;
  folder_wd_ = folder_wd;
  file_wd_ = file_wd;
  changed_ = false;
  queue.enlist(this);
}

void ChangeWatch::disarm() {
  if (folder_wd_ < 0) return;
  ChangeQueue::get().leave(this);
  folder_wd_ = -1;
  file_wd_ = -1;
}
