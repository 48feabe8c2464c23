#pragma once
// A lock shared by the processes of one router: a robust process-shared
// mutex in a small lock file that each process maps. Taken and released
// without a system call while nobody else holds it; when its holder dies,
// the next taker gets it and is told so (what the holder guarded may be
// half changed). Where the kernel keeps no robust futex list (qemu-user,
// where glibc's robust mutexes don't notice a dead holder), the process
// that lays the file out records the fallback, an flock on the lock file,
// and every process takes that.
//
// The file is laid out under its flock by the first process that finds it
// missing, of another size or not laid out; nothing is mapped before its
// size is checked. Whether it was removed, replaced or changed is asked
// through a content change watch (once a request; at every lock outside
// one): the mutex lives in the mapping, whose writes the watch doesn't see,
// so the watch stays quiet until a tool or test touches the file.
// One object per lock file and process, used by one thread; a child of
// fork() opens the file again, so that the fallback's flock is its own.
#include <pthread.h>
#include <sys/stat.h>

#include "change_watch.h"
#include "kept_file.h"

// True when robust mutexes notice a dead holder here.
bool robust_mutex_available();
// Sets up a robust process-shared mutex in place (in shared memory);
// false when robust mutexes don't notice a dead holder here or the system
// refuses one.
bool init_robust_shared_mutex(pthread_mutex_t& mutex);

class SharedMutex {
 public:
  enum class Taken {
    kNo,              // the lock file can't be opened, mapped or recovered
    kYes,
    kFromDeadHolder,  // its holder died holding it; now marked consistent
  };

  explicit SharedMutex(const char* router_path);
  ~SharedMutex();
  SharedMutex(const SharedMutex&) = delete;
  SharedMutex& operator=(const SharedMutex&) = delete;

  Taken lock();
  // Only after a lock() that took it.
  void unlock();
  // True when the lock file is mapped and holds the mutex, not the fallback.
  bool uses_mutex();

  // Test hook: lock files laid out from now on take the fallback.
  static void force_file_lock(bool on);

  // The lock file's contents (shared_mutex.cc).
  struct Block;

 private:
  bool current();
  bool attach(int fd, const struct stat& st);
  bool map(int fd);
  void detach();

  KeptFile file_;
  ChangeWatch watch_;
  Block* block_ = nullptr;
  int fd_ = -1;
  unsigned forks_seen_ = 0;
};
