// 64-bit directory offsets and inode numbers on the 32-bit router too: a
// plain readdir there fails (EOVERFLOW) on folders of large file systems.
#define _FILE_OFFSET_BITS 64

#include "nvram.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fdutil.h"
#include "nvram_area.h"
#include "router_root.h"
#include "shared_mutex.h"
#include "trace.h"

namespace {

using nvarea::kAreaSize;
using nvarea::kHeaderSize;
using nvarea::kMaxEntries;
using nvarea::kPayloadCapacity;

constexpr char kControlMagic[4] = {'P', 'L', 'N', 'R'};
// 2: the store's lock lives in the control block.
constexpr std::uint32_t kControlVersion = 2;
constexpr std::size_t kControlSize = 4096;
constexpr std::size_t kRunningSize = kControlSize + 2 * kAreaSize;

// Control block words (native order; the running store never leaves RAM).
struct Control {
  char magic[4];
  std::uint32_t version;
  std::uint32_t active;
  std::uint32_t generation;
  // Set once a whole area was committed by commit_area: until the next boot
  // lays out a fresh running store, saves leave that area alone.
  std::uint32_t restored;
  // The lock sets take (LockKind), chosen by whoever laid the store out,
  // so that every process takes the same one.
  std::uint32_t lock_kind;
  pthread_mutex_t mutex;
};
static_assert(sizeof(Control) <= kControlSize);

enum class LockKind : std::uint32_t { kMutex = 1, kFileLock = 2 };

struct Cache {
  char payload[kPayloadCapacity];
  std::uint32_t index[kMaxEntries];  // offsets of the entries, in key order
  std::size_t count = 0;
  std::size_t len = 0;  // payload bytes, the final NUL included
};

int g_fd = -1;
std::uint8_t* g_map = nullptr;
Cache g_cache[2];
int g_current = -1;
std::uint32_t g_cached_generation = 0;
// A whole area for one boot layout, commit or reset: mapped for it and
// unmapped after, so that 128 KiB touched once is not kept resident for the
// life of every process that commits.
class ScratchArea {
 public:
  ScratchArea() {
    void* p = mmap(nullptr, kAreaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    data_ = p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
  }
  ~ScratchArea() {
    if (data_ != nullptr) munmap(data_, kAreaSize);
  }
  ScratchArea(const ScratchArea&) = delete;
  ScratchArea& operator=(const ScratchArea&) = delete;
  bool ok() const { return data_ != nullptr; }
  std::uint8_t* get() const { return data_; }

 private:
  std::uint8_t* data_;
};

Control* control() { return reinterpret_cast<Control*>(g_map); }
std::uint8_t* slot(std::uint32_t n) { return g_map + kControlSize + (n & 1u) * kAreaSize; }

std::uint32_t load_acquire(std::uint32_t& word) {
  return std::atomic_ref<std::uint32_t>(word).load(std::memory_order_acquire);
}
void store_release(std::uint32_t& word, std::uint32_t v) {
  std::atomic_ref<std::uint32_t>(word).store(v, std::memory_order_release);
}

void log_store(const char* what, const char* key) {
  std::fprintf(stderr, "nvram: %s %s\n", what, key);
  platform_trace("nvram %s %s", what, key);
}

class FileLock {
 public:
  FileLock(int fd, int op) : fd_(fd) { while (flock(fd_, op) != 0 && errno == EINTR) {} }
  ~FileLock() { flock(fd_, LOCK_UN); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

bool g_force_file_lock = false;     // test hook: lay out with the fallback
void (*g_publish_hook)() = nullptr;  // test hook: runs mid-publish, lock held

LockKind lock_kind() { return static_cast<LockKind>(control()->lock_kind); }

// The flock a StoreLock takes in the fallback when its caller holds a
// FileLock on the store already: none, that one excludes sets.
constexpr int kUnderFileLock = 0;

// The lock that keeps sets, cache refreshes and the other writers of the
// shared slots apart. Normally the robust process-shared mutex of the
// control block: taken and released without a system call when nobody else
// holds it, and handed on by the kernel when its holder dies. A holder
// killed mid-publish left at most an unsealed inactive slot, which the next
// publish clears, or an active slot switched without the generation bump,
// so the generation is bumped here for every cache to re-read. Where the
// store was laid out with the fallback, an flock on the store's file
// (flock_op; LOCK_SH for a cache refresh).
class StoreLock {
 public:
  explicit StoreLock(int flock_op) {
    if (lock_kind() == LockKind::kMutex) {
      lock_mutex();
    } else if (flock_op != kUnderFileLock) {
      while (flock(g_fd, flock_op) != 0 && errno == EINTR) {}
      flock_held_ = true;
    }
  }
  ~StoreLock() {
    if (mutex_held_) pthread_mutex_unlock(&control()->mutex);
    if (flock_held_) flock(g_fd, LOCK_UN);
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  // False only when the mutex can't be recovered (never marked consistent).
  bool ok() const { return mutex_held_ || lock_kind() != LockKind::kMutex; }

 private:
  void lock_mutex() {
    int rc = pthread_mutex_lock(&control()->mutex);
    if (rc == EOWNERDEAD) {
      static bool logged = false;
      if (!logged) log_store("lock recovered from a dead holder:", nvram::kRunningPath);
      logged = true;
      store_release(control()->generation, load_acquire(control()->generation) + 1);
      rc = pthread_mutex_consistent(&control()->mutex);
    }
    mutex_held_ = rc == 0;
  }

  bool mutex_held_ = false;
  bool flock_held_ = false;
};

// Reads the factory defaults ("key=value" lines, '#' comments) into an area.
bool build_defaults_area(std::uint8_t* area) {
  char* payload = reinterpret_cast<char*>(area + kHeaderSize);
  std::size_t len = nvarea::init_payload(payload);
  router::Path path(nvram::kDefaultsPath);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f != nullptr) {
    // Start-up only: a sorted map keeps the build linear in the file size.
    std::map<std::string, std::string> entries;
    char* line = nullptr;
    std::size_t cap = 0;
    ssize_t n;
    while ((n = getline(&line, &cap, f)) >= 0) {
      std::string_view text(line, static_cast<std::size_t>(n));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
      if (text.empty() || text.front() == '#') continue;
      std::size_t eq = text.find('=');
      if (eq == std::string_view::npos || !nvarea::valid_key(text.substr(0, eq))) continue;
      entries[std::string(text.substr(0, eq))] = std::string(text.substr(eq + 1));
    }
    std::free(line);
    std::fclose(f);
    std::size_t out = 0;
    for (const auto& [k, v] : entries) {
      if (v.empty()) continue;
      std::size_t next = nvarea::append_entry(payload, out, kPayloadCapacity, k, v);
      if (next == 0) {
        log_store("defaults do not fit, cut at", k.c_str());
        break;
      }
      out = next;
    }
    payload[out++] = '\0';
    len = out;
  }
  nvarea::seal(area, len);
  return f != nullptr;
}

// The file a commit renames its temporary over: the committed area with
// symlinks resolved ("/dev/mtd1" names the same partition). False when the
// router path can't be formed.
bool committed_destination(char (&dest)[PATH_MAX]) {
  router::Path target(nvram::kCommittedPath);
  if (!target.ok()) return false;
  if (realpath(target, dest) != nullptr) return true;
  std::snprintf(dest, sizeof dest, "%s", target.c_str());
  return true;
}

// The pid in a temporary's name "<base>.tmp.<pid>"; 0 when name is anything
// else.
int temporary_pid(std::string_view name, std::string_view base) {
  constexpr std::string_view kInfix = ".tmp.";
  if (name.size() <= base.size() + kInfix.size() || name.substr(0, base.size()) != base ||
      name.substr(base.size(), kInfix.size()) != kInfix)
    return 0;
  std::string_view digits = name.substr(base.size() + kInfix.size());
  if (digits.size() > 9 || digits.front() == '0') return 0;
  int pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

bool process_exists(int pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d", pid);
  return ::access(path, F_OK) == 0;
}

// Removes the temporaries that commits killed before their rename left
// beside dest (each as large as the area; on a router they fill the flash
// overlay or /tmp). A temporary whose writer still runs may be a commit in
// progress and stays; no other file is touched.
void remove_leftover_temporaries(const char* dest) {
  std::string_view whole(dest);
  std::size_t slash = whole.rfind('/');
  if (slash == std::string_view::npos) return;
  std::string dir(whole.substr(0, slash == 0 ? 1 : slash));
  std::string_view base = whole.substr(slash + 1);
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    int pid = temporary_pid(entry->d_name, base);
    if (pid <= 0 || pid == static_cast<int>(getpid()) || process_exists(pid)) continue;
    if (unlinkat(dirfd(folder), entry->d_name, 0) == 0) log_store("removed leftover", entry->d_name);
  }
  closedir(folder);
}

// Reads the committed partition into area; false when it can't be read
// whole.
bool read_committed(std::uint8_t* area) {
  router::Path committed(nvram::kCommittedPath);
  UniqueFd fd(committed.ok() ? ::open(committed, O_RDONLY | O_CLOEXEC) : -1);
  if (!fd.valid()) return false;
  if (read_full(fd.get(), area, kAreaSize) == static_cast<ssize_t>(kAreaSize)) return true;
  log_store("committed area unreadable, using factory defaults", nvram::kCommittedPath);
  return false;
}

// Fills the area from the committed partition, or the defaults when the
// partition can't be read or fails its checksum. An area that checks out but
// holds entries a reader can't use (written by another writer of the
// partition) is repaired rather than dropped: every readable setting stays.
void load_boot_area(std::uint8_t* area) {
  char dest[PATH_MAX];
  if (committed_destination(dest)) remove_leftover_temporaries(dest);
  std::unique_ptr<std::uint8_t[]> committed(new std::uint8_t[kAreaSize]);
  if (read_committed(committed.get())) {
    if (nvarea::validate(committed.get()) != 0) {
      std::memcpy(area, committed.get(), kAreaSize);
      return;
    }
    int dropped = nvarea::salvage(committed.get(), area);
    if (dropped >= 0) {
      char count[24];
      std::snprintf(count, sizeof count, "%d", dropped);
      log_store("committed area repaired, entries left out:", count);
      return;
    }
    log_store("committed area invalid, using factory defaults", nvram::kCommittedPath);
  }
  build_defaults_area(area);
}

// Where robust mutexes don't notice a dead holder (qemu-user), a store
// laid out there takes the flock fallback.
LockKind init_lock(Control& fresh) {
  return g_force_file_lock || !init_robust_shared_mutex(fresh.mutex) ? LockKind::kFileLock : LockKind::kMutex;
}

// True when the file holds a running store of this layout.
bool laid_out(int fd) {
  struct stat st {};
  Control existing{};
  if (fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) != kRunningSize ||
      pread(fd, &existing, sizeof existing, 0) != static_cast<ssize_t>(sizeof existing))
    return false;
  auto kind = static_cast<LockKind>(existing.lock_kind);
  return std::memcmp(existing.magic, kControlMagic, 4) == 0 && existing.version == kControlVersion &&
         (kind == LockKind::kMutex || kind == LockKind::kFileLock);
}

// Lays out a fresh running store in the mapping of a zeroed file: the boot
// area in slot 0, then the control block with its lock, the magic and
// version last. The caller holds the file's lock, under which every other
// process checks the layout before it maps the store.
void lay_out(std::uint8_t* map) {
  load_boot_area(map + kControlSize);
  auto& fresh = *reinterpret_cast<Control*>(map);
  fresh.active = 0;
  fresh.generation = 1;
  fresh.lock_kind = static_cast<std::uint32_t>(init_lock(fresh));
  std::memcpy(fresh.magic, kControlMagic, 4);
  fresh.version = kControlVersion;
}

bool open_running_store() {
  if (g_map != nullptr) return true;
  router::Path path(nvram::kRunningPath);
  if (!path.ok()) return false;
  UniqueFd fd(::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    std::fprintf(stderr, "nvram: cannot open running store %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  // Creation and layout stay under the file lock: creators race here before
  // any lock in the control block exists.
  FileLock lock(fd.get(), LOCK_EX);
  bool ready = laid_out(fd.get());
  // First process after boot lays out the running store. Its blocks are
  // reserved now: a sparse file on a /tmp that fills up later would fault
  // (SIGBUS) on the first write into an untouched slot page.
  if (!ready && (ftruncate(fd.get(), 0) != 0 || posix_fallocate(fd.get(), 0, kRunningSize) != 0)) return false;
  void* map = mmap(nullptr, kRunningSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) return false;
  if (!ready) lay_out(static_cast<std::uint8_t*>(map));
  g_map = static_cast<std::uint8_t*>(map);
  g_fd = fd.release();
  g_current = -1;
  return true;
}

std::size_t entry_end(const Cache& cache, std::size_t i) {
  return cache.index[i] + std::strlen(cache.payload + cache.index[i]) + 1;
}

// Indexes the entries and sets len to end just after them, so that the
// cache is a well-formed payload even when the slot was not.
void build_index(Cache& cache, std::size_t len) {
  cache.count = 0;
  nvarea::for_each(cache.payload, len, [&](std::string_view k, std::string_view) {
    cache.index[cache.count++] = static_cast<std::uint32_t>(k.data() - cache.payload);
    return cache.count < kMaxEntries;
  });
  std::size_t end = cache.count > 0 ? entry_end(cache, cache.count - 1) : 0;
  if (end == kPayloadCapacity) end = cache.index[--cache.count];  // no room left for the final NUL
  cache.payload[end] = '\0';
  cache.len = end + 1;
}

// Copies the active slot into the cache that is not current and makes it
// current. The caller holds the store's lock.
const Cache* refresh_cache_locked() {
  int next = (g_current == 0) ? 1 : 0;
  Cache& cache = g_cache[next];
  std::uint32_t generation = load_acquire(control()->generation);
  const std::uint8_t* area = slot(load_acquire(control()->active));
  std::size_t len = nvarea::load_le32(area + 8);
  if (len == 0 || len > kPayloadCapacity) len = 0;
  std::memcpy(cache.payload, area + kHeaderSize, len);
  if (len == 0) len = nvarea::init_payload(cache.payload);
  cache.payload[len - 1] = '\0';
  build_index(cache, len);
  g_current = next;
  g_cached_generation = generation;
  return &cache;
}

bool cache_is_current() {
  return g_current >= 0 && load_acquire(control()->generation) == g_cached_generation;
}

// Brings this process's cache up to the shared generation.
const Cache* current_cache() {
  if (!open_running_store()) return nullptr;
  if (cache_is_current()) return &g_cache[g_current];
  StoreLock lock(LOCK_SH);
  return lock.ok() ? refresh_cache_locked() : nullptr;
}

// True when the key of entry ("key=value") sorts before key, in the byte
// order of string_view, without measuring the entry first. One copy: size
// counts on the router.
[[gnu::noinline]] bool entry_key_before(const char* entry, std::string_view key) {
  for (std::size_t i = 0;; ++i) {
    char c = entry[i];
    bool entry_ends = c == '=' || c == '\0';
    if (i == key.size() || entry_ends) return entry_ends && i < key.size();
    if (c != key[i]) return static_cast<unsigned char>(c) < static_cast<unsigned char>(key[i]);
  }
}

// Where each recently looked-up key stood in the index (or would stand),
// by a hash of the key. Only a hint: it is checked against the index before
// it is used, so a set, a refresh or a collision makes it miss, never lie.
// Daemons read the same few keys at every request; the binary search over
// the whole index cost several hundred instructions a key.
constexpr std::size_t kHintSlots = 256;
static_assert(kMaxEntries <= UINT16_MAX);
std::uint16_t g_hint[kHintSlots];

std::size_t hint_slot(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return (h ^ (h >> 16)) % kHintSlots;
}

// True when i is where lower_bound puts key: every entry before it sorts
// before key, and the entry at it (if any) does not.
bool is_lower_bound(const Cache& cache, std::size_t i, std::string_view key) {
  if (i > cache.count) return false;
  if (i > 0 && !entry_key_before(cache.payload + cache.index[i - 1], key)) return false;
  return i == cache.count || !entry_key_before(cache.payload + cache.index[i], key);
}

// Entry i is key's own ("key=..."); keys hold no '='.
bool entry_has_key(const Cache& cache, std::size_t i, std::string_view key) {
  std::size_t off = cache.index[i];
  if (off + key.size() >= cache.len) return false;
  const char* entry = cache.payload + off;
  return entry[key.size()] == '=' && std::memcmp(entry, key.data(), key.size()) == 0 &&
         key.find('=') == std::string_view::npos;
}

// Position in the index of key, or of the first key after it (keys are
// unique, so a key's own entry is that place).
std::size_t index_of(const Cache& cache, std::string_view key) {
  std::uint16_t& hint = g_hint[hint_slot(key)];
  if ((hint < cache.count && entry_has_key(cache, hint, key)) || is_lower_bound(cache, hint, key)) return hint;
  const std::uint32_t* it =
      std::lower_bound(cache.index, cache.index + cache.count, key,
                       [&](std::uint32_t off, std::string_view k) { return entry_key_before(cache.payload + off, k); });
  hint = static_cast<std::uint16_t>(it - cache.index);
  return hint;
}

const char* lookup(const Cache& cache, std::string_view key) {
  std::size_t i = index_of(cache, key);
  if (i == cache.count || !entry_has_key(cache, i, key)) return nullptr;
  return cache.payload + cache.index[i] + key.size() + 1;
}

// Writes into to (which may be from itself) the payload and index of from
// with key set to value ("" removes it): the entries before and after key
// are moved as they are, and the offsets after it shift by the change in
// length. False, with to unchanged, when the result would not fit.
bool splice(const Cache& from, Cache& to, std::string_view key, std::string_view value) {
  std::size_t i = index_of(from, key);
  std::size_t found = (i < from.count && entry_has_key(from, i, key)) ? 1 : 0;
  std::size_t added = value.empty() ? 0 : 1;
  std::size_t pos = i < from.count ? from.index[i] : from.len - 1;
  std::size_t old_size = found != 0 ? entry_end(from, i) - pos : 0;
  std::size_t new_size = added != 0 ? key.size() + 1 + value.size() + 1 : 0;
  std::size_t len = from.len - old_size + new_size;
  std::size_t count = from.count - found + added;
  if (len > kPayloadCapacity || count > kMaxEntries) return false;
  std::size_t after = from.count - i - found;
  if (&to != &from) {
    std::memcpy(to.payload, from.payload, pos);
    std::memcpy(to.index, from.index, i * sizeof to.index[0]);
  }
  std::memmove(to.payload + pos + new_size, from.payload + pos + old_size, from.len - pos - old_size);
  std::memmove(to.index + i + added, from.index + i + found, after * sizeof to.index[0]);
  auto shift = static_cast<std::uint32_t>(new_size - old_size);  // modulo 2^32, may be "negative"
  for (std::size_t k = i + added; k < i + added + after; ++k) to.index[k] += shift;
  if (added != 0) {
    nvarea::append_entry(to.payload, pos, pos + new_size + 1, key, value);
    to.index[i] = static_cast<std::uint32_t>(pos);
  }
  to.count = count;
  to.len = len;
  return true;
}

constexpr int kStoreUnavailable = -1;
constexpr int kNoRoom = -2;

// Where the bytes of an inactive slot that may not be zero end: its
// payload length when it holds a sealed area, else the whole slot.
std::size_t dirty_end(const std::uint8_t* area) {
  std::size_t len = nvarea::load_le32(area + 8);
  bool sealed = std::memcmp(area, nvarea::kMagic, 4) == 0 && nvarea::load_le32(area + 4) == nvarea::kVersion;
  return sealed && len <= kPayloadCapacity ? len : kPayloadCapacity;
}

// Publishes the area in the inactive slot, written by fill(area) -> payload
// length. The caller holds the store's exclusive lock. Each slot's tail is
// zero beyond its length, so only the bytes between the new and the old
// length are cleared; the length field says "whole slot" while the payload
// is written, so a writer killed there leaves nothing uncleared for the next.
template <typename Fill>
int publish_locked(Fill&& fill) {
  std::uint32_t active = load_acquire(control()->active);
  std::uint8_t* target = slot(active ^ 1u);
  std::size_t dirty = dirty_end(target);
  nvarea::store_le32(target + 8, static_cast<std::uint32_t>(kPayloadCapacity));
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::size_t len = fill(slot(active), target);
  if (len == 0) {
    nvarea::store_le32(target + 8, static_cast<std::uint32_t>(dirty));
    return kNoRoom;
  }
  if (g_publish_hook != nullptr) g_publish_hook();
  nvarea::seal_running(target, len, std::max(dirty, len));
  store_release(control()->active, active ^ 1u);
  store_release(control()->generation, load_acquire(control()->generation) + 1);
  return 0;
}

template <typename Fill>
int publish(Fill&& fill) {
  if (!open_running_store()) return kStoreUnavailable;
  FileLock lock(g_fd, LOCK_EX);
  StoreLock sets_held_off(kUnderFileLock);
  return sets_held_off.ok() ? publish_locked(fill) : kStoreUnavailable;
}

// Sets key from this process's cache (brought up to date first, under the
// lock) and keeps the result as the new cache, so the writer needs no
// re-read; other processes see the generation move as before. The new cache
// goes into the buffer that is not current (refreshed in place when the
// refresh took that buffer), so a value returned before stays valid.
int publish_set(std::string_view key, std::string_view value) {
  if (!open_running_store()) return kStoreUnavailable;
  StoreLock lock(LOCK_EX);
  if (!lock.ok()) return kStoreUnavailable;
  bool was_current = cache_is_current();
  if (!was_current) refresh_cache_locked();
  Cache& from = g_cache[g_current];
  Cache& to = was_current ? g_cache[g_current ^ 1] : from;
  if (!splice(from, to, key, value)) return kNoRoom;
  int rc = publish_locked([&](const std::uint8_t*, std::uint8_t* target) {
    std::memcpy(target + kHeaderSize, to.payload, to.len);
    return to.len;
  });
  g_current = static_cast<int>(&to - g_cache);
  g_cached_generation = load_acquire(control()->generation);
  return rc;
}

bool write_committed(const std::uint8_t* area) {
  char dest[PATH_MAX];
  if (!committed_destination(dest)) return false;
  // First, so their space is free for this commit.
  remove_leftover_temporaries(dest);
  char tmp[PATH_MAX + 32];
  std::snprintf(tmp, sizeof tmp, "%s.tmp.%d", dest, static_cast<int>(getpid()));
  {
    UniqueFd fd(::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) return false;
    if (write_full(fd.get(), area, kAreaSize) != static_cast<ssize_t>(kAreaSize) || fsync(fd.get()) != 0) {
      ::unlink(tmp);
      return false;
    }
  }
  if (::rename(tmp, dest) != 0) {
    ::unlink(tmp);
    return false;
  }
  fsync_parent_dir(dest);
  return true;
}

}  // namespace

// Not inlined into match and invmatch: size counts on the router.
[[gnu::noinline]] const char* zeloNvramConfig_get(const char* key) {
  if (key == nullptr) return "";
  const Cache* cache = current_cache();
  if (cache == nullptr) return "";
  const char* value = lookup(*cache, key);
  return value ? value : "";
}

int zeloNvramConfig_set(const char* key, const char* value) {
  if (key == nullptr || !nvarea::valid_key(key)) {
    log_store("refused bad key", key ? key : "(null)");
    return -1;
  }
  if (value == nullptr) value = "";
  if (std::strcmp(zeloNvramConfig_get(key), value) == 0) return 0;
  int rc = publish_set(key, value);
  if (rc == kNoRoom) log_store("refused (no room)", key);
  else if (rc != 0) log_store("refused (store unavailable)", key);
  return rc == 0 ? 0 : -1;
}

int zeloNvramConfig_match(const char* key, const char* value) {
  return std::strcmp(zeloNvramConfig_get(key), value ? value : "") == 0;
}

int zeloNvramConfig_invmatch(const char* key, const char* value) { return !zeloNvramConfig_match(key, value); }

int zeloNvramConfig_read(const char* key, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  const char* value = zeloNvramConfig_get(key);
  std::size_t n = std::min(std::strlen(value), size - 1);
  std::memcpy(buffer, value, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int zeloNvramConfig_save() {
  if (!open_running_store()) return -1;
  // Held through the write, so a restore can't land between the check and
  // the write and then be overwritten.
  FileLock lock(g_fd, LOCK_SH);
  if (load_acquire(control()->restored) != 0) {
    log_store("commit skipped, restored area waits for the reboot:", nvram::kCommittedPath);
    return 0;
  }
  ScratchArea area;
  bool copied = false;
  if (area.ok()) {
    // Sets go on while the copy is written: they are after this commit.
    StoreLock sets_held_off(kUnderFileLock);
    copied = sets_held_off.ok();
    if (copied) std::memcpy(area.get(), slot(load_acquire(control()->active)), kAreaSize);
  }
  if (copied) nvarea::stamp_crc(area.get());
  if (!copied || !write_committed(area.get())) {
    log_store("commit failed", nvram::kCommittedPath);
    return -1;
  }
  platform_trace("nvram commit");
  return 0;
}

namespace nvram {

int load_defaults() {
  // The factory defaults replace the whole configuration, a restored one
  // included: the later replacement wins.
  ScratchArea defaults;
  if (!defaults.ok()) return -1;
  int rc = publish([&](const std::uint8_t*, std::uint8_t* to) {
    store_release(control()->restored, 0);
    build_defaults_area(defaults.get());
    std::size_t len = nvarea::load_le32(defaults.get() + 8);
    std::memcpy(to + kHeaderSize, defaults.get() + kHeaderSize, len);
    return len;
  });
  platform_trace("nvram loaddefault");
  return rc == 0 ? zeloNvramConfig_save() : -1;
}

int commit_area(const std::uint8_t* area) {
  if (area == nullptr || nvarea::validate(area) == 0) {
    log_store("refused area", kCommittedPath);
    return -1;
  }
  if (!open_running_store()) return -2;
  FileLock lock(g_fd, LOCK_EX);
  StoreLock sets_held_off(kUnderFileLock);
  if (!sets_held_off.ok() || !write_committed(area)) {
    log_store("commit failed", kCommittedPath);
    return -2;
  }
  store_release(control()->restored, 1);
  platform_trace("nvram commit area");
  return 0;
}

void for_each(void (*fn)(std::string_view key, std::string_view value, void* ctx), void* ctx) {
  const Cache* cache = current_cache();
  if (cache == nullptr) return;
  for (std::size_t i = 0; i < cache->count; ++i) {
    std::string_view entry(cache->payload + cache->index[i]);
    std::size_t eq = entry.find('=');
    fn(entry.substr(0, eq), entry.substr(eq + 1), ctx);
  }
}

namespace testing {

void force_file_lock(bool on) { g_force_file_lock = on; }
void set_publish_hook(void (*hook)()) { g_publish_hook = hook; }
bool uses_mutex() { return open_running_store() && lock_kind() == LockKind::kMutex; }

}  // namespace testing

void reset_process_state() {
  if (g_map != nullptr) munmap(g_map, kRunningSize);
  if (g_fd >= 0) ::close(g_fd);
  g_map = nullptr;
  g_fd = -1;
  g_current = -1;
}

}  // namespace nvram
