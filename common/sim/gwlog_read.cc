// Simulated router: "/dev/gwlog" is the ring that orlinWriteLog's writers
// share (gwlog_ring.h); a read delivers the newest whole records that fit,
// at most kEventLogMaxRecords, oldest first. A file not laid out as the
// ring (none written since it was emptied) holds no records.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/eventlog.h"
#include "common/router_root.h"
#include "common/sim/gwlog_ring.h"

namespace {

using gwlog_ring::Ring;

struct Complete {
  std::uint64_t word;
  std::size_t slot;
};

// The slots whose records are complete, in the order they were written.
std::vector<Complete> complete_slots(Ring& ring) {
  std::vector<Complete> found;
  found.reserve(gwlog_ring::kSlots);
  for (std::size_t i = 0; i < gwlog_ring::kSlots; ++i) {
    std::uint64_t word = gwlog_ring::word_of(ring.slots[i]).load(std::memory_order_acquire);
    if (word != 0 && word % 2 == 0) found.push_back({word, i});
  }
  std::sort(found.begin(), found.end(), [](const Complete& a, const Complete& b) { return a.word < b.word; });
  return found;
}

// Copies the newest `wanted` of them; one overwritten during its copy (a
// writer a whole ring ahead) is left out.
std::size_t copy_newest(Ring& ring, unsigned char* records, std::size_t wanted) {
  std::vector<Complete> found = complete_slots(ring);
  std::size_t from = found.size() > wanted ? found.size() - wanted : 0;
  std::size_t copied = 0;
  for (std::size_t i = from; i < found.size(); ++i) {
    gwlog_ring::Slot& slot = ring.slots[found[i].slot];
    std::memcpy(records + copied * kEventLogRecordSize, slot.record, kEventLogRecordSize);
    std::atomic_thread_fence(std::memory_order_acquire);
    if (gwlog_ring::word_of(slot).load(std::memory_order_relaxed) == found[i].word) ++copied;
  }
  return copied;
}

}  // namespace

int platform_gwlog_open() {
  router::Path path(kEventLogDevice);
  return path.ok() ? ::open(path, O_RDWR | O_CLOEXEC) : -1;
}

int platform_gwlog_read(int fd, unsigned char* records, std::size_t size) {
  // Shared: a writer laying the file out afresh cuts it to nothing first.
  if (flock(fd, LOCK_SH) != 0) return -1;
  struct stat st {};
  int count = fstat(fd, &st) == 0 ? 0 : -1;
  void* at = count == 0 && static_cast<std::size_t>(st.st_size) == gwlog_ring::kFileSize
                 ? mmap(nullptr, gwlog_ring::kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                 : MAP_FAILED;
  if (at != MAP_FAILED) {
    Ring& ring = *static_cast<Ring*>(at);
    std::size_t wanted = std::min(size / kEventLogRecordSize, kEventLogMaxRecords);
    if (gwlog_ring::laid_out(ring.header)) count = static_cast<int>(copy_newest(ring, records, wanted));
    munmap(at, gwlog_ring::kFileSize);
  }
  flock(fd, LOCK_UN);
  return count;
}
