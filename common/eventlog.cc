#include "eventlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "fdutil.h"
#include "kept_file.h"
#include "router_root.h"
#include "trace.h"

namespace {

void put_le32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The simulated device file holds up to twice the log before it drops the
// oldest records, so that the rewrite of the whole file comes once in 1024
// writes and not at every write of a full log; a read delivers the newest
// kEventLogMaxRecords (gwlog_read.cc). The router's device (a character
// device, size 0) takes every record at offset 0.
constexpr std::size_t kFileRecords = 2 * kEventLogMaxRecords;

// Full: moves the newest records but one to the front, in pieces (no heap
// buffer of the whole log, which the allocator would keep), puts the new
// record after them and cuts the file there, like the ring the kernel keeps.
bool keep_newest(int fd, std::size_t records, const unsigned char* record) {
  constexpr std::size_t kKept = kEventLogMaxRecords - 1;
  std::array<unsigned char, 16 * kEventLogRecordSize> piece;
  off_t from = static_cast<off_t>((records - kKept) * kEventLogRecordSize);
  off_t to = 0;
  for (std::size_t left = kKept * kEventLogRecordSize; left > 0;) {
    std::size_t n = left < piece.size() ? left : piece.size();
    if (pread_full(fd, piece.data(), n, from) != static_cast<ssize_t>(n) ||
        pwrite_full(fd, piece.data(), n, to) != static_cast<ssize_t>(n))
      return false;
    from += static_cast<off_t>(n);
    to += static_cast<off_t>(n);
    left -= n;
  }
  return pwrite_full(fd, record, kEventLogRecordSize, to) == static_cast<ssize_t>(kEventLogRecordSize) &&
         ftruncate(fd, to + static_cast<off_t>(kEventLogRecordSize)) == 0;
}

// The oldest records are dropped, or a torn record at the end is written
// over, under the exclusive lock, on a descriptor of its own: the kept one
// appends whatever offset it is given.
bool add_exclusively(const unsigned char* record) {
  router::Path path(kEventLogDevice);
  UniqueFd fd(path.ok() ? ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1);
  if (!fd.valid()) return false;
  flock(fd.get(), LOCK_EX);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return false;
  std::size_t records = static_cast<std::size_t>(st.st_size) / kEventLogRecordSize;
  if (records >= kFileRecords) return keep_newest(fd.get(), records, record);
  // The lock ends with the close.
  return pwrite_full(fd.get(), record, kEventLogRecordSize, static_cast<off_t>(records * kEventLogRecordSize)) ==
         static_cast<ssize_t>(kEventLogRecordSize);
}

bool whole_records_below_limit(const struct stat& st) {
  auto size = static_cast<std::size_t>(st.st_size);
  return size % kEventLogRecordSize == 0 && size < kFileRecords * kEventLogRecordSize;
}

// The device stays open between events (KeptFile). Writers append whole
// records with O_APPEND under the shared lock, so that several processes
// add records at once and each lands whole at the end, in the order of the
// writes; dropping the oldest records takes the exclusive lock, so nothing
// is added while the file is cut back. Readers take the shared lock. The
// pair per record stays: an append that lands between the cut-back's last
// look at the size and its truncate would be lost, and no mark in shared
// memory can tell a writer that was killed mid-record from a slow one,
// where the kernel drops a dead process's lock.
bool add_record(const unsigned char* record) {
  static KeptFile device(kEventLogDevice, O_RDWR | O_APPEND, 0644);
  struct stat st {};
  int fd = device.open(&st);
  if (fd < 0) return false;
  if (S_ISREG(st.st_mode) && !whole_records_below_limit(st)) return add_exclusively(record);
  flock(fd, LOCK_SH);
  // One write: the two halves of a record split in two could have another
  // writer's record between them.
  ssize_t n = S_ISREG(st.st_mode) ? ::write(fd, record, kEventLogRecordSize)
                                  : ::pwrite(fd, record, kEventLogRecordSize, 0);
  flock(fd, LOCK_UN);
  return n == static_cast<ssize_t>(kEventLogRecordSize);
}

// "call orlinWriteLog <text> 0x<category>", put together by hand: a printf
// of it cost more than the rest of a record.
void trace_call(const char* text, std::size_t len, unsigned int category) {
  constexpr std::string_view kCall = "call orlinWriteLog ";
  char line[kCall.size() + kEventLogTextSize + 16];
  char* at = std::copy(kCall.begin(), kCall.end(), line);
  at = std::copy(text, text + len, at);
  *at++ = ' ';
  *at++ = '0';
  *at++ = 'x';
  at = std::to_chars(at, line + sizeof line - 1, category, 16).ptr;
  *at = '\0';
  platform_trace("%s", line);
}

}  // namespace

int orlinWriteLog(const char* text, int length, unsigned int category) {
  if (text == nullptr || length < 0) return -1;
  std::size_t len = ::strnlen(text, static_cast<std::size_t>(length));
  if (len > kEventLogTextSize - 1) len = kEventLogTextSize - 1;
  trace_call(text, len, category);

  std::array<unsigned char, kEventLogRecordSize> record{};
  put_le32(record.data(), static_cast<std::uint32_t>(time(nullptr)));
  put_le32(record.data() + 4, category);
  std::memcpy(record.data() + 8, text, len);
  return add_record(record.data()) ? 0 : -1;
}
