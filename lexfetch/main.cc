// lexfetch: fetches the web interface's language table named on the command
// line from the update server, checks it and hands it to the web server.
#include <event2/event.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "common/router_root.h"
#include "daemon_frame.h"
#include "engine.h"

namespace {

constexpr const char* kUsage =
    "usage: lexfetch LANGUAGE\n"
    "  fetches the web interface's language table (for example English, German, SimplifiedChinese)\n"
    "  from the update server, checks it and hands it to the web server; plind starts it for\n"
    "  SetGUILanguage. Progress goes to standard output, the result to plind_setGUILanguageState.\n";

// -1: go on. The language name never starts with "-", so such an argument is
// an option this program does not have.
int check_options(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argv[i][0] == '-' || argv[i][0] == '\0') {
      std::fprintf(stderr, "lexfetch: '%s' is not a language name (lexfetch --help)\n", argv[i]);
      return 2;
    }
  }
  if (argc != 2) std::fprintf(stderr, "lexfetch: one language name expected (lexfetch --help); nothing to do\n");
  return -1;
}

bool write_pid_file(const char* pid_file) {
  std::FILE* f = std::fopen(pid_file, "we");
  if (f == nullptr) return false;
  std::fprintf(f, "%d", static_cast<int>(getpid()));
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (int status = check_options(argc, argv); status >= 0) return status;
  if (!router::root_ready("lexfetch")) return 1;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("argv[0]: %s\n", argv[0]);
  set_daemon_name(argv[0]);
  check_common_init();

  const char* pid_file = get_pid_file();
  if (pid_file != nullptr && ::access(pid_file, F_OK) == 0) {
    // The running instance keeps the update.
    std::printf("%s already running.\n", get_daemon_name());
    return 0;
  }
  if (daemon(1, 1) != 0) std::perror("daemon");
  if (pid_file != nullptr && !write_pid_file(pid_file)) {
    std::perror("Can not open PID file.");
    std::printf("pid_file: %s\n", pid_file);
  }
  if (argc != 2) lexfetch_exit();

  if (std::strstr(get_daemon_name(), "lexfetch") != nullptr) {
    TimerNode node;
    start_lexfetch(&node, argv[1]);
    if (node.base != nullptr) event_base_dispatch(node.base);
  }
  lexfetch_exit();
}
