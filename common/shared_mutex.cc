#include "shared_mutex.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kMagic[4] = {'P', 'L', 'M', 'X'};
constexpr std::uint32_t kVersion = 1;

enum class LockKind : std::uint32_t { kMutex = 1, kFileLock = 2 };

bool g_force_file_lock = false;
// Bumped in every child of fork(): its descriptors are its parent's.
unsigned g_forks = 0;

void count_fork() { ++g_forks; }

int lock_file(int fd, int op) {
  int rc;
  while ((rc = flock(fd, op)) != 0 && errno == EINTR) {}
  return rc;
}

// Held while a lock file is checked and laid out.
class LayoutLock {
 public:
  explicit LayoutLock(int fd) : fd_(fd) { lock_file(fd_, LOCK_EX); }
  ~LayoutLock() { flock(fd_, LOCK_UN); }
  LayoutLock(const LayoutLock&) = delete;
  LayoutLock& operator=(const LayoutLock&) = delete;

 private:
  int fd_;
};

}  // namespace

// Robust mutexes need the kernel's robust futex list. qemu-user does not
// pass set_robust_list/get_robust_list through (ENOSYS), yet glibc there
// still initialises a robust mutex, whose lock then does not notice a dead
// holder.
bool robust_mutex_available() {
  void* head = nullptr;
  std::size_t len = 0;
  return syscall(SYS_get_robust_list, 0, &head, &len) == 0;
}

bool init_robust_shared_mutex(pthread_mutex_t& mutex) {
  if (!robust_mutex_available()) return false;
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 && pthread_mutex_init(&mutex, &attr) == 0;
  pthread_mutexattr_destroy(&attr);
  return ok;
}

// The lock file's whole contents (native order; it never leaves the box).
struct SharedMutex::Block {
  struct Head {
    char magic[4];
    std::uint32_t version;
    std::uint32_t kind;  // LockKind, chosen by whoever laid the file out
  } head;
  pthread_mutex_t mutex;
};

namespace {

constexpr off_t kFileSize = sizeof(SharedMutex::Block);

bool kind_known(std::uint32_t kind) {
  return kind == static_cast<std::uint32_t>(LockKind::kMutex) ||
         kind == static_cast<std::uint32_t>(LockKind::kFileLock);
}

bool holds_mutex(const SharedMutex::Block& block) {
  return block.head.kind == static_cast<std::uint32_t>(LockKind::kMutex);
}

bool head_laid_out(const SharedMutex::Block::Head& head) {
  return std::memcmp(head.magic, kMagic, 4) == 0 && head.version == kVersion && kind_known(head.kind);
}

// The file's size and first words say it is laid out.
bool file_laid_out(int fd, const struct stat& st) {
  SharedMutex::Block::Head head{};
  return st.st_size == kFileSize && pread(fd, &head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
         head_laid_out(head);
}

// The file zeroed at its size, in place: a process still mapping it faults
// on no page while it notices.
bool zero_fill(int fd) {
  SharedMutex::Block zero{};
  return pwrite(fd, &zero, sizeof zero, 0) == static_cast<ssize_t>(sizeof zero) && ftruncate(fd, kFileSize) == 0;
}

// The lock first, the words that say it is ready last.
void lay_out(SharedMutex::Block& block) {
  bool mutex = !g_force_file_lock && init_robust_shared_mutex(block.mutex);
  block.head.kind = static_cast<std::uint32_t>(mutex ? LockKind::kMutex : LockKind::kFileLock);
  block.head.version = kVersion;
  std::atomic_thread_fence(std::memory_order_release);
  std::memcpy(block.head.magic, kMagic, 4);
}

}  // namespace

SharedMutex::SharedMutex(const char* router_path)
    : file_(router_path, O_RDWR, 0644), watch_(router_path, ChangeWatch::Kind::kContent) {
  static bool counting_forks = pthread_atfork(nullptr, nullptr, count_fork) == 0;
  (void)counting_forks;
}

SharedMutex::~SharedMutex() { detach(); }

void SharedMutex::force_file_lock(bool on) { g_force_file_lock = on; }

bool SharedMutex::uses_mutex() { return current() && holds_mutex(*block_); }

SharedMutex::Taken SharedMutex::lock() {
  if (!current()) return Taken::kNo;
  if (!holds_mutex(*block_))
    return lock_file(fd_, LOCK_EX) == 0 ? Taken::kYes : Taken::kNo;
  int rc = pthread_mutex_lock(&block_->mutex);
  if (rc == 0) return Taken::kYes;
  if (rc != EOWNERDEAD) return Taken::kNo;
  if (pthread_mutex_consistent(&block_->mutex) == 0) return Taken::kFromDeadHolder;
  pthread_mutex_unlock(&block_->mutex);
  return Taken::kNo;
}

void SharedMutex::unlock() {
  if (holds_mutex(*block_)) pthread_mutex_unlock(&block_->mutex);
  else flock(fd_, LOCK_UN);
}

// True when the mapping is of the file the path names, laid out. The watch
// is asked first: it is set up before the look it guards.
bool SharedMutex::current() {
  if (forks_seen_ != g_forks) {
    forks_seen_ = g_forks;
    detach();
    file_.close();
  }
  if (!watch_.may_have_changed() && block_ != nullptr) return true;
  struct stat st {};
  int fd = file_.open(&st);
  if (fd >= 0 && block_ != nullptr && !file_.reopened() && st.st_size == kFileSize && head_laid_out(block_->head))
    return true;
  detach();
  return fd >= 0 && attach(fd, st);
}

// Maps the file, laid out first when it is not: under its flock, which
// every process that found it wanting waits for before it looks again.
bool SharedMutex::attach(int fd, const struct stat& st) {
  if (file_laid_out(fd, st)) return map(fd);
  LayoutLock held(fd);
  struct stat now {};
  if (fstat(fd, &now) != 0) return false;
  if (file_laid_out(fd, now)) return map(fd);  // by the process we waited for
  if (!zero_fill(fd) || !map(fd)) return false;
  lay_out(*block_);
  return true;
}

bool SharedMutex::map(int fd) {
  void* map = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return false;
  block_ = static_cast<Block*>(map);
  fd_ = fd;
  return true;
}

void SharedMutex::detach() {
  if (block_ != nullptr) munmap(block_, kFileSize);
  block_ = nullptr;
  fd_ = -1;
}
