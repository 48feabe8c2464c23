#include "common/gwapi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/fdutil.h"
#include "common/kept_file.h"
#include "common/nat_backend.h"
#include "common/nft_nat.h"
#include "common/shared_mutex.h"
#include "common/sim_events.h"
#include "common/strutil.h"

// The simulated NAT backend: rules and flags live in "/sim/nat.state". With
// the sim setting nat=nftables the rules are real nftables rules instead
// (common/nft_nat.h), allowed only in a named network namespace made for the
// router, never the host's; the flags stay in the state file.

namespace {

struct Rule {
  long id;
  std::string fields;  // "<ext> <ext2> <client> <int> <proto>"
};

struct NatState {
  std::vector<Rule> rules;
  std::vector<std::pair<std::string, std::string>> flags;
  long next_id = 1;

  std::string flag(const std::string& name, const char* fallback) const {
    for (const auto& [k, v] : flags)
      if (k == name) return v;
    return fallback;
  }
  void set_flag(const std::string& name, const std::string& value) {
    for (auto& [k, v] : flags)
      if (k == name) {
        v = value;
        return;
      }
    flags.emplace_back(name, value);
  }
};

constexpr std::size_t kDigits = 20;  // of a long, its sign included

char* put(char* at, std::string_view piece) {
  std::memcpy(at, piece.data(), piece.size());
  return at + piece.size();
}

// A rule change's event line, put together piece by piece: a printf of its
// many pieces cost more than the rest of the change. Cut where the event log
// cuts a line.
class EventLine {
 public:
  EventLine& operator<<(std::string_view piece) {
    std::size_t n = std::min(piece.size(), sizeof text_ - 1 - used_);
    std::memcpy(text_ + used_, piece.data(), n);
    used_ += n;
    return *this;
  }
  EventLine& operator<<(long v) {
    char digits[24];
    return *this << std::string_view(digits, static_cast<std::size_t>(put_decimal(digits, v) - digits));
  }
  void send() {
    text_[used_] = '\0';
    sim_event("%s", text_);
  }

 private:
  char text_[1024];
  std::size_t used_ = 0;
};

// What the state file held when this process last read or wrote it, and
// the file, kept open (KeptFile). The library's users keep each other out
// with the lock beside it (SharedMutex: no system call while nobody else
// holds it). An operation reads the file again only when its bytes are not
// the ones kept: another process changed it, or it was replaced, or a
// holder of the lock died in the middle of a change. A change writes the
// new text over the old from where the two first differ and cuts the file
// only when the text got shorter, so no page is freed and taken again at
// every change. The read that compares is what sees tests and tools that
// change the file in place, without the lock; a content watch would not
// spare it, as every change of ours sets it off too.
// Tests and tools read the whole text, so a shorter one is cut, not padded.
class StateFile {
 public:
  // Locks the state and brings state() up to the file's contents; false
  // when the lock or the file can't be had. Whether the file was replaced
  // is asked once a request (KeptFile::open): every writer changes it in
  // place, which the read of holds_text() sees.
  [[gnu::noinline]] bool lock() {
    SharedMutex::Taken taken = lock_.lock();
    if (taken == SharedMutex::Taken::kNo) return false;
    fd_ = file_.open();
    if (fd_ < 0) {
      lock_.unlock();
      return false;
    }
    if (taken == SharedMutex::Taken::kFromDeadHolder || file_.reopened() || !known_ || !holds_text()) load();
    return true;
  }
  [[gnu::noinline]] void unlock() { lock_.unlock(); }
  NatState& state() { return state_; }

  // The text is written into a buffer sized for it once (its capacity stays
  // from change to change), not appended piece by piece.
  [[gnu::noinline]] void save() {
    std::string& text = line_;
    std::size_t most = sizeof "next " + kDigits;
    for (const auto& r : state_.rules) most += sizeof "\nrule " + kDigits + r.fields.size();
    for (const auto& [k, v] : state_.flags) most += sizeof "\nflag " + k.size() + v.size();
    text.resize(most);
    char* at = put(text.data(), "next ");
    at = put_decimal(at, state_.next_id);
    for (const auto& r : state_.rules) {
      at = put_decimal(put(at, "\nrule "), r.id);
      at = put(put(at, " "), r.fields);
    }
    for (const auto& [k, v] : state_.flags) at = put(put(put(put(at, "\nflag "), k), " "), v);
    at = put(at, "\n");
    text.resize(static_cast<std::size_t>(at - text.data()));
    // After a failed write the kept text no longer says what the file holds.
    known_ = write_over(text);
    text_.swap(text);
  }

 private:
  // True when the file holds exactly text_: one read of one byte more (a
  // regular file reads short only at its end).
  bool holds_text() {
    line_.resize(text_.size() + 1);
    return file_holds_exactly(fd_, text_.data(), text_.size(), line_.data());
  }

  // The file holds text_: only what follows the start the two texts share
  // is written (a deletion of the last rule only cuts the file).
  bool write_over(const std::string& text) {
    std::size_t shared = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.end(), text_.begin(), text_.end()).first - text.begin());
    std::size_t rest = text.size() - shared;
    return (rest == 0 || pwrite_full(fd_, text.data() + shared, rest, static_cast<off_t>(shared)) ==
                             static_cast<ssize_t>(rest)) &&
           (text.size() >= text_.size() || ftruncate(fd_, static_cast<off_t>(text.size())) == 0);
  }

  void load() {
    text_.clear();
    char buf[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread_full(fd_, buf, sizeof buf, at)) > 0; at += n) {
      text_.append(buf, static_cast<std::size_t>(n));
      if (static_cast<std::size_t>(n) < sizeof buf) break;
    }
    state_.rules.clear();
    state_.flags.clear();
    state_.next_id = 1;
    for (std::size_t pos = 0, end; pos < text_.size(); pos = end + 1) {
      end = std::min(text_.find('\n', pos), text_.size());
      line_.assign(text_, pos, end - pos);
      parse_line(line_);
    }
    if (state_.next_id < 1) state_.next_id = 1;
    known_ = true;
  }

  void parse_line(const std::string& line) {
    if (line.starts_with("next ")) {
      state_.next_id = std::atol(line.c_str() + 5);
    } else if (line.starts_with("rule ")) {
      char* rest = nullptr;
      long id = std::strtol(line.c_str() + 5, &rest, 10);
      if (rest && *rest == ' ') state_.rules.push_back({id, rest + 1});
    } else if (line.starts_with("flag ")) {
      std::size_t sp = line.find(' ', 5);
      if (sp != std::string::npos) state_.flags.emplace_back(line.substr(5, sp - 5), line.substr(sp + 1));
    }
  }

  SharedMutex lock_{kSimNatLock};
  KeptFile file_{kSimNatState, O_RDWR, 0644};
  int fd_ = -1;
  NatState state_;
  std::string text_;
  bool known_ = false;
  std::string line_;
};

// Never destroyed, like the daemons' other tables: nothing to run at exit.
StateFile& state_file() {
  static StateFile& kept = *new StateFile;
  return kept;
}

// The state file, locked for one operation; the lock ends with the object.
class LockedState {
 public:
  LockedState() : ok_(state_file().lock()) {}
  ~LockedState() {
    if (ok_) state_file().unlock();
  }
  LockedState(const LockedState&) = delete;
  LockedState& operator=(const LockedState&) = delete;
  bool ok() const { return ok_; }
  NatState& state() { return state_file().state(); }
  void save() { state_file().save(); }

 private:
  bool ok_;
};

int set_flag(const char* call, const char* name, const std::string& value) {
  sim_event("call %s %s", call, value.c_str());
  LockedState locked;
  if (!locked.ok()) return -1;
  locked.state().set_flag(name, value);
  locked.save();
  return 0;
}

bool nftables_chosen() {
  char mode[32];
  return sim_setting("nat", mode, sizeof mode) && std::strcmp(mode, "nftables") == 0;
}

// True when this thread's network namespace was made for the router: it is
// one of the named namespaces ("ip netns add", under /run/netns) and not
// the one of process 1, the machine's own, when that can be read.
bool in_router_network_namespace() {
  struct stat self {};
  if (stat("/proc/thread-self/ns/net", &self) != 0) return false;
  struct stat init {};
  if (stat("/proc/1/ns/net", &init) == 0 && same_file(self, init)) return false;
  DIR* named = opendir("/run/netns");
  if (named == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(named)) {
    struct stat ns {};
    std::string path = std::string("/run/netns/") + entry->d_name;
    if (entry->d_name[0] != '.' && stat(path.c_str(), &ns) == 0 && same_file(self, ns)) found = true;
  }
  closedir(named);
  return found;
}

// nat=nftables outside such a namespace: refused, said once per process.
bool nftables_allowed(const char* call) {
  if (in_router_network_namespace()) return true;
  static bool said = false;
  if (!said)
    std::fprintf(stderr, "sim: nat=nftables refused: not in a network namespace made for the router (ip netns); "
                         "the host's rules stay untouched\n");
  said = true;
  sim_event("denied %s: nat=nftables outside a router network namespace", call);
  return false;
}

int nft_add(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
            const char* proto) {
  if (!nftables_allowed("gwApi_natRuleAddForUpnp")) return -1;
  int id = nft_nat::add_rule(external_port, external_port2, client, internal_port, proto);
  sim_event("call gwApi_natRuleAddForUpnp %s %s %s %s %s -> %d (nftables)", external_port, external_port2, client,
            internal_port, proto, id);
  return id;
}

int nft_remove(long id) {
  if (!nftables_allowed("gwApi_natRuleDel")) return 0;
  int removed = nft_nat::remove_rule(id);
  sim_event("call gwApi_natRuleDel %ld -> %d (nftables)", id, removed);
  return removed;
}

int nft_remove_all() {
  if (!nftables_allowed("gwApi_natRuleFlushForUpnp")) return -1;
  int removed = nft_nat::remove_all_rules();
  sim_event("call gwApi_natRuleFlushForUpnp -> %d (nftables)", removed);
  return removed;
}

}  // namespace

namespace nat_backend {

int add_rule(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
             const char* proto) {
  if (nftables_chosen()) return nft_add(external_port, external_port2, client, internal_port, proto);
  LockedState locked;
  if (!locked.ok()) return -1;
  NatState& st = locked.state();
  long id = st.next_id++;
  // The daemons use 5354 for "no rule installed": never hand it out.
  if (id == 5354) id = st.next_id++;
  // One allocation for the rule's text, not one per piece.
  std::string fields;
  const char* pieces[] = {external_port, " ", external_port2, " ", client, " ", internal_port, " ", proto};
  std::size_t size = 0;
  for (const char* piece : pieces) size += std::strlen(piece);
  fields.reserve(size);
  for (const char* piece : pieces) fields.append(piece);
  st.rules.push_back({id, std::move(fields)});
  locked.save();
  (EventLine() << "call gwApi_natRuleAddForUpnp " << external_port << " " << external_port2 << " " << client << " "
               << internal_port << " " << proto << " -> " << id)
      .send();
  return static_cast<int>(id);
}

int remove_rule(long id) {
  if (nftables_chosen()) return nft_remove(id);
  LockedState locked;
  if (!locked.ok()) return 0;
  auto& rules = locked.state().rules;
  for (auto it = rules.begin(); it != rules.end(); ++it) {
    if (it->id != id) continue;
    rules.erase(it);
    locked.save();
    (EventLine() << "call gwApi_natRuleDel " << id << " -> 1").send();
    return 1;
  }
  (EventLine() << "call gwApi_natRuleDel " << id << " -> 0").send();
  return 0;
}

int remove_all_rules() {
  if (nftables_chosen()) return nft_remove_all();
  LockedState locked;
  if (!locked.ok()) return -1;
  auto& rules = locked.state().rules;
  int removed = static_cast<int>(rules.size());
  if (removed > 0) {
    rules.clear();
    locked.save();
  }
  sim_event("call gwApi_natRuleFlushForUpnp -> %d", removed);
  return removed;
}

}  // namespace nat_backend

int gwApi_natUnhook(const char* interface_name) {
  (void)interface_name;
  return set_flag("gwApi_natUnhook", "wan_hook", "");
}
int gwApi_natLanHook(const char* interface_name) { return set_flag("gwApi_natLanHook", "lan_hook", interface_name ? interface_name : ""); }
int gwApi_natHook(const char* interface_name) { return set_flag("gwApi_natHook", "wan_hook", interface_name ? interface_name : ""); }
int gwApi_natEnable() { return set_flag("gwApi_natEnable", "nat_enabled", "1"); }
int gwApi_natDisable() { return set_flag("gwApi_natDisable", "nat_enabled", "0"); }

int gwApi_NatIsEnabled(int* enabled) {
  if (enabled == nullptr) return 0;
  long setting = sim_setting_long("nat_enabled", -1);
  if (setting >= 0) {
    *enabled = setting != 0;
    return 1;
  }
  LockedState locked;
  if (!locked.ok()) return 0;
  *enabled = locked.state().flag("nat_enabled", "1") != "0";
  return 1;
}

int gwApi_setDeviceListenPort(int service, int port, int enabled) {
  return set_flag("gwApi_setDeviceListenPort", "listen_port", std::to_string(service) + " " + std::to_string(port) + " " + std::to_string(enabled));
}
int gwApi_blankstate_set(int blank) { return set_flag("gwApi_blankstate_set", "blank_state", std::to_string(blank)); }
int gwApi_feature_set(int enabled) { return set_flag("gwApi_feature_set", "feature", std::to_string(enabled)); }
