/*
 * Builds a throwaway router directory in which the language updater can run against simulated
 * programs, and observes what happens there. The constructor lays out nvram defaults, program
 * links and sim settings; tests then change settings and nvram values before starting anything.
 * Results come back through files under /sim, so the readers poll for up to ten seconds, because
 * the processes that write them run on their own. The destructor ends the web server first and
 * then any process still registered in this router.
 */
#include "lexfetch_router.h"

#include <openssl/evp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nvram.h"
#include "simproc.h"
#include "tcp_client.h"

namespace fs = std::filesystem;

LexfetchRouter::LexfetchRouter() {
  fs::copy_file(source_dir() + "/common/nvram_defaults.txt", r_.path("/etc/nvram.default"));
  nvram::reset_process_state();
  std::string simtool = build_dir() + "/sim/simtool";
  // One binary serves all three names, while wget and ftpc below are links to scripts.
  for (const char* applet : {"ping", "killall", "httpd"}) r_.link_program(applet, simtool);
  for (const char* script : {"wget", "ftpc"}) r_.link_program(script, source_dir() + "/sim/bin/" + script);
  r_.link_program("lexfetch", build_dir() + "/lexfetch/lexfetch");
  r_.write_file("/dev/console", "");
  // The updater's own results: the web server records hand-overs but does
  // not settle them.
  r_.write_file("/sim/settings", "wan_link=1\ntime_scale=100\nhttpd_settles_language=0\n");
  hosts("127.0.0.1 localhost\n");
}

LexfetchRouter::~LexfetchRouter() {
  // Zero means the server was never started. The test also matters for kill, which would take 0 as
  // the caller's whole process group.
  if (httpd_ > 0) {
    kill(httpd_, SIGTERM);
    waitpid(httpd_, nullptr, 0);
  }
  stop_leftovers();
}

bool LexfetchRouter::exists(const std::string& p) const {
  // lstat looks at the entry itself, so a link whose target is gone still counts as existing.
  struct stat st {};
  return ::lstat(path(p).c_str(), &st) == 0;
}

void LexfetchRouter::setting(const std::string& name, const std::string& value) const {
  std::ofstream(path("/sim/settings"), std::ios::app) << name << "=" << value << "\n";
}

void LexfetchRouter::set(const char* key, const std::string& value) const {
  zeloNvramConfig_set(key, value.c_str());
  zeloNvramConfig_save();
}

std::string LexfetchRouter::get(const char* key) const { return zeloNvramConfig_get(key); }

void LexfetchRouter::wan_ready() const {
  set("wan_proto", "dhcp");
  set("wan_ipaddr", "198.51.100.7");
  set("wan_dns", "198.51.100.1");
  set("internet_check_host", "127.0.0.1");
  setting("nat_enabled", "1");
}

void LexfetchRouter::record_program(const std::string& name) const {
  // Shell built-ins only: the router's programs see no host PATH.
  std::string script = path("/sim/" + name + ".recorder");
  // "$@" in quotes keeps an argument with blanks on one line. The end mark is written last, and a
  // later run overwrites the earlier record.
  std::ofstream(script) << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo '--end--'; } > "
                           "\"$ROUTER_ROOT/sim/args."
                        << name << "\"\n";
  ::chmod(script.c_str(), 0755);
  r_.link_program(name, script);
}

// Waits for the end mark so that a half-written record is not taken for a complete one. After ten
// seconds it returns what is there, possibly nothing.
std::vector<std::string> LexfetchRouter::recorded_args(const std::string& name) const {
  std::string text;
  for (long end = now_ms() + 10000; now_ms() < end; usleep(10000)) {
    text = read_file("/sim/args." + name);
    if (text.ends_with("--end--\n")) break;
  }
  std::vector<std::string> args;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line) && line != "--end--";) args.push_back(line);
  return args;
}

void LexfetchRouter::start_httpd() {
  httpd_ = fork();
  if (httpd_ == 0) {
    std::string program = path("/bin/httpd");
    execl(program.c_str(), "httpd", nullptr);
    _exit(127);
  }
  std::string reg = "/sim/procs/" + std::to_string(httpd_);
  // The registry file named after the pid must read "httpd" before the tests go on; otherwise a
  // signal could be sent before the server is registered.
  for (long end = now_ms() + 10000; now_ms() < end && read_file(reg) != "httpd";) usleep(10000);
}

namespace {
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}
}  // namespace

std::string LexfetchRouter::handovers() const {
  for (long end = now_ms() + 10000; now_ms() < end; usleep(10000)) {
    std::string ev = events();
    // Compares signals taken with signals sent. If killall reported none, both counts are 0 and
    // the wait ends at once.
    if (occurrences(ev, "httpd SIGUSR1 ") >= occurrences(ev, "killall 10 httpd -> 1")) break;
  }
  return read_file("/sim/httpd.handover");
}

void LexfetchRouter::stop_leftovers() const {
  std::error_code ec;
  // With the error code a missing directory gives an empty loop instead of an exception.
  for (const auto& e : fs::directory_iterator(path("/sim/procs"), ec)) {
    int pid = std::atoi(e.path().filename().c_str());
    // A registry file can outlive its process, so ownership is checked before a pid is signalled.
    if (pid != httpd_ && sim_owns_process(pid, nullptr)) kill(pid, SIGKILL);
  }
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// An empty md5 or size leaves out its line altogether, which is how tests build incomplete
// sections.
std::string lang_section(const std::string& language, const std::string& path, const std::string& md5,
                         const std::string& size) {
  std::string s = "[ZK480-NEWGUI-" + language + "-language-table]\nfile=" + path + "\n";
  if (!md5.empty()) s += "md5=" + md5 + "\n";
  if (!size.empty()) s += "size=" + size + "\n";
  return s;
}

std::string md5_hex(const std::string& data) {
  unsigned char d[16];
  unsigned len = 0;
  EVP_Digest(data.data(), data.size(), d, &len, EVP_md5(), nullptr);
  std::string hex;
  char b[3];
  for (unsigned i = 0; i < len; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    hex += b;
  }
  return hex;
}

// Affects only processes orphaned after the call, so it has to come before the updater is started.
void become_subreaper() { prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }
