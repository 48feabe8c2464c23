/*
 * Builds the attached-device table and the blocked and allowed lists as "@"-separated rows of
 * ";"-separated fields. A request first fills g_devices from the bridge, sorts it and names it,
 * then loads the stations and the access list, and finally joins the three by MAC address while
 * writing rows through a bounded text buffer. Each row written also puts its name and connection
 * type back into the access list. The tables are shared by the whole file and overwritten by the
 * next request, so two requests must not run at once.
 */
#include "attached_devices.h"

#include <arpa/inet.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/netaddr.h"
#include "common/nvram.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "frame/log.h"
#include "leases.h"

namespace {

constexpr int kWiredNumber = 100;

// Working tables of one request; fixed size, reused.
bdg_dev_entry g_devices[kBdgDevMax];
// Runs parallel to g_devices: the same index means the same device.
DeviceName g_names[kBdgDevMax];
sta_dev_entry g_stations[kStaDevMax];
char g_scratch[kBdgScratchSize];
char g_list_text[kValueBufferSize];

// Appends to a fixed buffer; what does not fit is cut, nothing overruns.
class TextOut {
 public:
  TextOut(char* buffer, std::size_t size) : buf_(buffer), size_(size) { buf_[0] = '\0'; }

  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    // Keeps used_ below size_, so buf_[used_] stays the terminator. With size_ 8 and used_ 5, a
    // six-character text does not fit the 3 bytes left; used_ becomes 5 + 3 - 1 = 7, and later
    // calls return here.
    if (used_ + 1 >= size_) return;
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf_ + used_, size_ - used_, format, ap);
    va_end(ap);
    if (n < 0) return;
    used_ += static_cast<std::size_t>(n) < size_ - used_ ? static_cast<std::size_t>(n) : size_ - used_ - 1;
  }

  // A text from outside (host names, names given by the app): this table
  // reaches the reply without XML escaping, so markup is escaped here.
  void add_xml_text(const char* text) {
    for (const char* p = text; *p; ++p) {
      switch (*p) {
        case '&': add("&amp;"); break;
        case '<': add("&lt;"); break;
        case '>': add("&gt;"); break;
        case '"': add("&quot;"); break;
        case '\'': add("&apos;"); break;
        default: add("%c", *p);
      }
    }
  }

  std::size_t used() const { return used_; }
  // end(), room() and advance() let a function outside the class write straight into the free
  // tail. It must leave a terminated text there, because advance() measures it with strlen.
  char* end() { return buf_ + used_; }
  std::size_t room() const { return size_ - used_; }
  void advance() { used_ += std::strlen(buf_ + used_); }
  void replace(const char* text) {
    used_ = 0;
    buf_[0] = '\0';
    add("%s", text);
  }

 private:
  char* buf_;
  std::size_t size_;
  std::size_t used_ = 0;
};

std::uint32_t order_key(std::uint32_t ip_be) {
  unsigned char b[4];
  std::memcpy(b, &ip_be, 4);
  return static_cast<std::uint32_t>(b[3]) << 24 | static_cast<std::uint32_t>(b[2]) << 16 |
         static_cast<std::uint32_t>(b[1]) << 8 | b[0];
}

// Insertion sort: stable, in place, no allocation; at most 256 entries.
void sort_devices(int n) {
  for (int i = 1; i < n; ++i) {
    bdg_dev_entry moving = g_devices[i];
    int j = i - 1;
    while (j >= 0 && device_entry_order(moving, g_devices[j])) {
      g_devices[j + 1] = g_devices[j];
      --j;
    }
    g_devices[j + 1] = moving;
  }
}

void name_devices(int n) {
  // The placeholder goes in first, so a device that neither source names still has a printable
  // name. A failing source is logged and does not end the request.
  for (int i = 0; i < n; ++i) copy_text(g_names[i], kDevNameSize, "--");
  if (soap_getDeviceName(g_devices, g_names, n) != 0) std::fprintf(stderr, "getDeviceName() error\n");
  if (!apply_lease_names(g_devices, g_names, n)) dbg_print(3, "%s\n", kLeaseFile);
}

// Device entries (at most 256), sorted and named; 0 when none.
int collect_devices(bool attached_table) {
  int n = attached_table ? get_bdg_dev2(g_devices, kBdgDevMax, 1, g_scratch) : get_bdg_dev(g_devices, kBdgDevMax, g_scratch);
  if (n < 1) return 0;
  if (n > kBdgDevMax) n = kBdgDevMax;
  // Sorting must come before naming: it moves entries of g_devices but not of g_names, which are
  // matched by index.
  sort_devices(n);
  name_devices(n);
  return n;
}

int load_stations_and_list() {
  int count = get_sta_dev(g_stations, kStaDevMax);
  if (count < 0) count = 0;
  if (count > kStaDevMax) count = kStaDevMax;
  // Loaded before any row is written, since the status and name lookups by MAC rely on the access
  // list.
  load_ac_mac_list(count);
  return count;
}

// A null result is what the writers report as "wired".
const sta_dev_entry* station_of(const unsigned char* mac, int stations) {
  for (int i = 0; i < stations; ++i)
    if (std::memcmp(g_stations[i].mac, mac, 6) == 0) return &g_stations[i];
  return nullptr;
}

void dotted(std::uint32_t ip_be, char* out, std::size_t size) {
  unsigned char b[4];
  std::memcpy(b, &ip_be, 4);
  std::snprintf(out, size, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
}

// Skipped: no MAC, or an address outside the LAN subnet.
bool listed(const bdg_dev_entry& e) {
  if (mac_is_zero(e.mac)) return false;
  // Must precede the subnet test: an entry without an address has nothing to test, yet stays
  // listed.
  if (e.ip == 0) return true;
  char ip[16];
  dotted(e.ip, ip, sizeof ip);
  return isLanSubnet(ip) != 0;
}

// The access-list name unless empty or "--", else the device name, else "--".
void resolve_name(int i, char* out) {
  char listed_name[kDevNameSize] = "";
  get_mac_devName(g_devices[i].mac, listed_name, sizeof listed_name);
  if (listed_name[0] && std::strcmp(listed_name, "--") != 0)
    copy_text(out, kDevNameSize, listed_name);
  else
    copy_text(out, kDevNameSize, g_names[i][0] ? g_names[i] : "--");
}

void store_back(const bdg_dev_entry& e, const char* name) {
  set_mac_status(e.mac, get_mac_status(e.mac));
  set_mac_devName(e.mac, name);
  set_mac_connType(e.mac, e.conn_type);
}

// The search is case-sensitive, so the key must hold MACs as 12 lower-case digits without
// separators: 00:1A:2B:3C:4D:5E is looked up as "001a2b3c4d5e".
bool xbox_attached(const unsigned char* mac) {
  char plain[13];
  std::snprintf(plain, sizeof plain, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return std::strstr(values::key("qos_xbox_mac_attached"), plain) != nullptr;
}

void write_attached_table(TextOut& out) {
  int n = collect_devices(true);
  if (n == 0) return;
  out.add("%d@", n);
  int stations = load_stations_and_list();
  int written = 0;
  for (int i = 0; i < n; ++i) {
    bdg_dev_entry& e = g_devices[i];
    if (!listed(e)) continue;
    char name[kDevNameSize], ip[16], mac[18];
    resolve_name(i, name);
    if (e.ip != 0)
      dotted(e.ip, ip, sizeof ip);
    else
      copy_text(ip, sizeof ip, "--");
    const sta_dev_entry* station = station_of(e.mac, stations);
    if (station) {
      copy_text(e.sta_text, sizeof e.sta_text, station->text);
      e.sta_number = station->number;
    }
    out.add("%s%d;%s;", written ? "@" : "", written + 1, ip);
    // Without an address the name is shown as "--" too, though store_back still receives the
    // resolved one.
    out.add_xml_text(e.ip != 0 ? name : "--");
    out.add(";%s;%s;", ether_etoa(e.mac, mac), station ? "wireless" : "wired");
    out.add_xml_text(station ? e.sta_text : "");
    out.add(";%d;%s", station ? e.sta_number : kWiredNumber, get_mac_status(e.mac) == 1 ? "Allow" : "Block");
    if (xbox_attached(e.mac)) out.add(";xbox");
    ++written;
    store_back(e, name);
  }
}

void write_device_list(TextOut& out, int status, int mode) {
  int n = collect_devices(false);
  if (n == 0) return;
  int stations = load_stations_and_list();
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (get_mac_status(g_devices[i].mac) == status) ++k;
  // Without a buffer this call serves for its count, needed because the total is written ahead of
  // the rows.
  int u = soap_getUnattachedDevByMode(g_devices, n, 0, mode, nullptr, 0);
  if (k + u == 0) {
    out.replace("0");
    return;
  }
  out.add("%d@", k + u);
  int written = 0;
  for (int i = 0; i < n; ++i) {
    const bdg_dev_entry& e = g_devices[i];
    if (get_mac_status(e.mac) != status || !listed(e)) continue;
    char name[kDevNameSize], mac[18];
    resolve_name(i, name);
    out.add("%s%d;%s;%s;%s;", written ? "@" : "", written + 1, ether_etoa(e.mac, mac), name,
            station_of(e.mac, stations) ? "wireless" : "wired");
    ++written;
    store_back(e, name);
  }
  // Numbering continues after the attached rows: with two written, the first unattached device
  // gets 3.
  soap_getUnattachedDevByMode(g_devices, n, written + 1, mode, out.end(), out.room());
  out.advance();
}

}  // namespace

bool device_entry_order(const bdg_dev_entry& a, const bdg_dev_entry& b) {
  // Two entries without an address compare as equal, which keeps the order strict and the sort
  // stable.
  if (a.ip == 0 || b.ip == 0) return a.ip != 0 && b.ip == 0;
  return order_key(a.ip) < order_key(b.ip);
}

namespace values {

PLIND_VALUE_HANDLER(getMode) {
  put(value, zeloNvramConfig_match("access_all_new_devices", "1") ? "Allow" : "Block");
  return 0;
}

PLIND_VALUE_HANDLER(getBlockStateByDefault) { return getMode(argc, args, value); }

PLIND_VALUE_HANDLER(getBlockDeviceEnable) {
  put_flag(value, zeloNvramConfig_match("access_control_mode", "1"));
  return 0;
}

PLIND_VALUE_HANDLER(getDeviceList) {
  load_ac_mac_list(0);
  int count = 0;
  // The count is known only after the list is built, so the text goes to its own buffer and is
  // joined behind the count.
  soap_getDeviceListByMode(&count, g_list_text, sizeof g_list_text, static_cast<int>(key_number("access_all_new_devices")));
  putf(value, "%d@%s", count, g_list_text);
  return 0;
}

PLIND_VALUE_HANDLER(ap_getAttachDeviceTable) {
  TextOut out(value3, sizeof value3);
  write_attached_table(out);
  put(value, value3);
  return 0;
}

PLIND_VALUE_HANDLER(ap_getAttachDevice2Table) { return ap_getAttachDeviceTable(argc, args, value); }

PLIND_VALUE_HANDLER(getBlockDeviceList) {
  TextOut out(value, kValueBufferSize);
  // Status 0 selects the blocked devices; getAllowDeviceList passes 1.
  write_device_list(out, 0, 0);
  return 0;
}

PLIND_VALUE_HANDLER(getAllowDeviceList) {
  TextOut out(value, kValueBufferSize);
  write_device_list(out, 1, 1);
  return 0;
}

}  // namespace values
