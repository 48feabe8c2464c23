/*
 * Runs the Python update server as a child process for one test and tells the simulated router how
 * to reach it. The constructor gets a CA folder shared by the whole test process, forks the
 * server, polls its ready file for two ports and writes them into the router's settings; the
 * destructor stops and reaps the child. Test and server meet only in the router's /sim folder, so
 * publishing a file or reading the log is plain file access. Without a CA no child is started and
 * ready() stays false.
 */
#include "update_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

const char* const kPython = "/usr/bin/python3";

std::string server_script() { return source_dir() + "/sim/update_server.py"; }

// One test CA per test process, made with the openssl command line.
const std::string& ca_folder() {
  static std::string folder;
  static std::once_flag once;
  // A failed make-ca leaves the name empty, and call_once does not run again, so later servers in
  // this process stay not ready too.
  std::call_once(once, [] {
    char tmpl[] = "/tmp/router-test-ca-XXXXXX";
    folder = mkdtemp(tmpl);
    std::string cmd = std::string(kPython) + " " + server_script() + " make-ca " + folder;
    if (std::system(cmd.c_str()) != 0) folder.clear();
    std::atexit([] { fs::remove_all(folder); });
  });
  return folder;
}

}  // namespace

UpdateServer::UpdateServer(LexfetchRouter& r) : r_(r) {
  const std::string& ca = ca_folder();
  if (ca.empty()) return;
  fs::create_directories(r.path("/sim/www"));
  fs::create_directories(r.path("/opt/skyvent/certs"));
  fs::copy_file(ca + "/ca.crt", r.path("/opt/skyvent/certs/sim-ca.crt"), fs::copy_options::overwrite_existing);
  std::string ready_file = r.path("/sim/update-server.ready");
  pid_ = fork();
  if (pid_ == 0) {
    std::string www = r.path("/sim/www"), log = r.path("/sim/update-server.log");
    execl(kPython, kPython, server_script().c_str(), "serve", "--docroot", www.c_str(), "--certs", ca.c_str(),
          "--ready", ready_file.c_str(), "--log", log.c_str(), "--lifetime", "300", nullptr);
    // Reached only if execl fails. _exit skips the inherited atexit handler, which would delete
    // the parent's CA folder.
    _exit(127);
  }
  // Waits about 10 seconds at most (1000 times 10 ms). The usleep sits in the loop header, so
  // "continue" on an incomplete file also pauses before the next read.
  for (int i = 0; i < 1000 && !ready(); ++i, usleep(10000)) {
    std::string text = r.read_file("/sim/update-server.ready");
    std::size_t h = text.find("https="), f = text.find("ftp=");
    if (h == std::string::npos || f == std::string::npos) continue;
    https_port_ = std::atoi(text.c_str() + h + 6);
    ftp_port_ = std::atoi(text.c_str() + f + 4);
  }
  std::string https = "127.0.0.1:" + std::to_string(https_port_);
  r.set("ver_check_https_svr1", https);
  r.set("lang_check_https_svr", https);
  r.set("ver_check_ftp_svr1", "ftp.router.invalid");
  r.set("lang_check_ftp_svr", "127.0.0.1");
  r.set("cert_file", "sim-ca.crt");
  r.hosts("127.0.0.1 localhost ftp.router.invalid\n");
  r.setting("ftp_port", std::to_string(ftp_port_));
}

UpdateServer::~UpdateServer() {
  // pid_ is 0 without a CA and -1 after a failed fork; kill() would take these as a process group
  // or as every reachable process.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 300 && !ended; ++i) {
      // Non-zero means reaped or no such child, and either ends the wait; after about 3 seconds
      // SIGKILL follows.
      ended = waitpid(pid_, nullptr, WNOHANG) != 0;
      if (!ended) usleep(10000);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

void UpdateServer::publish(const std::string& path, const std::string& data) const {
  r_.write_file("/sim/www" + path, data);
}

void UpdateServer::misbehave(const std::string& path, const std::string& how) const {
  // The marker is an empty file beside the published one: "/lang/x.bin" with "hang" gives
  // "/lang/x.bin.hang".
  r_.write_file("/sim/www" + path + "." + how, "");
}

std::string UpdateServer::requests() const { return r_.read_file("/sim/update-server.log"); }
