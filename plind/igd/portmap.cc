/*
 * Keeps the port-mapping table in step with three other places: the NAT rules set through gwApi,
 * the entry count in NVRAM and the table file. The IGD actions and the management operations both
 * read soapRequestList, collect a Mapping from it, look for an entry with find_entry and then add,
 * replace or remove. A change goes to the NAT rule first, then to the table and count, and last to
 * the file through portmap_save. The query actions only read the table and the count.
 */
#include "portmap.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "common/fdutil.h"
#include "common/gwapi.h"
#include "common/kept_file.h"
#include "common/netaddr.h"
#include "common/nvram.h"
#include "common/strutil.h"
#include "common/wan_ctl.h"
#include "frame/log.h"
#include "soap_frame.h"

// Entries 0 to count-1 are in use, with no gaps. The count itself lives in NVRAM under
// kPortmapCountKey, so code that changes the number of entries has to update both.
PortmapEntry portmapTable[kPortmapEntries];
int soapRequestNum = 0;

namespace {

constexpr int kMaxArguments = 10;
constexpr int kMaxListed = 10;
// An argument that ends the action at once with success and no change.
constexpr int kEndWithSuccess = -1;

// atoi as the daemons use it, but saturating instead of overflowing.
int to_int(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  // One sign is accepted and reading stops at the first character that isn't a digit: "80abc"
  // gives 80, while "abc" and an empty text give 0. Callers therefore treat 0 as no usable number.
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Digits are added only while v is at most INT_MAX, so v never passes 21474836479 and can't
  // overflow a long long. For "99999999999" it stops at 9999999999 after ten digits and is then
  // cut to INT_MAX.
  long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
    if (v <= INT_MAX) v = v * 10 + (*text - '0');
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Read from NVRAM at each use. An unset count reads as 0, and callers check the range before they
// index the table with it.
int portmap_count() { return to_int(zeloNvramConfig_get(kPortmapCountKey)); }

void set_portmap_count(int n) {
  // Room for the longest int, "-2147483648", which has 11 characters, and the NUL.
  char text[12];
  *put_decimal(text, n) = '\0';
  zeloNvramConfig_set(kPortmapCountKey, text);
}

// The match is exact, so "tcp" is refused. 0 stands for no protocol, here and in Mapping.
int protocol_of(const char* text) {
  if (std::strcmp(text, "TCP") == 0) return kProtoTCP;
  if (std::strcmp(text, "UDP") == 0) return kProtoUDP;
  return 0;
}

// Shifting makes the result independent of the processor's byte order: 8080, which is 0x1F90, is
// stored as 90 1F 00 00.
void put_le32(unsigned char* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Makes a stored text safe inside an XML element: markup characters become
// entities, an "&" that already starts one is kept, so escaped requests
// round-trip unchanged.
void xml_escape(const char* src, char* out, std::size_t size) {
  static constexpr const char* kKept[] = {"&amp;", "&apos;", "&gt;", "&lt;", "&quot;", "&#"};
  std::size_t used = 0;
  out[0] = '\0';
  for (const char* p = src; *p != '\0'; ++p) {
    const char* piece = nullptr;
    char single[2] = {*p, '\0'};
    if (*p == '"') piece = "&quot;";
    else if (*p == '<') piece = "&lt;";
    else if (*p == '>') piece = "&gt;";
    else if (*p == '&') {
      piece = "&amp;";
      // For "&lt;" only the "&" is emitted as it stands, and the following "lt;" passes through as
      // ordinary characters. A bare "&", as in "a&b", becomes "&amp;".
      for (const char* k : kKept)
        if (std::strncmp(p, k, std::strlen(k)) == 0) piece = single;
    } else {
      piece = single;
    }
    std::size_t n = std::strlen(piece);
    // Stops before a piece that doesn't fit whole, so an entity is never cut in half. The copy
    // below takes the NUL along, which leaves out terminated after every piece.
    if (used + n + 1 > size) break;
    std::memcpy(out + used, piece, n + 1);
    used += n;
  }
}

// What the arguments of one request asked for. In the ports, the protocol and internal_client, 0
// means not given, which incomplete relies on. remote_host is a flag, set to 1 when an empty
// NewRemoteHost was sent, and internal_client is in network byte order.
struct Mapping {
  int remote_host = 0;
  int external_port = 0;
  int protocol = 0;
  int internal_port = 0;
  std::uint32_t internal_client = 0;
  int enabled = 0;
  int lease = 0;
  char description[kPortmapDescriptionSize] = {};
};

bool parse_address(const char* text, std::uint32_t* out) {
  in_addr a{};
  if (inet_pton(AF_INET, text, &a) != 1) return false;
  *out = a.s_addr;
  return true;
}

void take_description(const char* text, Mapping& m) {
  copy_text(m.description, 64, text);
}

// One argument of the IGD AddPortMapping: 0 to go on, kEndWithSuccess, or a code.
int walk_igd_add(const SoapArgument& arg, Mapping& m) {
  const char* name = arg.name;
  const char* v = arg.value;
  if (std::strcmp(name, "NewRemoteHost") == 0) {
    // Only the wildcard, an empty remote host, is supported. A named host gives 726.
    if (*v != '\0') return 726;
    m.remote_host = 1;
  } else if (std::strcmp(name, "NewExternalPort") == 0) {
    if (*v == '\0') return kEndWithSuccess;
    m.external_port = to_int(v);
    // Text that isn't a number also ends up here, because to_int gives 0 for it.
    if (m.external_port == 0) return 716;
    if (m.external_port < 0) return 402;
  } else if (std::strcmp(name, "NewProtocol") == 0) {
    if (*v == '\0') return kEndWithSuccess;
    m.protocol = protocol_of(v);
    if (m.protocol == 0) return 402;
  } else if (std::strcmp(name, "NewInternalPort") == 0) {
    if (*v == '\0') return kEndWithSuccess;
    m.internal_port = to_int(v);
    if (m.internal_port == 0) return 715;
    if (m.internal_port < 0) return 402;
  } else if (std::strcmp(name, "NewInternalClient") == 0) {
    if (*v == '\0') return 715;
    // The client must lie in the LAN and be a valid address, and it can't be the router's own LAN
    // address.
    if (!isLanSubnet(v) || !isValidIpAddr(v) || zeloNvramConfig_match("lan_ipaddr", v)) return 402;
    if (!parse_address(v, &m.internal_client)) return 402;
  } else if (std::strcmp(name, "NewEnabled") == 0) {
    if (*v == '\0') return kEndWithSuccess;
    if (std::strcmp(v, "0") != 0 && std::strcmp(v, "1") != 0) return 402;
    m.enabled = *v - '0';
  } else if (std::strcmp(name, "NewPortMappingDescription") == 0) {
    take_description(v, m);
  } else if (std::strcmp(name, "NewLeaseDuration") == 0) {
    if (*v == '\0') return kEndWithSuccess;
    int lease = to_int(v);
    // Only permanent mappings exist, so a lease of 0 is the one accepted value. m.lease keeps its
    // initial 0.
    if (lease > 0) return 725;
    if (lease < 0) return 402;
  }
  return 0;
}

// One argument of the management AddPortMapping.
int walk_sa_add(const SoapArgument& arg, Mapping& m) {
  const char* name = arg.name;
  const char* v = arg.value;
  if (std::strcmp(name, "NewExternalPort") == 0) {
    if (*v == '\0') return 501;
    m.external_port = to_int(v);
    if (m.external_port == 0) return 716;
    if (m.external_port < 0) return 402;
  } else if (std::strcmp(name, "NewProtocol") == 0) {
    if (*v == '\0') return 501;
    m.protocol = protocol_of(v);
    if (m.protocol == 0) return 402;
  } else if (std::strcmp(name, "NewInternalPort") == 0) {
    if (*v == '\0') return 501;
    m.internal_port = to_int(v);
    if (m.internal_port == 0) return 715;
    if (m.internal_port < 0) return 402;
  } else if (std::strcmp(name, "NewInternalClient") == 0) {
    if (*v == '\0') return 715;
    if (!isLanSubnet(v)) return 402;
    // An address that fails the check leaves the client unset: no mapping.
    if (isValidIpAddr(v)) parse_address(v, &m.internal_client);
  } else if (std::strcmp(name, "NewPortMappingDescription") == 0) {
    take_description(v, m);
  }
  return 0;
}

// The walkers refuse an explicit zero port or unknown protocol, so a zero here mostly means that
// the argument never came.
bool incomplete(const Mapping& m) {
  return m.protocol == 0 || m.external_port == 0 || m.internal_client == 0 || m.internal_port == 0;
}

// A new mapping at entry n: rule first, then the entry and the count.
int add_new_entry(const Mapping& m, int n) {
  int id = add_port_mapping(m.protocol, m.remote_host, m.external_port, m.internal_client, m.internal_port);
  // Nothing has been stored yet, so a refused rule leaves table, count and file as they were. The
  // caller must already have checked that n is a free index within the table.
  if (id < 0) return 718;
  PortmapEntry& e = portmapTable[n];
  std::memset(&e, 0, sizeof e);
  std::memcpy(e.description, m.description, sizeof e.description);
  e.enabled = m.enabled;
  e.lease = 0;
  e.remote_host = m.remote_host;
  e.external_port = m.external_port;
  e.internal_client = m.internal_client;
  e.internal_port = m.internal_port;
  e.protocol = m.protocol;
  e.rule_id = id;
  set_portmap_count(n + 1);
  portmap_save();
  return 0;
}

// Replaces the rule of entry i for a changed mapping. 0, 714 or 718.
int replace_entry(int i, int n, const Mapping& m) {
  PortmapEntry& e = portmapTable[i];
  if (del_port_mapping(e.rule_id) != 0) return 714;
  e.lease = 0;
  e.enabled = m.enabled;
  e.internal_port = m.internal_port;
  std::memcpy(e.description, m.description, sizeof e.description);
  int id = add_port_mapping(e.protocol, e.remote_host, e.external_port, e.internal_client, e.internal_port);
  if (id < 0) {
    // The old rule is already gone, so keeping the entry would list a mapping that no rule backs.
    // It is removed and the shorter table saved.
    portmap_entry_remove(i, n);
    portmap_save();
    return 718;
  }
  e.rule_id = id;
  portmap_save();
  return 0;
}

// First entry of 0..n-1 for external port and protocol; remote_host < 0
// matches any flag.
int find_entry(int n, int external_port, int protocol, int remote_host) {
  // The second bound keeps the search inside the table even if the count in NVRAM is too large.
  for (int i = 0; i < n && i < kPortmapEntries; ++i) {
    const PortmapEntry& e = portmapTable[i];
    if (e.external_port == external_port && e.protocol == protocol &&
        (remote_host < 0 || e.remote_host == remote_host))
      return i;
  }
  return -1;
}

void append_client_line(std::uint32_t client) {
  // An unset client gives an empty element instead of an all-zero address.
  if (client == 0) {
    soap_body_append("<NewInternalClient></NewInternalClient>\r\n");
    return;
  }
  char addr[INET_ADDRSTRLEN];
  format_ipv4(client, addr);
  soap_body_append("<NewInternalClient>%s</NewInternalClient>\r\n", addr);
}

void append_description_line(const char* description) {
  // The longest replacement, "&quot;", has six characters, so even a description made up of quotes
  // fits without being cut.
  char escaped[kPortmapDescriptionSize * 6];
  xml_escape(description, escaped, sizeof escaped);
  soap_body_append("<NewPortMappingDescription>%s</NewPortMappingDescription>\r\n", escaped);
}

// Empties the management item list however the operation ends.
struct ItemListReset {
  ~ItemListReset() { soapRequestNum = 0; }
};

}  // namespace

// The entry's own bytes are the file's on a little-endian processor.
static_assert(offsetof(PortmapEntry, enabled) == 68 && sizeof(PortmapEntry) == 68 + 8 * 4, "no padding");

void portmap_serialize(PortmapImage& out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data(), portmapTable, sizeof portmapTable);
    // The image is the table followed by one closing zero byte, which the copy above doesn't
    // cover.
    out.back() = 0;
    return;
  }
  out.fill(0);
  for (int i = 0; i < kPortmapEntries; ++i) {
    const PortmapEntry& e = portmapTable[i];
    unsigned char* rec = out.data() + static_cast<std::size_t>(i) * kPortmapEntrySize;
    std::memcpy(rec, e.description, kPortmapDescriptionSize);
    put_le32(rec + 68, static_cast<std::uint32_t>(e.enabled));
    put_le32(rec + 72, static_cast<std::uint32_t>(e.lease));
    put_le32(rec + 76, static_cast<std::uint32_t>(e.remote_host));
    put_le32(rec + 80, static_cast<std::uint32_t>(e.external_port));
    // Network byte order: the address bytes as written in dotted form.
    std::memcpy(rec + 84, &e.internal_client, 4);
    put_le32(rec + 88, static_cast<std::uint32_t>(e.internal_port));
    put_le32(rec + 92, static_cast<std::uint32_t>(e.protocol));
    put_le32(rec + 96, static_cast<std::uint32_t>(e.rule_id));
  }
}

namespace {

// What this process last wrote to the table file: while the file still
// holds exactly that, a change rewrites only the records that differ, in
// place.
struct WrittenTable {
  PortmapImage image{};
  bool known = false;
};

// The bytes the file holds for the table now: the table itself on a
// little-endian processor (no copy per change), else a serialized image.
const unsigned char* table_bytes() {
  if constexpr (std::endian::native == std::endian::little) {
    return reinterpret_cast<const unsigned char*>(portmapTable);
  } else {
    static PortmapImage image;
    portmap_serialize(image);
    return image.data();
  }
}

bool same_record(const unsigned char* a, const unsigned char* b, std::size_t at, std::size_t len) {
  return std::memcmp(a + at, b + at, len) == 0;
}

// The whole records [first, last) where the tables differ, in bytes; first
// == last when they are equal. A change mostly touches one record (an
// addition) or a run of them: after the first changed record, one compare
// of all that follows usually settles the end. The closing zero byte never
// changes.
void changed_range(const unsigned char* was, const unsigned char* now, std::size_t* first, std::size_t* last) {
  constexpr std::size_t kRecord = kPortmapEntrySize;
  constexpr std::size_t kTable = kPortmapEntries * kRecord;
  std::size_t lo = 0;
  while (lo < kTable && same_record(was, now, lo, kRecord)) lo += kRecord;
  std::size_t hi = kTable;
  // The lo < kTable test guards the subtraction, which would wrap around for equal tables. When
  // the last record is the changed one the length is 0, which counts as equal, and hi lands on the
  // table's end.
  if (lo < kTable && same_record(was, now, lo + kRecord, kTable - lo - kRecord)) hi = lo + kRecord;
  while (hi > lo && same_record(was, now, hi - kRecord, kRecord)) hi -= kRecord;
  *first = lo;
  *last = hi;
}

// Rewrites in place the records that differ from what was last written.
bool write_changed(int fd, PortmapImage& written) {
  const unsigned char* now = table_bytes();
  std::size_t first = 0, last = 0;
  changed_range(written.data(), now, &first, &last);
  // The kept image is updated before the write has succeeded. That is sound only because
  // portmap_save clears known when the write fails.
  std::memcpy(written.data() + first, now + first, last - first);
  return pwrite_full(fd, now + first, last - first, static_cast<off_t>(first)) == static_cast<ssize_t>(last - first);
}

bool file_holds(int fd, const PortmapImage& image) {
  unsigned char now[kPortmapFileSize + 1];
  return file_holds_exactly(fd, image.data(), image.size(), now);
}

// A file this process did not leave as it is gets the whole table again.
bool write_whole(int fd, PortmapImage& written) {
  portmap_serialize(written);
  // Cutting the file to nothing first ensures that no tail of a longer earlier content stays
  // behind the new table.
  return ftruncate(fd, 0) == 0 &&
         pwrite_full(fd, written.data(), written.size(), 0) == static_cast<ssize_t>(written.size());
}

}  // namespace

// Returns no result: a failed save is only logged, and the request that caused it still succeeds
// with its NAT rule and table entry in place.
void portmap_save() {
  static WrittenTable written;
  // Kept open while the path names it (KeptFile, asked once a request): a
  // change then costs one read that compares the file with what we last
  // wrote, and the write. Another program's change, whatever it did to the
  // file's times, gets the whole table written again.
  static KeptFile kept(kPortmapFile, O_RDWR, 0666);
  int fd = kept.open();
  if (fd < 0) {
    // With known cleared, the next save that can open the file writes the whole table instead of
    // trusting the kept image.
    written.known = false;
    dbg_print(3, "%s\n", kPortmapFile);
    return;
  }
  // The cheap tests come first, so the file is read back only when an update in place is still
  // possible.
  bool in_place = !kept.reopened() && written.known && file_holds(fd, written.image);
  bool ok = in_place ? write_changed(fd, written.image) : write_whole(fd, written.image);
  // After a failed write the kept image no longer says what the file holds.
  written.known = ok;
  if (ok) return;
  dbg_print(3, "Write portmapTable data faile!!\n");
  kept.close();
}

// Sets the NAT rule alone and leaves table, count and file to the caller. Returns the rule's id,
// which the entry must keep for del_port_mapping, or a negative value on failure.
int add_port_mapping(int protocol, int remote_host, int external_port, std::uint32_t internal_client,
                     int internal_port) {
  (void)remote_host;  // the NAT rule has no remote host
  dbg_print(3, "%s(%d)\n", "add_port_mapping", __LINE__);
  const char* proto = protocol == kProtoTCP ? "tcp" : protocol == kProtoUDP ? "udp" : nullptr;
  if (proto == nullptr) {
    dbg_print(3, "%s: Invalid protocol %d\n", "add_port_mapping", protocol);
    return -1;
  }
  char ext[12], client[INET_ADDRSTRLEN], internal[12];
  *put_decimal(ext, external_port) = '\0';
  *put_decimal(internal, internal_port) = '\0';
  format_ipv4(internal_client, client);
  char ruleadd[] = "ruleadd";
  // Exactly fits "tcp" or "udp" with the NUL. These texts are local arrays because argv takes
  // writable char pointers, which a string literal can't provide.
  char proto_text[4];
  std::memcpy(proto_text, proto, sizeof proto_text);
  char* argv[] = {ruleadd, ext, ext, client, internal, proto_text, nullptr};
  // The 6 counts the arguments without the closing null pointer. TCP port 8080 to port 80 is
  // passed as ruleadd 8080 8080, the client's address, 80 and tcp.
  int id = gwApi_natRuleAddForUpnp(6, argv);
  dbg_print(3, "%s: Add rule ID %d\n", "add_port_mapping", id);
  return id;
}

int del_port_mapping(int rule_id) {
  // An entry that has no rule counts as deleted without a call, so its table entry can still be
  // removed.
  if (rule_id == kNoRuleId) return 0;
  char ruledel[] = "ruledel";
  char id[12];
  *put_decimal(id, rule_id) = '\0';
  char* argv[] = {ruledel, id, nullptr};
  // gwApi_natRuleDel reports success as 1, which is turned into the 0 the callers test for.
  return gwApi_natRuleDel(2, argv) == 1 ? 0 : -1;
}

// Changes only the table and the count, so the caller deletes the NAT rule before and calls
// portmap_save after. With n 4 and i 1, entries 2 and 3 move to 1 and 2, entry 3 is zeroed and the
// count becomes 3. An index outside the used entries changes nothing.
void portmap_entry_remove(int i, int n) {
  if (n > kPortmapEntries) n = kPortmapEntries;
  if (i < 0 || i >= n) return;
  for (int k = i; k + 1 < n; ++k) portmapTable[k] = portmapTable[k + 1];
  std::memset(&portmapTable[n - 1], 0, sizeof portmapTable[n - 1]);
  set_portmap_count(n - 1);
}

int soap_WAN_AddPortMapping(int argc) {
  dbg_print(3, "%s()\n", "soap_WAN_AddPortMapping");
  if (argc > kMaxArguments) return 714;
  Mapping m;
  for (int i = 0; i < argc; ++i) {
    int r = walk_igd_add(soapRequestList[i], m);
    // Returns at once, so the arguments after the empty one aren't looked at and no response body
    // is written.
    if (r == kEndWithSuccess) return 0;
    if (r != 0) return r;
  }
  int n = portmap_count();
  // A count below zero is not a table this daemon wrote: refuse it like a
  // full one rather than write before the table.
  if (n > kPortmapEntries - 1 || n < 0) return 402;
  // A request that lacks a port, protocol or client ends as a success without a body and without
  // any change.
  if (incomplete(m)) return 0;
  int i = find_entry(n, m.external_port, m.protocol, m.remote_host);
  if (i < 0) {
    int r = add_new_entry(m, n);
    if (r == 0) soap_body_empty(CPRequest);
    return r;
  }
  const PortmapEntry& e = portmapTable[i];
  // The external port is already forwarded to another client, and a request can't take it over;
  // that is a conflict, 718.
  if (e.internal_client != m.internal_client) return 718;
  // Repeating a mapping touches neither the NAT rules nor the file. The description isn't part of
  // the comparison, so the stored one stays.
  if (e.enabled == m.enabled && e.internal_port == m.internal_port && e.lease == 0) {
    dbg_print(3, "Add identical port mapping rule!\n");
    soap_body_empty(CPRequest);
    return 0;
  }
  int r = replace_entry(i, n, m);
  if (r == 0) soap_body_empty(CPRequest);
  return r;
}

int soap_WAN_DeletePortMapping(int argc) {
  dbg_print(3, "%s()\n", "soap_WAN_DeletePortMapping");
  if (argc > kMaxArguments) return 402;
  if (argc == 0) return 714;
  bool have_host = false, have_port = false, have_proto = false;
  int remote_host = 0, external_port = 0, protocol = 0;
  for (int i = 0; i < argc; ++i) {
    const char* name = soapRequestList[i].name;
    const char* v = soapRequestList[i].value;
    if (std::strcmp(name, "NewRemoteHost") == 0) {
      if (*v != '\0') return 726;
      remote_host = 1;
      have_host = true;
    } else if (std::strcmp(name, "NewExternalPort") == 0) {
      if (*v == '\0') return 0;
      external_port = to_int(v);
      if (external_port < 0) return 714;
      have_port = true;
    } else if (std::strcmp(name, "NewProtocol") == 0) {
      if (*v == '\0') return 0;
      protocol = protocol_of(v);
      if (protocol == 0) return 402;
      have_proto = true;
    }
  }
  // The remote host must be present even though it can only be empty, because its flag is part of
  // the search below.
  if (!have_host || !have_port || !have_proto) return 714;
  int n = portmap_count();
  if (n <= 0 || n > kPortmapEntries) return 714;
  int i = find_entry(n, external_port, protocol, remote_host);
  // The rule goes first: if the NAT side refuses, the entry stays and a later request can try
  // again with its rule id.
  if (i < 0 || del_port_mapping(portmapTable[i].rule_id) != 0) return 714;
  portmap_entry_remove(i, n);
  portmap_save();
  soap_body_empty(CPRequest);
  return 0;
}

int soap_WAN_GetSpecificPortMappingEntry(int argc) {
  dbg_print(3, "%s()\n", "soap_WAN_GetSpecificPortMappingEntry");
  if (argc > kMaxArguments) return 402;
  if (argc == 0) return 714;
  bool have_host = false, have_port = false;
  int remote_host = 0, external_port = 0, protocol = 0;
  for (int i = 0; i < argc; ++i) {
    const char* name = soapRequestList[i].name;
    const char* v = soapRequestList[i].value;
    if (std::strcmp(name, "NewRemoteHost") == 0) {
      if (*v != '\0') return 726;
      remote_host = 1;
      have_host = true;
    } else if (std::strcmp(name, "NewExternalPort") == 0) {
      external_port = to_int(v);
      if (external_port < 0) return 402;
      have_port = true;
    } else if (std::strcmp(name, "NewProtocol") == 0) {
      protocol = protocol_of(v);
      if (protocol == 0) return 402;
    }
  }
  // The protocol isn't demanded here. Left out, it stays 0, a value the add paths never store, so
  // the search finds nothing and the answer is 714 as well.
  if (!have_host || !have_port) return 714;
  int n = portmap_count();
  if (n > kPortmapEntries) return 402;
  if (n <= 0) return 714;
  int i = find_entry(n, external_port, protocol, remote_host);
  if (i < 0) return 714;
  const PortmapEntry& e = portmapTable[i];
  soap_body_open(CPRequest);
  soap_body_append("<NewInternalPort>%d</NewInternalPort>\r\n", e.internal_port);
  append_client_line(e.internal_client);
  soap_body_append("<NewEnabled>%d</NewEnabled>\r\n", e.enabled);
  append_description_line(e.description);
  soap_body_append("<NewLeaseDuration>%lu</NewLeaseDuration>\r\n", static_cast<unsigned long>(e.lease));
  soap_body_close(CPRequest);
  return 0;
}

// Lets a client walk the table by counting the index up from 0 until 713 says there are no more
// entries. Removal closes gaps, so an index can mean another mapping after a deletion.
int soap_WAN_GetGenericPortMappingEntry(int argc) {
  dbg_print(3, "%s()\n", "soap_WAN_GetGenericPortMappingEntry");
  if (argc > kMaxArguments) return 402;
  bool have_index = false;
  int index = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(soapRequestList[i].name, "NewPortMappingIndex") != 0) continue;
    index = to_int(soapRequestList[i].value);
    if (index < 0) return 713;
    have_index = true;
  }
  int n = portmap_count();
  if (n > kPortmapEntries) return 402;
  if (n <= 0) return 713;
  dbg_print(3, "fNewPortMappingIndex = %d\nnewPortMappingIndex = %d\nportmap_entry = %d\n", have_index ? 1 : 0, index,
            n);
  // With a count of 3 the valid indexes are 0 to 2. This check is what keeps the table access
  // below within the used entries.
  if (!have_index || index >= n) return 713;
  const PortmapEntry& e = portmapTable[index];
  soap_body_open(CPRequest);
  // The entry holds only a flag for the remote host, so there is no address to print.
  soap_body_append("<NewRemoteHost></NewRemoteHost>\r\n");
  soap_body_append("<NewExternalPort>%d</NewExternalPort>\r\n", e.external_port);
  soap_body_append(e.protocol == kProtoTCP ? "<NewProtocol>TCP</NewProtocol>\r\n" : "<NewProtocol>UDP</NewProtocol>\r\n");
  soap_body_append("<NewInternalPort>%d</NewInternalPort>\r\n", e.internal_port);
  append_client_line(e.internal_client);
  soap_body_append("<NewEnabled>%d</NewEnabled>\r\n", e.enabled);
  append_description_line(e.description);
  soap_body_append("<NewLeaseDuration>%lu</NewLeaseDuration>\r\n", static_cast<unsigned long>(e.lease));
  soap_body_close(CPRequest);
  return 0;
}

// Builds the argument list for a management operation in the same soapRequestList the walkers
// read. A full list gives -1 and stays unchanged. Names and values longer than their fields are
// bounded by the sizes passed to copy_text.
int soap_request_append(const char* name, const char* value) {
  if (soapRequestNum < 0 || soapRequestNum >= kSoapMaxArgs) return -1;
  SoapArgument& item = soapRequestList[soapRequestNum];
  copy_text(item.name, sizeof item.name, name);
  copy_text(item.value, sizeof item.value, value);
  item.in_use = 1;
  ++soapRequestNum;
  return 0;
}

int sa_addPortMapping(int count) {
  // Declared before the first check so that its destructor empties the list on each return, errors
  // included. Otherwise the next operation would append after these items.
  ItemListReset reset;
  dbg_print(3, "%s()\n", "sa_addPortMapping");
  if (count > kMaxArguments) return 714;
  Mapping m;
  // walk_sa_add has no argument for this flag, so mappings made here start out enabled.
  m.enabled = 1;
  for (int i = 0; i < count; ++i) {
    int r = walk_sa_add(soapRequestList[i], m);
    if (r != 0) return r;
  }
  int n = portmap_count();
  if (n > kPortmapEntries - 1 || n < 0) return 402;
  if (incomplete(m)) return 0;
  // The -1 finds an entry whatever its remote host flag is, so a mapping made through the IGD
  // service is found as well.
  int i = find_entry(n, m.external_port, m.protocol, -1);
  if (i < 0) return add_new_entry(m, n);
  if (portmapTable[i].internal_client != m.internal_client) return 718;
  int r = replace_entry(i, n, m);
  // A new mapping returns 0 above, while a replaced one returns 501 with the rule, the entry and
  // the file already updated.
  return r == 0 ? 501 : r;
}

int sa_delPortMapping(int count) {
  ItemListReset reset;
  dbg_print(3, "%s()\n", "sa_delPortMapping");
  if (count > kMaxArguments) return 402;
  if (count <= 0) return 714;
  bool have_port = false, have_proto = false;
  int external_port = 0, protocol = 0;
  for (int i = 0; i < count; ++i) {
    const char* name = soapRequestList[i].name;
    const char* v = soapRequestList[i].value;
    if (std::strcmp(name, "NewExternalPort") == 0) {
      if (*v == '\0') return 501;
      external_port = to_int(v);
      if (external_port < 0) return 714;
      have_port = true;
    } else if (std::strcmp(name, "NewProtocol") == 0) {
      if (*v == '\0') return 501;
      protocol = protocol_of(v);
      if (protocol == 0) return 402;
      have_proto = true;
    }
  }
  // Unlike the IGD deletion no remote host is needed. External port and protocol identify the
  // entry, and the first match is removed.
  if (!have_port || !have_proto) return 714;
  int n = portmap_count();
  if (n <= 0 || n > kPortmapEntries) return 714;
  int i = find_entry(n, external_port, protocol, -1);
  if (i < 0 || del_port_mapping(portmapTable[i].rule_id) != 0) return 714;
  portmap_entry_remove(i, n);
  portmap_save();
  return 0;
}

int port_mapping_num(int, HandlerArgs&, char* value) {
  dbg_print(3, "%s()\n", "sa_getPortMappingNum");
  // A missing or negative count is reported as "0"; otherwise the stored text is passed on as it
  // is.
  if (portmap_count() <= 0) copy_text(value, kValueBufferSize, "0");
  else copy_text(value, kValueBufferSize, zeloNvramConfig_get(kPortmapCountKey));
  return 0;
}

int port_mapping_info(int, HandlerArgs&, char* value) {
  dbg_print(3, "%s()\n", "sa_getPortMappingInfo");
  value[0] = '\0';
  int n = portmap_count();
  if (n <= 0) return 0;
  // At most the first ten mappings are listed, even when the table holds more.
  if (n > kMaxListed) n = kMaxListed;
  std::size_t used = 0;
  for (int i = 0; i < n; ++i) {
    const PortmapEntry& e = portmapTable[i];
    char client[INET_ADDRSTRLEN];
    format_ipv4(e.internal_client, client);
    // Entries are joined by "@" and their fields by ";", with the internal port ahead of the
    // external one. A TCP mapping from 8080 to 80 described as "web" starts with "TCP;80;8080;"
    // and ends with the client's address and ";web".
    int w = std::snprintf(value + used, kValueBufferSize - used, "%s%s;%d;%d;%s;%s", i ? "@" : "",
                          e.protocol == kProtoTCP ? "TCP" : "UDP", e.internal_port, e.external_port, client,
                          e.description);
    if (w < 0) break;
    used += static_cast<std::size_t>(w);
  }
  return 0;
}
