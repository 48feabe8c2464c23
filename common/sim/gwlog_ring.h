#pragma once
// The simulated router's log device: "/dev/gwlog" under the root is a ring
// of records that every writing process maps shared, so that adding a
// record costs no system call. The file is a header and kSlots slots; each
// slot is a word and one 152-byte record. The word is 0 while the slot was
// never written, 2s+1 while record number s is being written into it and
// 2s+2 once it is complete (s counts from 0, taken from the header's next).
// A reader keeps a slot only when its word is complete and the same before
// and after its copy, so a writer killed mid-record leaves its slot
// skipped, never half a record delivered.
// Spare slots beyond the 1024 a read delivers cover records still being
// written, slots left by killed writers and records added while a reader
// copies: a read still finds the newest 1024 whole ones. Twice the log
// would map 150 KiB more in every writer for nothing.
// Every other layout (a missing or emptied file, the plain file of records
// of old) is laid out afresh by the next writer (gwlog_write.cc), under an
// exclusive flock, which readers hold shared while they look.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/eventlog.h"

namespace gwlog_ring {

inline constexpr std::uint32_t kMagic = 0x52474c47;  // "GLGR" in the file
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kSlots = kEventLogMaxRecords + 64;

struct Header {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint32_t slots;
  std::uint32_t record_size;
  std::uint64_t next;  // the number the next record takes
  unsigned char unused[40];
};

struct Slot {
  std::uint64_t word;
  unsigned char record[kEventLogRecordSize];
};

struct Ring {
  Header header;
  Slot slots[kSlots];
};

inline constexpr std::size_t kFileSize = sizeof(Ring);
static_assert(sizeof(Header) == 64 && sizeof(Slot) == 160 && kFileSize == 64 + kSlots * 160);
// Writers of several processes share these words: no lock may stand in.
static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free);

inline constexpr Header kFreshHeader{kMagic, kVersion, kSlots, kEventLogRecordSize, 0, {}};

inline bool laid_out(const Header& h) {
  return h.magic == kMagic && h.version == kVersion && h.slots == kSlots && h.record_size == kEventLogRecordSize;
}

inline std::atomic_ref<std::uint64_t> word_of(Slot& slot) { return std::atomic_ref<std::uint64_t>(slot.word); }

}  // namespace gwlog_ring
