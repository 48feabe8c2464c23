// Simulated router: a record goes into the ring that "/dev/gwlog" holds
// (gwlog_ring.h), through a shared mapping set up once per process. Writes
// through the mapping wake no content watch and leave the file's time
// alone: readers of the device go through platform_gwlog_read, never by
// the file's time.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/change_watch.h"
#include "common/eventlog.h"
#include "common/fdutil.h"
#include "common/kept_file.h"
#include "common/router_root.h"
#include "common/sim/gwlog_ring.h"

namespace {

using gwlog_ring::Ring;

bool header_in_file_is_current(int fd) {
  gwlog_ring::Header h{};
  return pread_full(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && gwlog_ring::laid_out(h);
}

// Rare: an empty ring replaces whatever the file held, on a descriptor of
// its own under the exclusive lock, so that two writers don't both lay it
// out and no reader copies from it meanwhile. A file laid out by another
// writer since our look is kept.
bool lay_out() {
  router::Path path(kEventLogDevice);
  UniqueFd fd(path.ok() ? ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1);
  if (!fd.valid() || flock(fd.get(), LOCK_EX) != 0) return false;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return false;
  if (static_cast<std::size_t>(st.st_size) == gwlog_ring::kFileSize && header_in_file_is_current(fd.get()))
    return true;
  // The two truncates zero every slot. The lock ends with the close.
  return ftruncate(fd.get(), 0) == 0 && ftruncate(fd.get(), gwlog_ring::kFileSize) == 0 &&
         pwrite_full(fd.get(), &gwlog_ring::kFreshHeader, sizeof gwlog_ring::kFreshHeader, 0) ==
             static_cast<ssize_t>(sizeof gwlog_ring::kFreshHeader);
}

// The process's mapping of the device. The file is looked at once a
// request (every call outside one), when the change watch saw its name or
// its bytes change: a file removed, replaced, emptied or rewritten in place
// is mapped or laid out again before the next record. Bytes are touched
// only in a mapping of a file seen to have the ring's size.
class RingMapping {
 public:
  Ring* current() {
    bool look = watch_.may_have_changed();
    if (ring_ != nullptr && !look) return ring_;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (map_if_laid_out()) return ring_;
      unmap();
      if (!lay_out()) break;
    }
    return nullptr;
  }

  // Only the header's page and the pages of the slot written last stay
  // mapped in this process: when a record goes to other pages, the rest of
  // the ring is given back (MADV_DONTNEED keeps a shared mapping's bytes in
  // the file). A process that kept every page it wrote, or that the kernel
  // mapped around a read of one, would hold the whole ring, some 170 KiB,
  // as its own memory.
  void wrote(const gwlog_ring::Slot& slot) {
    const auto* base = reinterpret_cast<const unsigned char*>(ring_);
    std::size_t at = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&slot) - base);
    Pages now{at / page_size(), (at + sizeof slot - 1) / page_size()};
    if (now.first == held_.first && now.last == held_.last) return;
    if (now.first > 1) give_back(1, now.first - 1);
    give_back(now.last + 1, (gwlog_ring::kFileSize - 1) / page_size());
    held_ = now;
  }

 private:
  struct Pages {
    std::size_t first = 0, last = 0;  // inclusive
  };

  static std::size_t page_size() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
  }

  // Pages first to last of the ring, never the header's nor past its end.
  void give_back(std::size_t first, std::size_t last) {
    if (first == 0 || first > last || last > (gwlog_ring::kFileSize - 1) / page_size()) return;
    madvise(reinterpret_cast<unsigned char*>(ring_) + first * page_size(), (last - first + 1) * page_size(),
            MADV_DONTNEED);
  }

  bool map_if_laid_out() {
    struct stat st {};
    int fd = file_.open(&st);
    if (fd < 0 || static_cast<std::size_t>(st.st_size) != gwlog_ring::kFileSize) return false;
    if (ring_ == nullptr || file_.reopened()) {
      unmap();
      void* at = mmap(nullptr, gwlog_ring::kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (at == MAP_FAILED) return false;
      ring_ = static_cast<Ring*>(at);
    }
    return gwlog_ring::laid_out(ring_->header);
  }

  void unmap() {
    if (ring_ != nullptr) munmap(ring_, gwlog_ring::kFileSize);
    ring_ = nullptr;
    held_ = {};
  }

  KeptFile file_{kEventLogDevice, O_RDWR, 0644};
  ChangeWatch watch_{kEventLogDevice, ChangeWatch::Kind::kContent};
  Ring* ring_ = nullptr;
  Pages held_;
};

// The slot is claimed from whatever older record or killed writer held it;
// a writer that finds a newer record there was overtaken by a whole ring of
// others, and its record, older than all of them, is dropped. A writer
// stalled mid-copy for a whole ring of records could still mix its bytes
// into a newer record: no lock-free scheme tells it from a dead one.
// The slot written, or null.
const gwlog_ring::Slot* put_record(Ring& ring, const unsigned char* record) {
  std::uint64_t number = std::atomic_ref<std::uint64_t>(ring.header.next).fetch_add(1, std::memory_order_relaxed);
  gwlog_ring::Slot& slot = ring.slots[number % gwlog_ring::kSlots];
  auto word = gwlog_ring::word_of(slot);
  const std::uint64_t writing = 2 * number + 1;
  // The first touch of the slot writes (a compare-and-swap from "never
  // written"): a read would have the kernel map the pages around it too.
  std::uint64_t seen = 0;
  while (!word.compare_exchange_weak(seen, writing, std::memory_order_relaxed))
    if (seen >= writing) return nullptr;
  std::atomic_thread_fence(std::memory_order_release);
  std::memcpy(slot.record, record, kEventLogRecordSize);
  std::uint64_t expected = writing;
  word.compare_exchange_strong(expected, writing + 1, std::memory_order_release, std::memory_order_relaxed);
  return &slot;
}

}  // namespace

int platform_gwlog_write(const unsigned char* record) {
  static RingMapping device;
  Ring* ring = device.current();
  if (ring == nullptr) return -1;
  if (const gwlog_ring::Slot* slot = put_record(*ring, record)) device.wrote(*slot);
  return 0;
}
