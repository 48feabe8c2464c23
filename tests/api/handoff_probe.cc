// handoff_probe: plays plind's side of one web-server hand-off in its own
// process, so the sim's web server can signal it back as it signals plind.
//   handoff_probe ACTION_ID [KEYWORD=VALUE ...]   sa_handleHTTPReqRsp
//   handoff_probe rules                            getQoSRules
// Prints "result=N waiting=F" and, for rules, the list after a blank line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "arguments.h"
#include "http_handoff.h"
#include "platform.h"
#include "router_root.h"
#include "vocabulary.h"

namespace {

void fill_arguments(int argc, char** argv) {
  for (int i = 2, n = 0; i < argc && n < kCmdEntries; ++i) {
    const char* eq = std::strchr(argv[i], '=');
    if (eq == nullptr) continue;
    const KeywordEntry* kw = sa_keywordByName(std::string_view(argv[i], static_cast<std::size_t>(eq - argv[i])));
    if (kw == nullptr) continue;
    http_cmd_data[n].index = kw->id;
    std::snprintf(http_cmd_data[n].data, sizeof http_cmd_data[n].data, "%s", eq + 1);
    ++n;
  }
}

void announce_self() {
  router::Path pid_file("/var/run/plind.pid");
  if (std::FILE* f = std::fopen(pid_file, "we")) {
    std::fprintf(f, "%d\n", static_cast<int>(getpid()));
    std::fclose(f);
  }
  platform::register_process(getpid(), "plind");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !router::root_ready("handoff_probe")) return 2;
  announce_self();
  if (std::strcmp(argv[1], "rules") == 0) {
    static char value[kValueBufferSize];
    HandlerArgs args{};
    getQoSRules(0, args, value);
    std::printf("result=0 waiting=%d\n\n%s", static_cast<int>(sa_httpWaiting), value);
    return 0;
  }
  fill_arguments(argc, argv);
  int result = sa_handleHTTPReqRsp(std::atoi(argv[1]));
  std::printf("result=%d waiting=%d\n", result, static_cast<int>(sa_httpWaiting));
  return 0;
}
