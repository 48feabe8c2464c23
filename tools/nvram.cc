// nvram: operator tool for a router's configuration store.
//   nvram [--root DIR] get KEY | set KEY=VALUE | unset KEY | show | commit | loaddefault
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/nvram.h"
#include "common/router_root.h"

namespace {

constexpr const char* kUsage =
    "usage: nvram [--root DIR] get KEY | set KEY=VALUE | unset KEY | show | commit | loaddefault\n"
    "  DIR (or ROUTER_ROOT) is the router folder, as laid out by sim/router up\n";

// Status 2 marks a wrong command line, while an operation that fails gives 1, so scripts can tell
// them apart.
int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void print_entry(std::string_view key, std::string_view value, void*) {
  // A string_view need not end in a NUL, so the lengths are passed as precisions, which printf
  // takes as int.
  std::printf("%.*s=%.*s\n", static_cast<int>(key.size()), key.data(), static_cast<int>(value.size()), value.data());
}

// --root DIR: any existing folder, relative or absolute, becomes ROUTER_ROOT.
bool use_root(const char* dir) {
  char full[PATH_MAX];
  struct stat st {};
  // realpath makes the path absolute, so ROUTER_ROOT does not depend on the current folder. It
  // fails for a path that does not exist; a plain file gets past it and is refused by the S_ISDIR
  // test.
  if (realpath(dir, full) == nullptr || stat(full, &st) != 0 || !S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "nvram: %s is not a router folder: %s\n", dir,
                 errno != 0 ? std::strerror(errno) : "not a directory");
    return false;
  }
  setenv("ROUTER_ROOT", full, 1);
  return true;
}

// A folder without the store's directories is not a router: say so instead of
// answering every get with an empty value.
bool root_is_router() {
  router::Path dev("/dev");
  struct stat st {};
  // ok() comes first, so that stat is only given a path that could be built.
  if (dev.ok() && stat(dev, &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::fprintf(stderr, "nvram: %.*s holds no router (no dev/ folder); lay one out with sim/router up\n",
               static_cast<int>(router::root().size()), router::root().data());
  return false;
}

int run(std::string_view cmd, const char* arg) {
  if (cmd == "get" && arg != nullptr) {
    std::printf("%s\n", zeloNvramConfig_get(arg));
    return 0;
  }
  if (cmd == "set" && arg != nullptr) {
    std::string_view text(arg);
    // Splits at the first '=', so the value may contain more of them: "a=b=c" sets key "a" to
    // "b=c". An empty value is accepted, an empty key is not.
    std::size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) return usage();
    std::string key(text.substr(0, eq));
    return zeloNvramConfig_set(key.c_str(), arg + eq + 1) == 0 ? 0 : 1;
  }
  // Unsetting stores an empty value, the same call that "set KEY=" ends in.
  if (cmd == "unset" && arg != nullptr) return zeloNvramConfig_set(arg, "") == 0 ? 0 : 1;
  if (cmd == "show" && arg == nullptr) {
    nvram::for_each(print_entry, nullptr);
    return 0;
  }
  if (cmd == "commit" && arg == nullptr) return zeloNvramConfig_save() == 0 ? 0 : 1;
  if (cmd == "loaddefault" && arg == nullptr) return nvram::load_defaults() == 0 ? 0 : 1;
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  if (i < argc && (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // --root is recognised only before the command, and it must take effect before root_ready and
  // root_is_router look at the root.
  if (i < argc && std::strcmp(argv[i], "--root") == 0) {
    if (i + 1 >= argc) return usage();
    if (!use_root(argv[i + 1])) return 1;
    i += 2;
  }
  // At most a command and one argument may remain: "get KEY" leaves two words, and a third is a
  // usage error. run() then checks whether the command wants the argument.
  if (i >= argc || argc - i > 2) return usage();
  if (!router::root_ready("nvram") || !root_is_router()) return 1;
  return run(argv[i], i + 1 < argc ? argv[i + 1] : nullptr);
}
