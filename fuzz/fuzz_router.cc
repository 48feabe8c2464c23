/*
 * Lays out a temporary router root on disk, points the process at it through ROUTER_ROOT and
 * removes it at exit. File writes and log trimming build their paths from g_root, so make_router
 * has to run before them.
 */
#include "fuzz_router.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/nvram.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// Empty until make_router has run, which is also how a second call knows to do nothing.
std::string g_root;

void remove_router() {
  // The error_code form keeps a failed removal from throwing during exit.
  std::error_code ec;
  if (!g_root.empty()) fs::remove_all(g_root, ec);
}

}  // namespace

std::uint32_t client_addr() {
  in_addr a{};
  // The address stays in network byte order.
  inet_pton(AF_INET, kClientIp, &a);
  return a.s_addr;
}

const std::string& router_root() { return g_root; }

void write_router_file(std::string_view router_path, std::string_view bytes) {
  // Joined as strings because router paths start with a slash, and the path operator would let an
  // absolute path replace the root.
  fs::path path = g_root + std::string(router_path);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void make_router() {
  if (!g_root.empty()) return;
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char tmpl[] = "/tmp/router-fuzz-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::abort();
  g_root = tmpl;
  std::atexit(remove_router);
  for (const char* dir : {"/tmp", "/var/run", "/var/log", "/dev", "/etc", "/bin", "/proc", "/sim/procs"})
    fs::create_directories(g_root + dir);
  std::error_code ec;
  fs::copy_file(std::string(ROUTER_SOURCE_DIR) + "/common/nvram_defaults.txt", g_root + "/etc/nvram.default", ec);
  write_router_file("/sim/settings", "wan_link=1\ntime_scale=1000000\n");
  write_router_file("/sim/arp.tbl", std::string(kClientIp) + " " + kClientMac + "\n");
  write_router_file("/dev/console", "");
  setenv("ROUTER_ROOT", g_root.c_str(), 1);
  setenv("TZ", "UTC0", 1);
  nvram::reset_process_state();
#ifdef ROUTER_FUZZING
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
#endif
}

void trim_event_log() {
  static unsigned calls = 0;
  // Only calls 1024, 2048 and so on empty the log.
  if (++calls % 1024 != 0) return;
  std::error_code ec;
  fs::resize_file(g_root + "/sim/events.log", 0, ec);
}

void use_store_afresh() {
  // Drops what this process holds of the store, so the calls below start from the files as they
  // are now.
  nvram::reset_process_state();
  zeloNvramConfig_get("lan_ipaddr");
  zeloNvramConfig_match("wan_proto", "dhcp");
  nvram::for_each([](std::string_view, std::string_view, void*) {}, nullptr);
  zeloNvramConfig_set("fuzz_key", "1");
  zeloNvramConfig_set("a", "");
  zeloNvramConfig_get("fuzz_key");
}

}  // namespace fuzz
