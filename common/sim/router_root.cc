#include "common/router_root.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The simulated router lives in the folder ROUTER_ROOT names.

namespace router {

namespace {

constexpr std::string_view kRootVariable = "ROUTER_ROOT=";

// Where ROUTER_ROOT was last found in the environment. Every resolved path
// asks for the root, and getenv walks and compares the whole environment
// each time. setenv and unsetenv put a new entry in the slot, move the
// entries down or move the array, so the same array with the same entry in
// the same slot and the same text means the value is unchanged; the text is
// compared too, for an entry edited in place. The walk to the slot only
// looks for the array's end: an environment cleared and rebuilt shorter at
// the same address must not be read past its end.
struct RootEntry {
  char** array = nullptr;
  std::size_t slot = 0;
  const char* entry = nullptr;
  char text[512] = {};
  std::size_t text_len = 0;
};
RootEntry g_seen;

bool names_root(const char* entry) { return std::strncmp(entry, kRootVariable.data(), kRootVariable.size()) == 0; }

// The slot still holds the entry read last time, with the same text.
bool seen_entry_unchanged() {
  if (g_seen.entry == nullptr || environ != g_seen.array) return false;
  for (std::size_t i = 0; i < g_seen.slot; ++i)
    if (environ[i] == nullptr) return false;
  const char* entry = environ[g_seen.slot];
  return entry == g_seen.entry && std::memcmp(entry + kRootVariable.size(), g_seen.text, g_seen.text_len + 1) == 0;
}

// The variable's value from a walk of the environment; remembered when it
// fits the copy. Null when it is not set.
const char* find_root_value() {
  g_seen.entry = nullptr;
  if (environ == nullptr) return nullptr;
  for (std::size_t i = 0; environ[i] != nullptr; ++i) {
    if (!names_root(environ[i])) continue;
    const char* value = environ[i] + kRootVariable.size();
    std::size_t len = std::strlen(value);
    if (len < sizeof g_seen.text) {
      g_seen.array = environ;
      g_seen.slot = i;
      g_seen.entry = environ[i];
      g_seen.text_len = len;
      std::memcpy(g_seen.text, value, len + 1);
    }
    return value;
  }
  return nullptr;
}

}  // namespace

// Not inlined into root_ready: size counts on the router.
[[gnu::noinline]] std::string_view root() {
  std::string_view r;
  if (seen_entry_unchanged()) {
    r = {g_seen.entry + kRootVariable.size(), g_seen.text_len};
  } else if (const char* env = find_root_value()) {
    r = env;
  }
  if (r.empty() || r.front() != '/') return {};
  while (r.size() > 1 && r.back() == '/') r.remove_suffix(1);
  return r;
}

bool simulated() { return true; }

bool root_ready(const char* program) {
  std::string_view r = root();
  if (r.empty()) {
    std::fprintf(stderr, "%s: ROUTER_ROOT is not set to an absolute router folder\n", program);
    return false;
  }
  if (r == "/") {
    std::fprintf(stderr, "%s: refusing ROUTER_ROOT=/ in a simulated build\n", program);
    return false;
  }
  return true;
}

int port(int router_port) {
  char name[32];
  std::snprintf(name, sizeof name, "ROUTER_PORT_%d", router_port);
  if (const char* env = std::getenv(name)) {
    int p = std::atoi(env);
    if (p > 0 && p < 65536) return p;
  }
  return router_port;
}

}  // namespace router
