/*
 * Keeps port mappings, WAN interfaces and masquerading in one nftables table; the kernel holds the
 * only record, and the process remembers no mapping. Each public call opens its own Nft context,
 * and the first one loads libnftables. add_rule, remove_all_rules, wan_hook, set_masquerade and
 * masquerading make the table when it is missing, while remove_rule, count_rules and listing take
 * its absence as nothing there. Related commands go out as one batch, so they take effect together
 * or not at all. Mappings are found again by parsing the text listing for the tag and the rule
 * handle.
 */
#include "nft_nat.h"

#include <dlfcn.h>
#include <nftables/libnftables.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "nvram.h"

namespace nft_nat {
namespace {

constexpr std::string_view kTable = "ip router_nat";
// A prefix with its quote left open: mapping_rules appends the number and the closing quote, and
// tagged_rules reads the number that follows it.
constexpr std::string_view kTag = "comment \"upnp-id ";
constexpr long kNoRule = 5354;  // the daemons' "no rule installed"
constexpr int kAddAttempts = 5;
constexpr const char* kLibrary = "libnftables.so.1";

// libnftables is loaded by the first rule command, not with the program: a
// simulated router seldom uses this backend, and the library with what it
// links (libnftnl, libmnl, libjansson, libgmp, libxtables) would otherwise
// sit in the private memory of every process of the platform layer. The
// header still checks the type of every call.
struct NftCalls {
  decltype(&nft_ctx_new) ctx_new = nullptr;
  decltype(&nft_ctx_free) ctx_free = nullptr;
  decltype(&nft_ctx_buffer_output) buffer_output = nullptr;
  decltype(&nft_ctx_buffer_error) buffer_error = nullptr;
  decltype(&nft_ctx_output_set_flags) output_set_flags = nullptr;
  decltype(&nft_run_cmd_from_buffer) run_cmd_from_buffer = nullptr;
  decltype(&nft_ctx_get_output_buffer) get_output_buffer = nullptr;
  decltype(&nft_ctx_get_error_buffer) get_error_buffer = nullptr;
  std::string error;  // why the library could not be loaded
};

// Fn is deduced from the NftCalls field, so the cast gives the symbol the signature the header
// declares.
template <typename Fn>
bool bind(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  return fn != nullptr;
}

NftCalls load_library() {
  NftCalls calls;
  // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, and not in the middle
  // of a later call.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  bool ok = library != nullptr && bind(library, "nft_ctx_new", calls.ctx_new) &&
            bind(library, "nft_ctx_free", calls.ctx_free) &&
            bind(library, "nft_ctx_buffer_output", calls.buffer_output) &&
            bind(library, "nft_ctx_buffer_error", calls.buffer_error) &&
            bind(library, "nft_ctx_output_set_flags", calls.output_set_flags) &&
            bind(library, "nft_run_cmd_from_buffer", calls.run_cmd_from_buffer) &&
            bind(library, "nft_ctx_get_output_buffer", calls.get_output_buffer) &&
            bind(library, "nft_ctx_get_error_buffer", calls.get_error_buffer);
  if (!ok) {
    // Describes the dlopen or dlsym that stopped the chain above; read before another dl call can
    // replace it.
    const char* why = dlerror();
    // Drops the pointers bound before the failure, so that testing ctx_new alone tells whether the
    // whole library is usable.
    calls = NftCalls{};
    calls.error = why != nullptr ? why : kLibrary;
  }
  return calls;  // the library stays loaded for the rest of the process
}

const NftCalls& nft_calls() {
  // Initialised once, even with several threads; a failed load is remembered too and not tried
  // again.
  static const NftCalls calls = load_library();
  return calls;
}

// One libnftables context; output (with rule handles) and errors are kept
// in buffers instead of going to the terminal.
class Nft {
 public:
  Nft() : lib_(nft_calls()), ctx_(lib_.ctx_new ? lib_.ctx_new(NFT_CTX_DEFAULT) : nullptr) {
    if (ctx_ == nullptr) return;
    lib_.buffer_output(ctx_);
    lib_.buffer_error(ctx_);
    // tagged_rules skips a rule line without "# handle ", so without this flag no mapping could be
    // found or deleted.
    lib_.output_set_flags(ctx_, NFT_CTX_OUTPUT_HANDLE);
  }
  ~Nft() {
    if (ctx_ != nullptr) lib_.ctx_free(ctx_);
  }
  Nft(const Nft&) = delete;
  Nft& operator=(const Nft&) = delete;

  // Runs the commands as one transaction; the output is kept for output().
  bool run(const std::string& commands) {
    if (ctx_ == nullptr) {
      error_ = lib_.ctx_new ? "no nftables context" : lib_.error;
      return false;
    }
    bool ok = lib_.run_cmd_from_buffer(ctx_, commands.c_str()) == 0;
    // The library owns both buffers and reuses them for the next command, so their text is copied
    // into the members below.
    const char* out = lib_.get_output_buffer(ctx_);
    const char* err = lib_.get_error_buffer(ctx_);
    output_ = out ? out : "";
    error_ = err ? err : "";
    return ok;
  }
  const std::string& output() const { return output_; }

  // One line on standard error: the call and the first line of the error.
  int fail(const char* call) const {
    // A one-line error has no newline: find then gives npos and substr keeps the whole text.
    std::string first = error_.substr(0, error_.find('\n'));
    std::fprintf(stderr, "nft_nat: %s failed: %s\n", call, first.empty() ? "unknown error" : first.c_str());
    return -1;
  }

 private:
  // Must stay declared before ctx_, whose initialiser calls through it.
  const NftCalls& lib_;
  nft_ctx* ctx_;
  std::string output_;
  std::string error_;
};

// in_table("flush chain", "forward") gives "flush chain ip router_nat forward" and a newline; the
// newline lets commands be joined into one batch.
std::string in_table(std::string_view command, std::string_view rest) {
  return std::string(command) + " " + std::string(kTable) + " " + std::string(rest) + "\n";
}

// The name is placed between quotes in nft command text, so a quote, space or newline in it must
// not get through. Fifteen characters is the kernel's limit, 16 bytes with the NUL.
bool valid_interface_name(const char* name) {
  std::size_t n = name ? std::strlen(name) : 0;
  if (n == 0 || n > 15) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

std::string default_wan_interface() {
  // An unset key reads as "", which fails the length check and so selects "eth0".
  const char* configured = zeloNvramConfig_get("wan_ifname");
  return valid_interface_name(configured) ? configured : "eth0";
}

// Sets and chains come before the rules that refer to them, since a rule can't name a set or jump
// to a chain that does not exist yet.
std::string table_definition() {
  std::string s = "add table " + std::string(kTable) + "\n";
  s += in_table("add set", "wan_ifs { type ifname; }");
  s += in_table("add set", "last_id { type mark; }");
  s += in_table("add chain", "upnp_dnat");
  s += in_table("add chain", "upnp_accept");
  s += in_table("add chain", "prerouting { type nat hook prerouting priority dstnat; policy accept; }");
  s += in_table("add chain", "forward { type filter hook forward priority filter; policy accept; }");
  s += in_table("add chain", "postrouting { type nat hook postrouting priority srcnat; policy accept; }");
  // The base chains hold only these fixed rules: filling them anew keeps a
  // second creation from doubling them.
  s += in_table("flush chain", "prerouting");
  s += in_table("flush chain", "forward");
  s += in_table("flush chain", "postrouting");
  s += in_table("add rule", "prerouting iifname @wan_ifs jump upnp_dnat");
  s += in_table("add rule", "forward ct state established,related accept");
  s += in_table("add rule", "forward iifname @wan_ifs jump upnp_accept");
  // Must come last in the chain: replies and mapped traffic have been accepted by the rules above
  // before this drops the rest from the WAN.
  s += in_table("add rule", "forward iifname @wan_ifs drop");
  s += in_table("add rule", "postrouting oifname @wan_ifs masquerade");
  s += in_table("add element", "wan_ifs { \"" + default_wan_interface() + "\" }");
  return s;
}

// Makes the table unless it exists; true when it is there.
bool ensure_table(Nft& nft, const char* call) {
  if (nft.run("list table " + std::string(kTable))) return true;
  if (nft.run(table_definition())) return true;
  nft.fail(call);
  return false;
}

// One tagged line of the listing. A mapping's two rules share id, which comes from our comment,
// while handle is the kernel's own number for the single rule and is what a delete needs.
struct TaggedRule {
  std::string chain;
  long id;
  long handle;
  std::string text;
};

// The rules of the table that carry our tag, from a listing with handles.
std::vector<TaggedRule> tagged_rules(Nft& nft) {
  std::vector<TaggedRule> rules;
  // A missing table or a failed listing reads as no rules.
  if (!nft.run("list table " + std::string(kTable))) return rules;
  const std::string& out = nft.output();
  std::string chain;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    // A view into the context's output, valid until its next run; what is kept is copied into
    // strings.
    std::string_view line(out.data() + start, end - start);
    start = end + 1;
    std::size_t word = line.find_first_not_of("\t ");
    if (word == std::string_view::npos) continue;
    if (line.substr(word).starts_with("chain ")) {
      // The line "chain upnp_dnat {" gives "upnp_dnat", and the rule lines after it belong to that
      // chain until the next such line.
      std::string_view name = line.substr(word + 6);
      chain = std::string(name.substr(0, name.find(' ')));
      continue;
    }
    std::size_t tag = line.find(kTag);
    // Searched from the end because nftables prints the handle last on the line.
    std::size_t handle = line.rfind("# handle ");
    if (tag == std::string_view::npos || handle == std::string_view::npos) continue;
    // strtol needs a terminated string, hence the copy, and stops at the closing quote: upnp-id
    // 12" gives 12.
    long id = std::strtol(std::string(line.substr(tag + kTag.size())).c_str(), nullptr, 10);
    long h = std::strtol(std::string(line.substr(handle + 9)).c_str(), nullptr, 10);
    rules.push_back({chain, id, h, std::string(line.substr(word))});
  }
  return rules;
}

std::string delete_command(const TaggedRule& rule) {
  return in_table("delete rule", rule.chain + " handle " + std::to_string(rule.handle));
}

// The last identifier handed out, 0 when none yet, -1 when unreadable.
long last_id(Nft& nft) {
  if (!nft.run("list set " + std::string(kTable) + " last_id")) return -1;
  std::size_t at = nft.output().find("elements = {");
  if (at == std::string::npos) return 0;
  // 12 is the length of "elements = {". Base 0 accepts the hexadecimal form in which nftables
  // prints marks: 0x0000000a gives 10.
  return std::strtol(nft.output().c_str() + at + 12, nullptr, 0);
}

// 7 is followed by 8, but 5353 by 5355.
long next_id(long last) {
  long id = last + 1;
  return id == kNoRule ? id + 1 : id;
}

std::string port_match(const char* proto, const char* external_port, const char* external_port2) {
  std::string ports = external_port;
  // Ports 8000 and 8010 give "tcp dport 8000-8010"; equal ports give a single number, the form
  // count_rules looks for.
  if (std::strcmp(external_port, external_port2) != 0) ports += std::string("-") + external_port2;
  return std::string(proto) + " dport " + ports;
}

std::string mapping_rules(long id, const char* external_port, const char* external_port2, const char* client,
                          const char* internal_port, const char* proto) {
  std::string tag = std::string(kTag) + std::to_string(id) + "\"";
  std::string s = in_table("add rule", "upnp_dnat iifname @wan_ifs " + port_match(proto, external_port, external_port2) +
                                           " dnat to " + client + ":" + internal_port + " " + tag);
  // The forward hook sees a packet after prerouting has rewritten it, so this matches the client
  // and internal port, not the external one. "ct status dnat" keeps the accept to connections that
  // were translated.
  s += in_table("add rule", std::string("upnp_accept iifname @wan_ifs ip daddr ") + client + " " + proto +
                                " dport " + internal_port + " ct status dnat accept " + tag);
  return s;
}

}  // namespace

int add_rule(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
             const char* proto) {
  // Compared as numbers, since as text "9" would sort after "80".
  if (std::atol(external_port2) < std::atol(external_port)) return -1;
  Nft nft;
  if (!ensure_table(nft, "add_rule")) return -1;
  // The identifier moves on in the same transaction as the rules go in; a
  // writer that raced us makes the delete of the old value fail, and we try
  // again with the new one.
  for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
    // Read anew on each attempt, so that a retry starts from the value another writer left.
    long last = last_id(nft);
    if (last < 0 || next_id(last) > INT_MAX) return nft.fail("add_rule");
    long id = next_id(last);
    std::string batch;
    // With last 7 the batch deletes element 7, adds 8 and then adds the two rules tagged 8. With
    // last 0 there is no element to delete.
    if (last > 0) batch += in_table("delete element", "last_id { " + std::to_string(last) + " }");
    batch += in_table("add element", "last_id { " + std::to_string(id) + " }");
    batch += mapping_rules(id, external_port, external_port2, client, internal_port, proto);
    if (nft.run(batch)) return static_cast<int>(id);
  }
  return nft.fail("add_rule");
}

int remove_rule(long id) {
  Nft nft;
  std::string batch;
  bool dnat_found = false;
  for (const TaggedRule& rule : tagged_rules(nft)) {
    if (rule.id != id) continue;
    batch += delete_command(rule);
    // The DNAT rule stands for the mapping: if just an accept rule has this id, nothing is deleted
    // and the answer is 0.
    dnat_found = dnat_found || rule.chain == "upnp_dnat";
  }
  if (!dnat_found) return 0;
  if (nft.run(batch)) return 1;
  nft.fail("remove_rule");
  return 0;
}

int remove_all_rules() {
  Nft nft;
  if (!ensure_table(nft, "remove_all_rules")) return -1;
  std::string batch;
  int mappings = 0;
  for (const TaggedRule& rule : tagged_rules(nft)) {
    batch += delete_command(rule);
    // Counts DNAT rules alone, because each mapping also has an accept rule and would otherwise
    // count twice.
    if (rule.chain == "upnp_dnat") ++mappings;
  }
  // With no tagged rule there is nothing to send, and the result is 0.
  if (batch.empty() || nft.run(batch)) return mappings;
  return nft.fail("remove_all_rules");
}

int count_rules(int external_port, const char* proto) {
  Nft nft;
  // The final space keeps port 80 from matching "dport 8080"; it also means that a range such as
  // 80-90 is not counted for port 80.
  std::string match = std::string(proto) + " dport " + std::to_string(external_port) + " ";
  int n = 0;
  for (const TaggedRule& rule : tagged_rules(nft))
    if (rule.chain == "upnp_dnat" && rule.text.find(match) != std::string::npos) ++n;
  return n;
}

int wan_hook(const char* interface_name) {
  // nullptr passes this check because it asks for the set to be emptied.
  if (interface_name != nullptr && !valid_interface_name(interface_name)) return -1;
  Nft nft;
  if (!ensure_table(nft, "wan_hook")) return -1;
  // Emptying the set leaves the rules in place; those that test @wan_ifs match no packet until an
  // interface is added again.
  std::string command = interface_name == nullptr
                            ? in_table("flush set", "wan_ifs")
                            : in_table("add element", std::string("wan_ifs { \"") + interface_name + "\" }");
  return nft.run(command) ? 0 : nft.fail("wan_hook");
}

int set_masquerade(bool on) {
  Nft nft;
  if (!ensure_table(nft, "set_masquerade")) return -1;
  // Flushing first means that switching on twice leaves one masquerade rule. Both commands run in
  // one transaction, so traffic never meets the chain between them.
  std::string batch = in_table("flush chain", "postrouting");
  if (on) batch += in_table("add rule", "postrouting oifname @wan_ifs masquerade");
  return nft.run(batch) ? 0 : nft.fail("set_masquerade");
}

int masquerading() {
  Nft nft;
  // A table made here comes with its masquerade rule, so the first call on a fresh system answers
  // 1.
  if (!ensure_table(nft, "masquerading")) return -1;
  if (!nft.run("list chain " + std::string(kTable) + " postrouting")) return nft.fail("masquerading");
  // The chain and table names don't contain this word, so finding it means that the rule is there.
  return nft.output().find("masquerade") != std::string::npos ? 1 : 0;
}

std::string listing() {
  // Skips ensure_table, so that looking at the table does not create it.
  Nft nft;
  return nft.run("list table " + std::string(kTable)) ? nft.output() : "";
}

}  // namespace nft_nat
