/*
 * Answers requests for the router's log, load, memory, flash size and supported features, each as
 * text in the caller's value buffer. The log takes the longest path: sa_getSystemLogs reads raw
 * records from the log device, append_records unpacks each one, and sa_formatLogLine turns it into
 * a line with or without a time stamp. Load and memory are parsed from system output and become
 * "--" when it can't be read. The handlers return 0 even then, so a caller sees trouble only in
 * the text.
 */
#include "system_info.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "common/clock.h"
#include "common/eventlog.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

namespace {

constexpr std::size_t kLogReadSize = kEventLogMaxRecords * kEventLogRecordSize;  // 155,648
constexpr std::size_t kMessageMax = 127;
// A record starts with its time in the first four bytes; the message begins at byte 8.
constexpr std::size_t kMessageOffset = 8;
constexpr std::size_t kEllipsisRoom = 3;
constexpr std::size_t kUptimeLineSize = 128;
constexpr int kMeminfoFields = 5;

constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr const char* kFeatureList =
    "<features>\r\n"
    "<OpenDNSParentalControl>1.0</OpenDNSParentalControl>\r\n"
    "<MaxMonthlyTrafficLimitation>4095000000</MaxMonthlyTrafficLimitation>\r\n"
    "<AccessControl>1.0</AccessControl>\r\n"
    "<SpeedTest>2.0</SpeedTest>\r\n"
    "<GuestNetworkSchedule>1.0</GuestNetworkSchedule>\r\n"
    "<TCAcceptance>1.0</TCAcceptance>\r\n"
    "<AttachedDevice>2.0</AttachedDevice>\r\n"
    "<NameVLTXDevice>1.0</NameVLTXDevice>\r\n"
    "</features>\r\n";

// The text begins with a blank because it is put directly behind a message. With a four-digit year
// it has at most 32 characters, reached on a Wednesday.
void write_stamp(std::time_t when, char* out, std::size_t size) {
  struct tm t {};
  localtime_r(&when, &t);
  std::snprintf(out, size, " %s, %s %02d,%04d %02d:%02d:%02d", kWeekdays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

// The part of a long message that must survive shortening, or null.
const char* kept_tail(const char* message) {
  std::string_view m(message);
  if (m.starts_with("[Site") && m.find(']') != std::string_view::npos) return std::strrchr(message, ']');
  if (m.starts_with("[Dynamic DNS]")) return std::strstr(message, " registration");
  return nullptr;
}

// The test comes before the subtraction because unsigned values would wrap. The result serves as a
// "%.*s" precision, where a negative number would mean no limit, so it stops at 0.
int room_for(std::size_t budget, std::size_t used) {
  return budget > used ? static_cast<int>(budget - used) : 0;
}

// used must be below size. With size 10, used 7 and a line of 5 characters, 2 are copied and the
// NUL lands in the last byte; further calls then add nothing.
std::size_t append_text(char* text, std::size_t used, std::size_t size, const char* line) {
  std::size_t n = std::strlen(line);
  if (used + n >= size) n = size - 1 - used;
  std::memcpy(text + used, line, n);
  text[used + n] = '\0';
  return used + n;
}

// The lines go straight into the handler's buffer: a larger text would be
// cut to that buffer's size anyway.
void append_records(char* text, const unsigned char* records, int count) {
  // Asked once for the whole log, so the lines don't switch form halfway.
  bool clock_set = router_time() > kClockSetAfter;
  std::size_t used = 0;
  for (int i = 0; i < count && i < static_cast<int>(kEventLogMaxRecords); ++i) {
    const unsigned char* record = records + static_cast<std::size_t>(i) * kEventLogRecordSize;
    std::uint32_t when = 0;
    // Copied bytewise, since the buffer is plain bytes and a cast pointer would break the aliasing
    // rules.
    std::memcpy(&when, record, sizeof when);
    char message[kMessageMax + 1];
    // The stored message may fill its space without a NUL, so the length is limited and the end is
    // set by hand.
    std::size_t len = ::strnlen(reinterpret_cast<const char*>(record + kMessageOffset), kMessageMax);
    std::memcpy(message, record + kMessageOffset, len);
    message[len] = '\0';
    char line[kLogLineMax + 64];
    sa_formatLogLine(static_cast<std::time_t>(when), message, clock_set, line, sizeof line);
    used = append_text(text, used, kValueBufferSize, line);
  }
}

// Leaves text untouched when the device can't be opened, memory is short or there are no records;
// the caller has to empty it first.
void fill_log_text(char* text) {
  int fd = platform_gwlog_open();
  if (fd < 0) {
    dbg_print(3, "Can't open device file: /dev/gwlog\n");
    return;
  }
  // The buffer is too big to put on the stack lightly. nothrow makes a failed allocation a null
  // that is tested, and the trailing () fills the buffer with zeros.
  std::unique_ptr<unsigned char[]> records(new (std::nothrow) unsigned char[kLogReadSize]());
  if (!records) {
    dbg_print(3, "logContent memory allocation failed\n");
    ::close(fd);
    return;
  }
  int count = platform_gwlog_read(fd, records.get(), kLogReadSize);
  if (count > 0) append_records(text, records.get(), count);
  ::close(fd);
}

void write_unknown(char* value) { copy_text(value, kValueBufferSize, "--"); }

}  // namespace

// Without a set clock the time would be meaningless, so the line has no stamp. Otherwise the stamp
// is kept whole and the message is shortened to make the line fit kLogLineMax, which doesn't count
// the newline.
void sa_formatLogLine(std::time_t when, const char* message_in, bool clock_set, char* out, std::size_t size) {
  char message[kMessageMax + 1];
  copy_text(message, sizeof message, message_in);
  std::size_t len = std::strlen(message);
  if (!clock_set) {
    // A comma at the end leads over to the stamp; with no stamp following, it becomes a full stop.
    if (len > 0 && message[len - 1] == ',') message[len - 1] = '.';
    std::snprintf(out, size, "%s\n", message);
    return;
  }
  char stamp[64];
  write_stamp(when, stamp, sizeof stamp);
  std::size_t stamp_len = std::strlen(stamp);
  if (len + stamp_len <= kLogLineMax) {
    std::snprintf(out, size, "%s%s\n", message, stamp);
  } else if (const char* tail = kept_tail(message)) {
    // A stamp of 32 and a tail of 20 characters leave kLogLineMax - 55 for the head, the dots
    // taking 3. As the whole message was too long, the head ends before the tail begins and no
    // text appears twice.
    int keep = room_for(kLogLineMax - kEllipsisRoom, stamp_len + std::strlen(tail));
    std::snprintf(out, size, "%.*s...%s%s\n", keep, message, tail, stamp);
  } else {
    std::snprintf(out, size, "%.*s%s\n", room_for(kLogLineMax, stamp_len), message, stamp);
  }
}

int sa_getSystemLogs(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  fill_log_text(value);
  return 0;
}

// The figure is the load average times 100, not a share of processor time, so it can exceed 100.
int sa_getCPUUtilization(int, HandlerArgs&, char* value) {
  platform_system("/usr/bin/uptime > /tmp/time_tmp");
  router::Path path("/tmp/time_tmp");
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  char line[kUptimeLineSize] = "";
  bool got_line = f != nullptr && std::fgets(line, sizeof line, f) != nullptr;
  if (f) std::fclose(f);
  if (!got_line) {
    write_unknown(value);
    return 0;
  }
  // The 15-minute figure ends the line: its last five characters with the "\n".
  std::size_t len = std::strlen(line);
  // "0.25\n" is read as 0.25 and gives "25". A line of five characters or fewer is read from its
  // start.
  float load = static_cast<float>(std::atof(line + (len > 5 ? len - 5 : 0)));
  load *= 100.0f;
  std::snprintf(value, kValueBufferSize, "%d", static_cast<int>(load));
  dbg_print(3, "%s:%d (%s)\n", "sa_getCPUUtilization", __LINE__, line);
  return 0;
}

// A fixed text; nothing is measured.
int sa_getPhysicalMemory(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, "256");
  return 0;
}

// Takes the first five lines of /proc/meminfo by position and ignores their names, so the result
// depends on the order of the lines. The third figure is read but not added.
int sa_getMemoryUtilization(int, HandlerArgs&, char* value) {
  router::Path path("/proc/meminfo");
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) {
    write_unknown(value);
    return 0;
  }
  int n[kMeminfoFields] = {};
  int read = 0;
  char name[64], unit[64];
  while (read < kMeminfoFields && std::fscanf(f, "%63s%d%63s", name, &n[read], unit) == 3) ++read;
  std::fclose(f);
  dbg_print(3, "%s:%d (%d) (%d) (%d) (%d)\n", "sa_getMemoryUtilization", __LINE__, n[0], n[1], n[3], n[4]);
  // Without all five figures, or with no total, there is no percentage.
  if (read < kMeminfoFields || n[0] <= 0) {
    write_unknown(value);
    return 0;
  }
  // With a total of 1000 and figures of 200, 100 and 200 the ratio is 0.5 and the answer "50";
  // fractions of a percent are dropped.
  float ratio = static_cast<float>(n[1] + n[3] + n[4]) / static_cast<float>(n[0]);
  dbg_print(3, "%s:%d %f\n", "sa_getMemoryUtilization", __LINE__, static_cast<double>(ratio));
  int percent = static_cast<int>(ratio * 100.0f);
  dbg_print(3, "%s:%d %d\n", "sa_getMemoryUtilization", __LINE__, percent);
  std::snprintf(value, kValueBufferSize, "%d", percent);
  return 0;
}

// The answer is "128.00" whether or not the device can be opened.
int sa_getAvailableFlash(int, HandlerArgs&, char* value) {
  router::Path mtd("/dev/mtd15");
  int fd = mtd.ok() ? ::open(mtd, O_RDONLY | O_CLOEXEC) : -1;
  if (fd >= 0) {
    dbg_print(3, "%2x:%2x:%2x:%2x\n", 0, 0, 0, 0);
    ::close(fd);
  }
  std::snprintf(value, kValueBufferSize, "%.2f", 128.0);
  return 0;
}

int getIsDLNAEnabled(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("dlna_enable"));
  return 0;
}

// The list is a constant and doesn't follow the configuration.
int getSupportFeatureListXML(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, kFeatureList);
  return 0;
}
