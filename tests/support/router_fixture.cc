/*
 * Makes a temporary folder the router's root by pointing the ROUTER_ROOT environment variable at
 * it, and puts the earlier value back at the end. That variable belongs to the whole process, so
 * nested TempRouters work as a stack: the last one made has to go first. Router paths are simply
 * appended to the root, so they start with a slash.
 */
#include "router_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "nvram.h"

namespace fs = std::filesystem;

TempRouter::TempRouter() {
  char tmpl[] = "/tmp/router-test-XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (made == nullptr) std::abort();
  root_ = made;
  for (const char* dir : {"/tmp", "/var/run", "/var/log", "/dev", "/etc", "/bin", "/proc", "/sim/procs"})
    fs::create_directories(root_ + dir);
  if (const char* prev = std::getenv("ROUTER_ROOT")) {
    previous_root_ = prev;
    had_previous_ = true;
  }
  setenv("ROUTER_ROOT", root_.c_str(), 1);
  nvram::reset_process_state();
}

TempRouter::~TempRouter() {
  nvram::reset_process_state();
  if (had_previous_) setenv("ROUTER_ROOT", previous_root_.c_str(), 1);
  else unsetenv("ROUTER_ROOT");
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void TempRouter::write_file(const std::string& router_path, const std::string& text) const {
  fs::create_directories(fs::path(path(router_path)).parent_path());
  std::ofstream(path(router_path), std::ios::binary) << text;
}

// A missing file reads as "", which lets callers poll until a file has content.
std::string TempRouter::read_file(const std::string& router_path) const {
  std::ifstream in(path(router_path), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void TempRouter::link_program(const std::string& name, const std::string& target) const {
  std::error_code ec;
  // create_symlink throws when the name exists, so an earlier link goes first.
  fs::remove(path("/bin/" + name), ec);
  fs::create_symlink(target, path("/bin/" + name));
}

std::string source_dir() {
  const char* dir = std::getenv("ROUTER_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string build_dir() {
  const char* dir = std::getenv("ROUTER_BUILD_DIR");
  return dir ? dir : ".";
}
