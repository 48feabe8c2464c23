// plind_actions: the management API as plind itself knows it, printed from
// the daemon's own tables (services, their actions in test order, the
// arguments each change permits and whether this build has their setters).
//
//   plind_actions [SERVICE]
//
// One line per action: "SERVICE ACTION read" or "SERVICE ACTION change ARG..."
// where an argument without a setter in this build is marked "(402)".
#include <cstdio>
#include <cstring>
#include <string_view>

#include "api/languages.h"
#include "api/response.h"
#include "api/set_rows.h"
#include "api/vocabulary.h"
#include "setters/set_arguments.h"
#include "wiring/wiring.h"

namespace {

std::int32_t keyword_id(std::string_view name) {
  const KeywordEntry* entry = sa_keywordByName(name);
  return entry != nullptr ? entry->id : -1;
}

// True when some module's row would take this argument of this action.
bool has_setter(int service, int action, std::int32_t kw) {
  for (const auto& module : wiring::setter_modules())
    for (const auto& row : module.setters) {
      if (row.keyword != kw) continue;
      if (row.scope == setrows::Scope::AnyAction) return true;
      if (row.scope == setrows::Scope::Service && row.which == service) return true;
      if (row.scope == setrows::Scope::Action && row.which == action) return true;
    }
  return false;
}

bool in_rows(int action, bool web_server) {
  for (const auto& module : wiring::setter_modules()) {
    if (web_server) {
      for (int id : module.web_server_actions)
        if (id == action) return true;
    } else {
      for (const auto& row : module.without_arguments)
        if (row.action == action) return true;
    }
  }
  return false;
}

void print_languages() {
  std::printf(" (codes:");
  for (const auto& l : s_Language) std::printf(" %s=%s", l.code.data(), l.name.data());
  std::printf(")");
}

void print_arguments(int service, int action, const char* name) {
  bool web_server = in_rows(action, true);
  for (const auto& row : s_setArgument) {
    if (row.service != service || std::strcmp(row.action, name) != 0) continue;
    std::int32_t kw = keyword_id(row.argument);
    bool missing = !web_server && (kw < 0 || !has_setter(service, action, kw));
    std::printf(" %s%s", row.argument, missing ? "(402)" : "");
    if (std::strcmp(row.argument, "GUILanguage") == 0) print_languages();
  }
  if (web_server) std::printf(" [handed to the web server]");
  if (in_rows(action, false)) std::printf(" [arguments not needed]");
}

struct Listing {
  int service;
};

void print_action(int action, bool read, void* ctx) {
  int service = static_cast<Listing*>(ctx)->service;
  const char* name = sa_stringOut(action);
  std::string_view service_name = sa_serviceName(service);
  std::printf("%.*s %s %s", static_cast<int>(service_name.size()), service_name.data(), name ? name : "?",
              read ? "read" : "change");
  if (!read && name != nullptr) print_arguments(service, action, name);
  std::printf("\n");
}

int usage(std::FILE* out, int status) {
  std::fprintf(out,
               "usage: plind_actions [SERVICE]\n"
               "  every service of the management API, its actions (read or change) and the\n"
               "  arguments each change permits; ARG(402): this build has no setter for it yet\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) return usage(stderr, 2);
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) return usage(stdout, 0);
  int shown = 0;
  for (int service = 0; service < kServiceEndOfFile; ++service) {  // END_OF_FILE has no actions
    if (argc == 2 && sa_serviceName(service) != argv[1]) continue;
    Listing listing{service};
    sa_forEachServiceAction(service, print_action, &listing);
    ++shown;
  }
  if (shown == 0) {
    std::fprintf(stderr, "plind_actions: no service %s (plind_actions lists them all)\n", argv[1]);
    return 2;
  }
  return 0;
}
