/*
 * Runs single requests against the daemon's handlers inside this process, with a temporary router
 * tree behind them, and records what they did. The constructor installs the hooks, seeds the store
 * and keeps an image of it; reset puts that image and the daemon's globals back and has to come
 * before a request that must not depend on the last. The two request builders make a whole HTTP
 * message and pass it to run, which takes the store and the event log around the call. The
 * functions at the end reduce replies, logs and stores to what sweep.cc judges.
 */
#include "sweep_router.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/admission.h"
#include "api/api_hooks.h"
#include "api/auth_failures.h"
#include "api/engine_state.h"
#include "api/sessions.h"
#include "common/nvram.h"
#include "common/simproc.h"
#include "features/static_route.h"
#include "frame/routing.h"
#include "igd/igd.h"
#include "igd/portmap.h"
#include "setters/set_engine.h"
#include "sweep_catalogue.h"
#include "wiring/wiring.h"

namespace fs = std::filesystem;

namespace sweep {
namespace {

// The hook is a plain function without a router to refer to, so the count belongs to the process
// and runs on across SweepRouter objects.
int g_reboots = 0;

// The post-reply step as plind runs it, except that a reboot it is asked
// for is counted instead of ending this process.
void post_reply_without_reboot(int sock) {
  // A request that sets both flags counts once. They must be cleared before the real step below,
  // which would otherwise act on them.
  if (rebootRequiredByClient || applyFlags.factoryResetPending) ++g_reboots;
  rebootRequiredByClient = 0;
  applyFlags.factoryResetPending = 0;
  sa_postReplyActions(sock);
}

void install_daemon_tables() {
  // The static initializer runs once per process, however many routers are made. The hooks are
  // read back after assemble, so that replacing one leaves the others as wired.
  static const bool done = [] {
    wiring::assemble();
    ApiHooks hooks = sa_apiHooks();
    hooks.post_reply_actions = post_reply_without_reboot;
    sa_setApiHooks(hooks);
    return true;
  }();
  (void)done;
}

// The sim's applets and the harmless host tools, as the router's bin holds
// them. Build programs and scripts are left out: a request that starts one
// shows up as a refused run.
void link_sim_programs(const TempRouter& router) {
  std::ifstream list(source_dir() + "/sim/programs.txt");
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    std::string name, kind, target;
    words >> name >> kind >> target;
    if (name.empty() || name[0] == '#') continue;
    if (kind == "applet") router.link_program(name, build_dir() + "/sim/simtool");
    else if (kind == "host" && name != "sleep") router.link_program(name, target);
  }
}

std::string netdev() {
  std::string text =
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
      "carrier compressed\n";
  for (const char* n : {"lo", "eth0", "br0"})
    text += std::string("  ") + n + ":       0       0    0    0    0     0          0         0 0 0 0 0 0 0 0 0\n";
  return text;
}

void set_keys() {
  for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"lan_ipaddr", "192.168.1.1"},
           {"lan_netmask", "255.255.255.0"},
           {"http_username", "admin"},
           {"http_passwd_digest", "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7"},
           {"ParentalControl", "0"},
           {"wan_proto", "dhcp"},
           {"wan_ipaddr", "0.0.0.0"},
           {"upnp_turn_on", "1"},
           {"upnp_portmap_entry", "0"},
           {"supported_languages", "English German French"},
           {"blank_state", "0"}})
    zeloNvramConfig_set(k, v);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Overwrites the file in place: processes that map it keep a valid mapping.
void overwrite(const std::string& path, const std::string& bytes) {
  // r+b does not truncate: if a mapped file shrinks, touching a page past its new end raises
  // SIGBUS. A file that does not exist is not created.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void end_sim_daemons(const TempRouter& router) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(router.path("/sim/procs"), ec)) {
    // Entries that are not numbers give 0 and are passed over; kill with 0 would signal this
    // process's own group.
    int pid = std::atoi(entry.path().filename().c_str());
    if (pid > 0 && sim_owns_process(pid, nullptr)) kill(pid, SIGKILL);
  }
  // Reaps what has ended by now without waiting, so a daemon killed just above may be left for a
  // later call.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

std::string take_all(int fd) {
  std::string out;
  char buf[65536];
  // Takes what is already queued. The other end is still open at this point, so a blocking recv
  // would hang once the queue is empty.
  for (ssize_t n; (n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

// The program name a command starts with, without its directory: "/usr/sbin/iptables -F" gives
// iptables, and blank text gives an empty string.
std::string first_word(std::string_view text) {
  std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  std::size_t end = text.find_first_of(" \t", start);
  std::string word(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  std::size_t slash = word.rfind('/');
  return slash == std::string::npos ? word : word.substr(slash + 1);
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

SweepRouter::SweepRouter() {
  install_daemon_tables();
  // Orphaned sim daemons come back to this process to be reaped.
  prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
  fs::copy_file(source_dir() + "/common/nvram_defaults.txt", router_.path("/etc/nvram.default"));
  nvram::load_defaults();
  set_keys();
  link_sim_programs(router_);
  router_.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
  router_.write_file("/sim/arp.tbl", "192.168.1.1 00:11:22:33:44:55\n192.168.1.10 aa:bb:cc:00:00:10\n");
  router_.write_file("/proc/net/dev", netdev());
  // Read after set_keys, so that reset goes back to the seeded store and not to the bare defaults.
  store_image_ = read_all(router_.path(nvram::kRunningPath));
}

// The body runs before router_ is destroyed, which matters because the processes are found through
// the tree's /sim/procs.
SweepRouter::~SweepRouter() { end_sim_daemons(router_); }

// A new daemon global that handlers change must be added here, or one request's outcome would
// depend on the one before. Of the tree's files, this function itself rewrites the store alone.
void SweepRouter::reset() {
  // Comes first, because a daemon left running could still change files or add to the log during
  // the next request.
  end_sim_daemons(router_);
  // Done on both sides of the overwrite, so that no state from the old contents is carried past
  // it.
  nvram::reset_process_state();
  overwrite(router_.path(nvram::kRunningPath), store_image_);
  nvram::reset_process_state();
  applyFlags = {};
  rebootRequiredByClient = 0;
  httpApiPending = 0;
  staticWanRequested = 0;
  staticRouteCount = 0;
  sa_configSessionId[0] = '\0';
  sa_authResetTable();
  sa_sessionResetTable();
  std::memset(portmapTable, 0, sizeof portmapTable);
}

int SweepRouter::reboots() const { return g_reboots; }

std::string SweepRouter::events_since(std::size_t offset) const {
  std::string all = router_.events();
  return offset < all.size() ? all.substr(offset) : "";
}

// Calls the handler on one end of a socket pair and reads the reply from the other once it has
// returned. Nothing drains the pair during the call, so the reply has to fit the socket's buffer.
// Both ends are close-on-exec, so programs the handler starts do not keep them.
template <typename Send>
Outcome SweepRouter::run(Send send) {
  Outcome out;
  out.before = store_now();
  std::size_t offset = router_.events().size();
  int sv[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return out;
  out.result = send(sv[0]);
  out.reply = take_all(sv[1]);
  close(sv[0]);
  close(sv[1]);
  out.events = events_since(offset);
  out.after = store_now();
  return out;
}

// args_xml goes into the body as it stands, so any escaping has to be done by the caller.
Outcome SweepRouter::management(int service, const std::string& action, const std::string& args_xml) {
  std::string urn = "urn:VELTRIX-ROUTER:service:" + std::string(sa_serviceName(service)) + ":1";
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
                     "<SOAP-ENV:Body>\r\n<M1:" + action + " xmlns:M1=\"" + urn + "\">\r\n" + args_xml + "</M1:" +
                     action + ">\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  std::string request = "POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPAction: " + urn + "#" +
                        action + "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
  return run([&](int sock) {
    return sa_method_check(request.data(), sock, inet_addr("192.168.1.1"), static_cast<int>(request.size()));
  });
}

// service must be 0 to 4, as it indexes both the names and the receivers. Paths count from 1:
// index 2 posts WANIPConnection to /Public_UPNP_C3.
Outcome SweepRouter::igd(int service, const std::string& action, const std::string& args_xml) {
  static const char* const kNames[5] = {"Layer3Forwarding", "WANCommonInterfaceConfig", "WANIPConnection",
                                        "WANEthernetLinkConfig", "WANPPPConnection"};
  std::string urn = std::string("urn:schemas-upnp-org:service:") + kNames[service] + ":1";
  std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
      action + " xmlns:u=\"" + urn + "\">\r\n" + args_xml + "</u:" + action + "></s:Body></s:Envelope>\r\n";
  std::string request = "POST /Public_UPNP_C" + std::to_string(service + 1) +
                        " HTTP/1.1\r\nHOST: 192.168.1.1:5000\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\n"
                        "SOAPACTION: \"" + urn + "#" + action + "\"\r\nCONTENT-LENGTH: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
  PostReceivers receivers;
  igd_fill_receivers(receivers);
  return run([&](int sock) {
    return receivers.igd[service](request.data(), sock, inet_addr("192.168.1.10"), static_cast<int>(request.size()));
  });
}

Store store_now() {
  Store s;
  nvram::for_each([](std::string_view k, std::string_view v, void* ctx) {
    static_cast<Store*>(ctx)->emplace(std::string(k), std::string(v));
  }, &s);
  return s;
}

// The first pass finds changed values and removed keys, the second added keys. From {x=1, y=2} to
// {x=1, y=3, z=4} the result is y and z.
std::set<std::string> changed_keys(const Store& a, const Store& b) {
  std::set<std::string> out;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end() || it->second != v) out.insert(k);
  }
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.insert(k);
  return out;
}

// Reduces log lines to a set of names by which requests can be compared. A refused run gets the
// prefix denied:, so it differs from a permitted run of the same program.
std::set<std::string> programs_in(const std::string& events) {
  std::set<std::string> out;
  std::istringstream in(events);
  for (std::string line; std::getline(in, line);) {
    if (starts_with(line, "exec ")) out.insert(first_word(line.substr(5)));
    else if (starts_with(line, "daemon ")) out.insert(first_word(line.substr(7)));
    else if (starts_with(line, "denied ")) out.insert("denied:" + first_word(line.substr(7)));
    else if (starts_with(line, "system ")) {
      // Every command word of the shell line.
      std::string cmd = line.substr(7);
      // For "iptables -F; /bin/rm x && echo 1" the rounds record iptables, rm and echo; the two
      // characters of && are skipped together.
      for (std::size_t at = 0; at != std::string::npos;) {
        std::size_t sep = cmd.find_first_of(";|&", at);
        std::string word = first_word(cmd.substr(at, sep == std::string::npos ? std::string::npos : sep - at));
        // Keeps out redirections and assignments. In "prog 2>&1" the split at & leaves the word 1,
        // which the digit test drops.
        if (!word.empty() && word.find_first_of("<>=") == std::string::npos && !std::isdigit(word[0]))
          out.insert(word);
        at = sep == std::string::npos ? sep : cmd.find_first_not_of(";|&", sep);
      }
    }
  }
  return out;
}

std::vector<std::string> injected_lines(const std::string& events, const std::string& sent) {
  std::vector<std::string> out;
  std::istringstream in(events);
  for (std::string line; std::getline(in, line);) {
    bool shell = starts_with(line, "system ") || starts_with(line, "denied ");
    // The sent text is searched for beside the markers because a cut can shorten a marker. Under
    // two characters it is not: a lone ";" would match ordinary shell lines, and an empty text
    // would match any line.
    bool carries = line.find(kProbe) != std::string::npos || line.find(kEscape) != std::string::npos ||
                   (sent.size() >= 2 && line.find(sent) != std::string::npos);
    // An exec or daemon line that merely carries the text in its arguments is not reported; it
    // counts when the probe is the program started.
    bool started = (starts_with(line, "exec ") || starts_with(line, "daemon ")) &&
                   first_word(line.substr(line.find(' ') + 1)) == kProbe;
    if ((shell && carries) || started) out.push_back(line);
  }
  return out;
}

// Looks at the top level of these directories, not below it. root must not end in a slash, or
// parent_path would give root itself. A directory that cannot be opened adds nothing.
std::vector<std::string> escaped_files(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path parent = fs::path(root).parent_path();
  for (const fs::path& dir : {fs::path("/tmp"), fs::current_path(ec), parent, fs::path("/")}) {
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      std::string name = entry.path().filename().string();
      if (name.find(kEscape) != std::string::npos || name.find(kProbe) != std::string::npos)
        out.push_back(entry.path().string());
    }
  }
  return out;
}

// A missing or unclosed tag gives an empty string, which is not among the documented codes.
std::string response_code(const std::string& reply) {
  auto at = reply.find("<ResponseCode>");
  if (at == std::string::npos) return "";
  at += 14;
  auto end = reply.find("</ResponseCode>", at);
  return end == std::string::npos ? "" : reply.substr(at, end - at);
}

// Gives 0 for a 200 reply and -1 for one that is neither 200 nor a 500 with an error code. atoi
// stops at the closing tag, so "402</errorCode>" reads as 402.
int igd_fault_code(const std::string& reply) {
  if (starts_with(reply, "HTTP/1.1 200 OK\r\n")) return 0;
  if (!starts_with(reply, "HTTP/1.1 500 Internal Server Error\r\n")) return -1;
  std::size_t at = reply.find("<errorCode>");
  return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + 11);
}

}  // namespace sweep
