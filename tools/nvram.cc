// nvram: operator tool for a router's configuration store.
//   nvram [--root DIR] get KEY | set KEY=VALUE | unset KEY | show | commit | loaddefault
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/nvram.h"
#include "common/router_root.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: nvram [--root DIR] get KEY | set KEY=VALUE | unset KEY | show | commit | loaddefault\n");
  return 2;
}

void print_entry(std::string_view key, std::string_view value, void*) {
  std::printf("%.*s=%.*s\n", static_cast<int>(key.size()), key.data(), static_cast<int>(value.size()), value.data());
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--root") == 0) {
    setenv("ROUTER_ROOT", argv[i + 1], 1);
    i += 2;
  }
  if (i >= argc) return usage();
  if (!router::root_ready("nvram")) return 1;
  std::string_view cmd(argv[i]);
  if (cmd == "get" && i + 1 < argc) {
    std::printf("%s\n", zeloNvramConfig_get(argv[i + 1]));
    return 0;
  }
  if (cmd == "set" && i + 1 < argc) {
    std::string_view arg(argv[i + 1]);
    std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos) return usage();
    std::string key(arg.substr(0, eq));
    return zeloNvramConfig_set(key.c_str(), argv[i + 1] + eq + 1) == 0 ? 0 : 1;
  }
  if (cmd == "unset" && i + 1 < argc) return zeloNvramConfig_set(argv[i + 1], "") == 0 ? 0 : 1;
  if (cmd == "show") {
    nvram::for_each(print_entry, nullptr);
    return 0;
  }
  if (cmd == "commit") return zeloNvramConfig_save() == 0 ? 0 : 1;
  if (cmd == "loaddefault") return nvram::load_defaults() == 0 ? 0 : 1;
  return usage();
}
