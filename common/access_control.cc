/*
 * Keeps a per-process copy of the access list in g_list, decoded from one store value and written
 * back whole after a change. Lookups and setters go through find, which loads the list on first
 * use; later calls work from memory until load_ac_mac_list reads the store again. The setters
 * change one entry and store at once, while the soap_ functions pick entries by status and format
 * them as numbered records.
 */
#include "access_control.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netaddr.h"
#include "nvram.h"
#include "strutil.h"
#include "trace.h"

namespace {

struct AcEntry {
  unsigned char mac[6];
  int status;
  int conn_type;
  char name[kDevNameSize];
};

// The access list of this process, as load_ac_mac_list left it.
AcEntry g_list[kAcListCapacity];
int g_count = 0;
bool g_loaded = false;

// Encoded form: "MAC,STATUS,TYPE,NAME" entries joined by "|"; the name has
// '%', '|', ',' and control characters as "%XX".
constexpr std::size_t kEncodedMax = kAcListCapacity * (17 + 24 + 3 * (kDevNameSize - 1) + 4);
// The sum allows 17 + 24 + 3 * 31 + 4 = 138 bytes per entry, 35328 for 256 entries. A name counts
// triple because each of its characters may turn into "%XX".
char g_encoded[kEncodedMax];

// '%' has to be escaped too, or a name with the literal text "%41" would come back as "A". Bytes
// from 0x80 up pass unchanged.
bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7f || c == '%' || c == '|' || c == ','; }

// An escape is written whole or not at all, so a short buffer never ends in half of one. "a,b"
// becomes "a%2Cb" with the result 5.
std::size_t encode_name(const char* name, char* out, std::size_t size) {
  std::size_t n = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (needs_escape(*p)) {
      if (n + 3 >= size) break;
      std::snprintf(out + n, 4, "%%%02X", *p);
      n += 3;
    } else {
      if (n + 1 >= size) break;
      out[n++] = static_cast<char>(*p);
    }
  }
  out[n] = '\0';
  return n;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%2C" gives 2 * 16 + 12 = 44, a comma. A '%' without two hex digits inside len is copied as it
// stands, and what exceeds size - 1 characters is dropped.
void decode_name(const char* text, std::size_t len, char* out, std::size_t size) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < len && n + 1 < size; ++i) {
    if (text[i] == '%' && i + 2 < len && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
      out[n++] = static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
      i += 2;
    } else {
      out[n++] = text[i];
    }
  }
  out[n] = '\0';
}

// One "MAC,STATUS,TYPE,NAME" entry; false when malformed.
bool parse_entry(const char* text, std::size_t len, AcEntry* e) {
  char head[64];
  const char* comma3 = nullptr;
  int commas = 0;
  // Only the first three commas separate fields; whatever follows the third belongs to the name.
  for (std::size_t i = 0; i < len; ++i)
    if (text[i] == ',' && ++commas == 3) {
      comma3 = text + i;
      break;
    }
  if (comma3 == nullptr || static_cast<std::size_t>(comma3 - text) >= sizeof head) return false;
  std::memcpy(head, text, static_cast<std::size_t>(comma3 - text));
  head[comma3 - text] = '\0';
  // head holds exactly two commas here, so neither strchr can return null.
  char* status = std::strchr(head, ',');
  *status++ = '\0';
  char* type = std::strchr(status, ',');
  *type++ = '\0';
  char* end = nullptr;
  long s = std::strtol(status, &end, 10);
  // An empty field needs its own test, because strtol leaves end at the terminator for it as well.
  if (*status == '\0' || *end != '\0') return false;
  long t = std::strtol(type, &end, 10);
  if (*type == '\0' || *end != '\0') return false;
  if (!ether_atoe(head, e->mac)) return false;
  e->status = s == 1 ? 1 : 0;
  e->conn_type = static_cast<int>(t);
  decode_name(comma3 + 1, len - static_cast<std::size_t>(comma3 + 1 - text), e->name, sizeof e->name);
  return true;
}

void load_list() {
  g_count = 0;
  // Set before the read, so a missing key counts as a loaded, empty list and is not looked up
  // again by every call.
  g_loaded = true;
  const char* text = zeloNvramConfig_get(kAcListKey);
  if (text == nullptr) return;
  const char* p = text;
  while (*p && g_count < kAcListCapacity) {
    const char* bar = std::strchr(p, '|');
    std::size_t len = bar ? static_cast<std::size_t>(bar - p) : std::strlen(p);
    AcEntry e{};
    // A malformed entry is skipped and the rest still load; the next store writes the list without
    // it.
    if (parse_entry(p, len, &e)) g_list[g_count++] = e;
    if (bar == nullptr) break;
    p = bar + 1;
  }
}

void ensure_loaded() {
  if (!g_loaded) load_list();
}

int store_list() {
  std::size_t n = 0;
  g_encoded[0] = '\0';
  for (int i = 0; i < g_count; ++i) {
    char mac[18], name[3 * kDevNameSize];
    encode_name(g_list[i].name, name, sizeof name);
    int w = std::snprintf(g_encoded + n, sizeof g_encoded - n, "%s%s,%d,%d,%s", i ? "|" : "", ether_etoa(g_list[i].mac, mac),
                          g_list[i].status, g_list[i].conn_type, name);
    // snprintf returns the length it wanted to write, so a value that reaches the remaining space
    // means the entry was cut.
    if (w < 0 || static_cast<std::size_t>(w) >= sizeof g_encoded - n) break;
    n += static_cast<std::size_t>(w);
  }
  return zeloNvramConfig_set(kAcListKey, g_encoded) == 0 ? 0 : -1;
}

int new_device_status() { return zeloNvramConfig_match("access_all_new_devices", "1") ? 1 : 0; }

// The result points into g_list, so after a deletion or a reload it may refer to a different
// entry.
AcEntry* find(const unsigned char* mac) {
  ensure_loaded();
  for (int i = 0; i < g_count; ++i)
    if (std::memcmp(g_list[i].mac, mac, 6) == 0) return &g_list[i];
  return nullptr;
}

// Adds in memory only; the calling setter has to store the list. A new entry starts with the
// new-device status, an empty name and connection type 0.
AcEntry* find_or_add(const unsigned char* mac) {
  if (AcEntry* e = find(mac)) return e;
  if (g_count >= kAcListCapacity) return nullptr;
  AcEntry& e = g_list[g_count++];
  e = AcEntry{};
  std::memcpy(e.mac, mac, 6);
  e.status = new_device_status();
  return &e;
}

bool attached(const unsigned char* mac, const bdg_dev_entry* entries, int count) {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(entries[i].mac, mac, 6) == 0) return true;
  return false;
}

// Appends text at *used if it fits whole.
bool append(char* buffer, std::size_t size, std::size_t* used, const char* text) {
  std::size_t len = std::strlen(text);
  // The extra 1 is the terminator. A refused text leaves buffer and *used as they were, so a
  // shorter record may still fit afterwards.
  if (*used + len + 1 > size) return false;
  std::memcpy(buffer + *used, text, len + 1);
  *used += len;
  return true;
}

// "N;MAC;NAME;TYPE;" with "@" in front when N > 1.
void format_record(const AcEntry& e, int number, char* out, std::size_t size) {
  char mac[18];
  std::snprintf(out, size, "%s%d;%s;%s;%s;", number > 1 ? "@" : "", number, ether_etoa(e.mac, mac),
                e.name[0] ? e.name : "--", e.conn_type != 0 ? "wireless" : "wired");
}

}  // namespace

int load_ac_mac_list(int) {
  load_list();
  return 0;
}

int save_ac_mac_list() {
  // Without this, a save before the first lookup would replace the stored list with an empty one.
  ensure_loaded();
  platform_trace("call save_ac_mac_list %d", g_count);
  return store_list();
}

int get_mac_status(const unsigned char* mac) {
  const AcEntry* e = find(mac);
  return e ? e->status : new_device_status();
}

int get_mac_devName(const unsigned char* mac, char* name, std::size_t size) {
  const AcEntry* e = find(mac);
  copy_text(name, size, e ? e->name : "");
  return 0;
}

int set_mac_status(const unsigned char* mac, int status) {
  // Asked before find_or_add, which hides whether the entry is new: a new one must be stored even
  // when its default status already equals value.
  bool known = find(mac) != nullptr;
  AcEntry* e = find_or_add(mac);
  if (e == nullptr) return -1;
  int value = status == 1 ? 1 : 0;
  if (known && e->status == value) return 0;
  e->status = value;
  char text[18];
  platform_trace("call set_mac_status %s %d", ether_etoa(mac, text), value);
  return store_list();
}

int set_mac_devName(const unsigned char* mac, const char* name) {
  bool known = find(mac) != nullptr;
  AcEntry* e = find_or_add(mac);
  if (e == nullptr) return -1;
  char cut[kDevNameSize];
  // Cut before comparing, so a 40-character name matches its stored 31-character form and causes
  // no write.
  copy_text(cut, sizeof cut, name ? name : "");
  if (known && std::strcmp(e->name, cut) == 0) return 0;
  std::memcpy(e->name, cut, sizeof cut);
  char text[18];
  platform_trace("call set_mac_devName %s", ether_etoa(mac, text));
  return store_list();
}

int set_mac_connType(const unsigned char* mac, int conn_type) {
  bool known = find(mac) != nullptr;
  AcEntry* e = find_or_add(mac);
  if (e == nullptr) return -1;
  // A new entry already has type 0, so without known the first report of a wired device would look
  // like no change and go unstored.
  if (known && e->conn_type == conn_type) return 0;
  e->conn_type = conn_type;
  char text[18];
  platform_trace("call set_mac_connType %s %d", ether_etoa(mac, text), conn_type);
  return store_list();
}

int del_ac_mac_entry(const unsigned char* mac) {
  AcEntry* e = find(mac);
  // Deleting an unknown MAC succeeds without a write. Otherwise the last entry moves into the gap,
  // which changes the order of the list.
  if (e == nullptr) return 0;
  *e = g_list[--g_count];
  char text[18];
  platform_trace("call del_ac_mac_entry %s", ether_etoa(mac, text));
  return store_list();
}

int soap_getUnattachedDevByMode(const bdg_dev_entry* entries, int count, int first_number, int mode, char* buffer,
                                std::size_t size) {
  ensure_loaded();
  std::size_t used = 0;
  if (buffer && size) buffer[0] = '\0';
  int matches = 0;
  for (int i = 0; i < g_count; ++i) {
    const AcEntry& e = g_list[i];
    if (e.status != mode || mac_is_zero(e.mac) || attached(e.mac, entries, count)) continue;
    // Without a buffer this is a pure count. first_number lets the records continue a list the
    // caller began: with 4, the first match starts "@4;".
    if (buffer && size) {
      char record[128];
      format_record(e, first_number + matches, record, sizeof record);
      append(buffer, size, &used, record);
    }
    ++matches;
  }
  return matches;
}

int soap_getDeviceListByMode(int* count, char* buffer, std::size_t size, int mode) {
  ensure_loaded();
  std::size_t used = 0;
  if (size) buffer[0] = '\0';
  int matches = 0;
  for (int i = 0; i < g_count; ++i) {
    if (g_list[i].status != mode || mac_is_zero(g_list[i].mac)) continue;
    char record[128];
    format_record(g_list[i], ++matches, record, sizeof record);
    // matches also counts records that did not fit, so *count can exceed the number of records in
    // buffer.
    append(buffer, size, &used, record);
  }
  if (count) *count = matches;
  return 0;
}

namespace access_control {
// Clearing g_loaded is what makes the next lookup read the store again.
void reset_process_state() {
  g_count = 0;
  g_loaded = false;
}
}  // namespace access_control
