/*
 * Serves the template tags for DNS filtering, for the client login that goes with it and for the
 * blocked-site list. Arguments arrive in globals such as NewMACAddress and NewEnable; results go
 * into value, and codes into statusError. The device table is one text of the form "MAC id#MAC
 * id#", which each handler reads from NVRAM, edits in a local buffer and stores whole. The
 * filtering switch saves the user's DNS settings before replacing them, then rewrites the resolver
 * file and signals the forwarder, in that order.
 */
#include "parental_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "api/admission.h"
#include "api/auth_failures.h"
#include "api/password_digest.h"
#include "api/response.h"
#include "common/netaddr.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

namespace {

constexpr std::size_t kTableTextSize = 4096;
constexpr std::size_t kMacDigits = 12;
constexpr std::size_t kDeviceIdDigits = 16;
constexpr std::string_view kDefaultEntry = "DEFAULT";
constexpr int kListedMax = 64;
constexpr int kBlockedKeywordsMax = 128;
constexpr std::size_t kAuthLineSize = 128;  // 127 characters a line
constexpr const char* kTablePath = "/tmp/opendns.tbl";
constexpr const char* kFlagPath = "/tmp/opendns.flag";
constexpr const char* kAuthBackupPath = "/tmp/opendns_auth.tbl.bk";
constexpr const char* kResolvPath = "/tmp/resolv.conf";

void set_code(const char* code) { copy_text(statusError, sizeof statusError, code); }

// Lower-case digits fail here, so callers convert the text first. The exact length also rules out
// separators: "AABBCCDDEEFF" passes, "AA:BB:CC:DD:EE:FF" does not.
bool upper_hex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// NewMACAddress, upper-cased in place: "DEFAULT" or 12 hex digits.
bool take_valid_mac() {
  strToUpper(NewMACAddress);
  return NewMACAddress == kDefaultEntry || upper_hex(NewMACAddress, kMacDigits);
}

void read_table(char (&table)[kTableTextSize]) {
  zeloNvramConfig_read("ParentalCtrl_MAC_ID_tbl", table, sizeof table);
  // Lookups compare bytes, and the request's MAC is upper-cased too, so both sides must have the
  // same case. A table stored again afterwards stays upper-cased.
  strToUpper(table);
}

// The entry of mac. Only an entry's start followed by its blank counts, so a
// MAC never matches inside another entry's device id.
char* find_entry(char* table, const char* mac) {
  std::size_t len = std::strlen(mac);
  for (char* p = table; *p != '\0';) {
    // When len characters are equal, p[len] is at worst the closing NUL, so the read stays inside
    // the text.
    if (std::strncmp(p, mac, len) == 0 && p[len] == ' ') return p;
    char* hash = std::strchr(p, '#');
    if (hash == nullptr) break;
    p = hash + 1;
  }
  return nullptr;
}

// The end of the entry that starts at entry: just after its "#".
char* entry_end(char* entry) {
  // A last entry without its "#" ends at the NUL, which makes deleting it cut the table there.
  char* hash = std::strchr(entry, '#');
  return hash ? hash + 1 : entry + std::strlen(entry);
}

int count_entries(const char* table) {
  int n = 0;
  for (const char* p = std::strchr(table, '#'); p != nullptr; p = std::strchr(p + 1, '#')) ++n;
  return n;
}

// Mirrors the table for the DNS forwarder and stores it: 0, or -1 when the
// store refused it.
int store_table(const char* table) {
  router::Path mirror(kTablePath);
  if (std::FILE* f = mirror.ok() ? std::fopen(mirror, "we") : nullptr) {
    std::fputs(table, f);
    std::fclose(f);
  }
  // The stored copy decides the result. A mirror that cannot be opened is passed over and does not
  // stop the save.
  int r = zeloNvramConfig_set("ParentalCtrl_MAC_ID_tbl", table);
  zeloNvramConfig_save();
  return r;
}

// Replaces the id of the entry at entry (everything between the MAC's blank
// and the "#").
void replace_id(char* table, char* entry, const char* id) {
  char* id_start = entry + std::strlen(NewMACAddress) + 1;
  char* rest = std::strchr(id_start, '#');
  if (rest == nullptr) rest = id_start + std::strlen(id_start);
  // The rest of the table is copied out first because snprintf must not read from the memory it
  // writes. It starts at the "#", so the separator is kept.
  char tail[kTableTextSize];
  copy_text(tail, sizeof tail, rest);
  std::size_t room = kTableTextSize - static_cast<std::size_t>(id_start - table);
  std::snprintf(id_start, room, "%s%s", id, tail);
}

bool append_entry(char (&table)[kTableTextSize]) {
  std::size_t used = std::strlen(table);
  int n = std::snprintf(table + used, sizeof table - used, "%s %s#", NewMACAddress, NewDeviceID);
  // snprintf returns the length it wanted to write, so a result that reaches the room left means
  // the entry was cut. A full entry takes 12 + 1 + 16 + 1 = 30 characters.
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof table - used) {
    // Removes the partial entry, so the caller can still store the table as it was.
    table[used] = '\0';
    return false;
  }
  return true;
}

// ---- DNS switch ----

// "/tmp/opendns.flag" holds the last switch. Opened without emptying it, so
// a refused switch leaves the last one in place.
struct FlagFile {
  int fd;
  explicit FlagFile(const router::Path& path) : fd(path.ok() ? ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0644) : -1) {}
  ~FlagFile() {
    if (fd >= 0) ::close(fd);
  }
  FlagFile(const FlagFile&) = delete;
  FlagFile& operator=(const FlagFile&) = delete;
  void write_switch(char on) const {
    if (ftruncate(fd, 0) == 0 && ::pwrite(fd, &on, 1, 0) != 1) dbg_print(3, "%s\n", kFlagPath);
  }
};

bool set_all(std::initializer_list<std::pair<const char*, const char*>> values) {
  bool ok = true;
  // The set call stands before "&& ok" so that it runs for every pair. The other way round, the
  // first failure would skip the remaining keys.
  for (auto [key, v] : values) ok = zeloNvramConfig_set(key, v) == 0 && ok;
  return ok;
}

void switch_filtering_on(const FlagFile& flag) {
  // The DNS settings are saved only when filtering was not already on. A second switch-on would
  // otherwise save the filtering servers as the user's own, and switching off could not bring the
  // old ones back.
  if (!zeloNvramConfig_match("ParentalControl", "1")) {
    char sel[16], servers[128];
    zeloNvramConfig_read("wan_dns_sel", sel, sizeof sel);
    zeloNvramConfig_read("wan_dns1", servers, sizeof servers);
    zeloNvramConfig_set("wan_dns_sel_old", sel);
    zeloNvramConfig_set("wan_dns1_old", servers);
  }
  flag.write_switch('1');
  if (!set_all({{"ParentalControl", "1"}, {"wan_dns_sel", "1"}, {"wan_dns1", kOpenDnsServers}})) set_code("001");
  platform_system("insmod /lib/modules/2.6.36.4brcmarm+/kernel/lib/opendns.ko");
}

void switch_filtering_off(const FlagFile& flag) {
  flag.write_switch('0');
  if (!zeloNvramConfig_match("ParentalControl", "0")) {
    bool ok;
    // A saved selection of "1" means the servers had been set by hand, so they are restored. With
    // any other value the selection goes back to "0" and the manual server is cleared.
    if (zeloNvramConfig_match("wan_dns_sel_old", "1")) {
      char servers[128];
      zeloNvramConfig_read("wan_dns1_old", servers, sizeof servers);
      ok = set_all({{"ParentalControl", "0"}, {"wan_dns_sel", "1"}, {"wan_dns1", servers}});
    } else {
      ok = set_all({{"ParentalControl", "0"}, {"wan_dns_sel", "0"}, {"wan_dns1", "0.0.0.0"}});
    }
    if (!ok) set_code("001");
    // Cleared after the restore, so that a later switch-off does not reuse old values.
    zeloNvramConfig_set("wan_dns_sel_old", "");
    zeloNvramConfig_set("wan_dns1_old", "");
  }
  platform_system("rmmod opendns");
}

// One "nameserver" line per blank-separated server of the DNS in use.
void write_resolv_conf() {
  char servers[256];
  zeloNvramConfig_read(zeloNvramConfig_match("wan_dns_sel", "1") ? "wan_dns1" : "wan_dns", servers, sizeof servers);
  router::Path path(kResolvPath);
  std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr;
  if (f == nullptr) {
    dbg_print(3, "%s\n", kResolvPath);
    return;
  }
  // Skips blanks at the start and after each server, so repeated blanks give no empty lines: "a
  // b" becomes "nameserver a" and "nameserver b".
  for (const char* p = servers + std::strspn(servers, " "); *p != '\0'; p += std::strspn(p, " ")) {
    std::size_t len = std::strcspn(p, " ");
    std::fprintf(f, "nameserver %.*s\n", static_cast<int>(len), p);
    p += len;
  }
  std::fclose(f);
}

void reload_dns_forwarder() {
  // The words are writable arrays because argv takes char pointers, to which C++ does not convert
  // string literals. Signal 1 is SIGHUP, on which dnsmasq drops its cache and keeps running.
  char killall[] = "killall", hup[] = "-1", dnsmasq[] = "dnsmasq";
  char* const argv[] = {killall, hup, dnsmasq, nullptr};
  _eval(argv, nullptr, 0, nullptr);
}

// ---- Authenticate ----

bool credentials_match() {
  // The digest is checked only when the user name matches exactly, including its case.
  return std::strcmp(NewUsername, zeloNvramConfig_get("http_username")) == 0 &&
         sa_digestMatches(NewPassword, zeloNvramConfig_get("http_passwd_digest"));
}

bool router_file_exists(const char* router_path) {
  router::Path p(router_path);
  struct stat st {};
  return p.ok() && ::stat(p, &st) == 0;
}

void run_file_tool(const char* tool, const char* from, const char* to) {
  // The copies supply the writable strings that argv needs. Their sizes are limits: a path of more
  // than 63 characters would be cut.
  char name[8], a[64], b[64];
  copy_text(name, sizeof name, tool);
  copy_text(a, sizeof a, from);
  copy_text(b, sizeof b, to ? to : "");
  char* const with_two[] = {name, a, b, nullptr};
  char* const with_one[] = {name, a, nullptr};
  _eval(to ? with_two : with_one, nullptr, 0, nullptr);
}

// Copies the old registrations except the client's own (all of them when the
// client has no MAC text, which every line would "contain").
void keep_other_clients(std::FILE* old, std::FILE* out, const char* mac) {
  if (old == nullptr) return;
  char line[kAuthLineSize];
  while (std::fgets(line, sizeof line, old))
    if (mac[0] == '\0' || std::strstr(line, mac) == nullptr) std::fputs(line, out);
}

// Network byte order, as admission keys the failure slots; 0 when unreadable.
std::uint32_t client_address() {
  std::uint32_t addr = 0;
  parse_ipv4(ClientIP, &addr);
  return addr;
}

}  // namespace

// The stored value is returned as it is, and the code "001" is added when it is neither "0" nor
// "1".
int getEnableStatus(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("ParentalControl"));
  if (!zeloNvramConfig_match("ParentalControl", "1") && !zeloNvramConfig_match("ParentalControl", "0"))
    set_code("001");
  return 0;
}

int getDNSMasqDeviceID(int, HandlerArgs&, char* value) {
  if (!take_valid_mac()) {
    set_code("001");
    return 0;
  }
  char table[kTableTextSize];
  read_table(table);
  const char* entry = find_entry(table, NewMACAddress);
  std::size_t skip = std::strlen(NewMACAddress) + 1;
  // Falls back in two steps: from the device's own entry to the DEFAULT entry, then to the
  // built-in id. The skip follows the entry that was found, 13 characters for a MAC and its blank,
  // 8 for "DEFAULT" and its blank.
  if (entry == nullptr) {
    entry = find_entry(table, kDefaultEntry.data());
    skip = kDefaultEntry.size() + 1;
  }
  if (entry == nullptr) {
    copy_text(value, kValueBufferSize, kDefaultDeviceId);
    return 0;
  }
  // The precision stops after the 16 id digits, before the "#" and the entries behind it.
  std::snprintf(value, kValueBufferSize, "%.16s", entry + skip);
  return 0;
}

int setDNSMasqDeviceID(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  strToUpper(NewMACAddress);
  strToUpper(NewDeviceID);
  char table[kTableTextSize];
  read_table(table);
  dbg_print(3, "temp_buffer = %s\n", table);
  dbg_print(3, "NewMACAddress = %s\n", NewMACAddress);
  if (!take_valid_mac() || !upper_hex(NewDeviceID, kDeviceIdDigits)) {
    set_code("002");
    return 0;
  }
  bool full = false;
  // Replacing does not change the number of entries, so a known MAC can get a new id even when the
  // table is full. Only a new entry is tested against the limit, and then against the room in the
  // buffer.
  if (char* entry = find_entry(table, NewMACAddress)) replace_id(table, entry, NewDeviceID);
  else full = count_entries(table) >= kDeviceIdEntriesMax || !append_entry(table);
  // Runs even when the table was full; the text is then unchanged. That case reports "001"
  // whatever the store returns, while a refused store alone gives "002".
  int stored = store_table(table);
  set_code(full ? "001" : stored != 0 ? "002" : "000");
  return 0;
}

int deleteMACAddress(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  if (!take_valid_mac()) {
    set_code("001");
    return 0;
  }
  if (NewMACAddress == kDefaultEntry)
    dbg_print(3, "deleteMACAddress %s, %d\n", NewMACAddress, static_cast<int>(std::strlen(NewMACAddress)));
  char table[kTableTextSize];
  read_table(table);
  char* entry = find_entry(table, NewMACAddress);
  if (entry != nullptr) {
    char* after = entry_end(entry);
    // The ranges overlap, hence memmove. The extra byte moves the NUL along, so deleting the last
    // entry leaves a properly ended text.
    std::memmove(entry, after, std::strlen(after) + 1);
  }
  int stored = store_table(table);
  dbg_print(3, "buffer = %s\n", table);
  // A MAC without an entry is reported as "001" too, although the unchanged table has been stored
  // again.
  set_code(entry == nullptr || stored != 0 ? "001" : "000");
  return 0;
}

int getallMACaddresses(int, HandlerArgs&, char* value) {
  char table[kTableTextSize];
  read_table(table);
  // Static, so the rows take no stack but are shared by all calls; two calls at once would
  // overwrite each other's tokens.
  static TokenRow rows[kListedMax];
  int n = getTokens(table, "#", rows, kListedMax);
  std::size_t used = 0;
  value[0] = '\0';
  for (int i = 0; i < n; ++i) {
    char* blank = std::strchr(rows[i], ' ');
    if (blank == nullptr) continue;
    *blank = '\0';
    // Turns "AABBCCDDEEFF x#DEFAULT y#" into "aabbccddeeff|default|". Each "|" takes the place of
    // a blank, so the list is never longer than the 4095-character table and fits the value
    // buffer.
    int w = std::snprintf(value + used, kValueBufferSize - used, "%s|", strToLower(rows[i]));
    if (w > 0) used += static_cast<std::size_t>(w);
  }
  dbg_print(3, "GetAllMACAddresses: %s\n", value);
  return 0;
}

int enableParentalControl(int, HandlerArgs&, char* value) {
  dbg_print(3, "enableParentalControl: NewEnable = %c\n", NewEnable);
  // Opened before any setting is touched, so a flag file that cannot be opened ends the request
  // with nothing changed.
  FlagFile flag{router::Path(kFlagPath)};
  if (flag.fd < 0) {
    copy_text(value, kValueBufferSize, "001");
    return 0;
  }
  if (NewEnable == '1') {
    // Filtering is refused while this other control is on. Returning here leaves the flag file,
    // the settings and the forwarder as they were.
    if (zeloNvramConfig_match("enable_circle_control", "1")) {
      set_code("002");
      return 0;
    }
    switch_filtering_on(flag);
  } else if (NewEnable == '0') {
    switch_filtering_off(flag);
  } else {
    set_code("001");
  }
  zeloNvramConfig_save();
  // Has to follow the switch, because it reads the DNS settings just written, and to come before
  // the forwarder is signalled.
  write_resolv_conf();
  reload_dns_forwarder();
  return 0;
}

int Authenticate(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  const char* mac = ClientMAC;
  // The table is copied first because opening it for writing empties it. The old lines are then
  // read back from the copy.
  run_file_tool("cp", kAuthClientsPath, kAuthBackupPath);
  router::Path table(kAuthClientsPath), backup(kAuthBackupPath);
  std::FILE* old = backup.ok() ? std::fopen(backup, "re") : nullptr;
  // A table that exists but could not be copied is left as it is.
  bool copy_failed = old == nullptr && router_file_exists(kAuthClientsPath);
  // When this ends in null the request is answered "401" before the credentials are looked at, so
  // it neither counts as a failure nor clears earlier ones.
  std::FILE* out = copy_failed || !table.ok() ? nullptr : std::fopen(table, "we");
  if (out == nullptr) {
    if (old) std::fclose(old);
    set_code("401");
    return 0;
  }
  bool admitted = credentials_match();
  if (admitted) sa_authClearFailures(mac, client_address());
  else sa_authRecordFailure(mac, client_address());
  // Drops the client's earlier line whatever the outcome, so a failed login also ends its
  // registration, and a repeated one leaves a single line with the new uptime.
  keep_other_clients(old, out, mac);
  // Correct credentials are not enough: a client without a MAC text has nothing to be registered
  // under and is answered "401" as well.
  if (admitted && mac[0] != '\0') std::fprintf(out, "%s %lu\n", mac, static_cast<unsigned long>(sys_uptime()));
  else set_code("401");
  std::fclose(out);
  if (old) std::fclose(old);
  run_file_tool("rm", kAuthBackupPath, nullptr);
  return 0;
}

int block_site_status(int, HandlerArgs&, char* value) {
  // Only a stored "0" counts as off; any other value is reported as "1".
  copy_text(value, kValueBufferSize, zeloNvramConfig_match("bs_enable", "0") ? "0" : "1");
  return 0;
}

int block_site_name(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  const char* keywords = zeloNvramConfig_get("bs_keywords");
  if (zeloNvramConfig_match("bs_enable", "0") || keywords[0] == '\0') return 0;
  static TokenRow rows[kBlockedKeywordsMax];
  int n = getTokens(keywords, "\n", rows, kBlockedKeywordsMax);
  // The count leads the list: keywords "a" and "b" on two lines give "2@a@b". With blocking off or
  // no keywords the value stays empty, without a "0".
  std::size_t used = static_cast<std::size_t>(std::snprintf(value, kValueBufferSize, "%d", n));
  // snprintf returns the length it wanted, so used can pass the buffer size after a cut. The test
  // then ends the loop before the subtraction below would wrap to a huge size.
  for (int i = 0; i < n && used < kValueBufferSize; ++i) {
    int w = std::snprintf(value + used, kValueBufferSize - used, "@%s", rows[i]);
    if (w > 0) used += static_cast<std::size_t>(w);
  }
  return 0;
}
