/*
 * Carries out actions that belong to the router's web server. sa_handleHTTPReqRsp finds the
 * action's request text, expands its value tags, fills in the body length, writes the result to
 * the request file and signals the server, then reads the answer file. The steps share one waiting
 * flag and two fixed file names, so they serve one hand-off at a time. The request has to be on
 * disk, the handler installed and the flag set before the signal goes out. getQoSRules runs the
 * same exchange and then reads the rest of the answer.
 */
#include "http_handoff.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "template_expand.h"
#include "vocabulary.h"
#include "common/wan_ctl.h"

// A signal handler may write this type, and volatile makes the wait loop read it afresh on each
// turn.
volatile std::sig_atomic_t sa_httpWaiting = 0;

// The page id is the one the web server accepts for these requests.
#define HANDOFF_LINE(path) "POST " path "?id=3141592653 HTTP/1.1\r\nContent-length: %d\r\n\r\n"

// clang-format off
const HttpHandlerEntry setHttpHandler[] = {
    {action::UpdateQoSPriority, HANDOFF_LINE("/qos_serv.cgi")
     "apply=Apply&name=<%getUserSettings(NewQoSName);%>&priority=<%getUserSettings(NewPriority);%>"
     "&action=&select=-1&add_edit=edit"},
    {action::AddQoSRule, HANDOFF_LINE("/qos_serv.cgi")
     "apply=Apply&name=<%getUserSettings(NewQoSName);%>&category=<%getUserSettings(NewCategory);%>&apps=99"
     "&priority=<%getUserSettings(NewPriority);%>&protocol=<%getUserSettings(NewConnectionType);%>"
     "&port_start=<%getUserSettings(NewStartingPort);%>&port_end=<%getUserSettings(NewEndingPort);%>"
     "&action=&select_name=Google+Talk&select_category=0&select_apps=99&select_priority=1&select_protocol=0"
     "&select_port_start=0&select_port_end=0&select_lan_port=&select_dev_mac=&select_dev_name=&select=-1"
     "&add_edit=add"},
    {action::DeleteQoSRule, HANDOFF_LINE("/qos_rule_tab.cgi")
     "delete_qos=Delete&ruleSelect=29&select=29&priority_sel=-1&ruleName=<%getUserSettings(NewQoSName);%>"},
    {action::AddQoSRuleByMAC, HANDOFF_LINE("/qos_serv.cgi")
     "apply=apply&name=<%getUserSettings(NewQoSName);%>&category=3&MacSelect=on"
     "&mac1=<%getUserSettings(NewMac1);%>&mac2=<%getUserSettings(NewMac2);%>&mac3=<%getUserSettings(NewMac3);%>"
     "&mac4=<%getUserSettings(NewMac4);%>&mac5=<%getUserSettings(NewMac5);%>&mac6=<%getUserSettings(NewMac6);%>"
     "&dev_name=<%getUserSettings(NewDeviceName);%>&priority=<%getUserSettings(NewPriority);%>"
     "&action=&select_name=test&add_edit=add"},
    {action::AddQoSRuleByEthernetPort, HANDOFF_LINE("/qos_serv.cgi")
     "apply=apply&name=<%getUserSettings(NewQoSName);%>&category=2&port_num=<%getUserSettings(NewPortNumber);%>"
     "&priority=<%getUserSettings(NewPriority);%>&action=&add_edit=add"},
    {kQoSRulesRequestId, HANDOFF_LINE("/qos_rules.cgi")},
    {-1, nullptr},
};
// clang-format on
#undef HANDOFF_LINE

namespace {

constexpr std::size_t kPidLineMax = 127;
constexpr std::size_t kAnswerLineMax = 1023;
// Has to match the header text in HANDOFF_LINE letter for letter, or no length is filled in.
constexpr const char* kLengthPlaceholder = "Content-length: %d";

// Stops at the id -1 row, so -1 itself is never found. index is only written on a match.
const HttpHandlerEntry* find_entry(int actionId, int* index) {
  for (int i = 0; setHttpHandler[i].id != -1; ++i)
    if (setHttpHandler[i].id == actionId) {
      *index = i;
      return &setHttpHandler[i];
    }
  return nullptr;
}

// Puts the body's length in place of the Content-length placeholder; every
// other character, a "%" in a value included, is copied as it is.
void fill_content_length(const char* expanded, char* out, std::size_t size) {
  const char* head_end = std::strstr(expanded, "\r\n\r\n");
  // Counts from behind the blank line; a request without one has body length 0.
  std::size_t body = head_end ? std::strlen(head_end + 4) : 0;
  const char* mark = std::strstr(expanded, kLengthPlaceholder);
  // A placeholder found only behind the head is body text, so the request is copied unchanged.
  if (mark == nullptr || (head_end && mark > head_end)) {
    copy_text(out, size, expanded);
    return;
  }
  // The 2 drops the "%d": with the mark at offset 50, 50 + 18 - 2 = 66 characters are kept and the
  // digits follow.
  std::size_t prefix = static_cast<std::size_t>(mark - expanded) + std::strlen(kLengthPlaceholder) - 2;
  std::snprintf(out, size, "%.*s%zu%s", static_cast<int>(prefix), expanded, body, mark + std::strlen(kLengthPlaceholder));
}

void write_request(const char* request) {
  router::Path path(kHttpRequestFile);
  std::FILE* f = path.ok() ? std::fopen(path, "we") : nullptr;
  if (f == nullptr) return;
  std::fputs(request, f);
  std::fclose(f);
}

// First line of a router file, at most max characters; false when unreadable.
bool read_first_line(const char* router_path, char* line, std::size_t max) {
  router::Path path(router_path);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return false;
  // fgets counts the NUL, hence max + 1. An empty file also gives false.
  bool ok = std::fgets(line, static_cast<int>(max + 1), f) != nullptr;
  std::fclose(f);
  return ok;
}

// A missing file and a line that does not start with a number both give 0, which the caller takes
// as unknown.
int web_server_pid() {
  char line[kPidLineMax + 1];
  return read_first_line(kHttpdPidFile, line, kPidLineMax) ? std::atoi(line) : 0;
}

void install_answer_handler() {
  struct sigaction sa {};
  sa.sa_handler = sa_handle_remote_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: the answer ends the wait's sleep
  sigaction(SIGILL, &sa, nullptr);
}

// Returns after the answer or after the last wait; the caller reads the answer file either way.
void wait_for_answer() {
  for (int i = 0; i < kHandOffWaits && sa_httpWaiting == 1; ++i) {
    dbg_print(3, "sa_signal_to_httpd: %d\n", i);
    platform_sleep(1);
  }
  dbg_print(3, "exit while loop\n");
  if (sa_httpWaiting == 0) dbg_print(3, "%s\n", "sa_handle_remote_signal");
}

int read_answer() {
  char line[kAnswerLineMax + 1];
  if (!read_first_line(kHttpAnswerFile, line, kAnswerLineMax)) return rc::kActionFailed;
  return std::atoi(line);
}

}  // namespace

void sa_handle_remote_signal(int) { sa_httpWaiting = 0; }

int sa_handleHTTPReqRsp(int actionId) {
  dbg_print(3, "%s:%d\n", "sa_handleHTTPReqRsp", __LINE__);
  int index = 0;
  const HttpHandlerEntry* entry = find_entry(actionId, &index);
  if (entry == nullptr) return rc::kInvalidValue;

  // Static buffers keep this much text off the stack, but make the function non-reentrant. The 32
  // extra bytes leave room for the length digits.
  static char expanded[kExpandLimit];
  static char request[kExpandLimit + 32];
  data2XML(entry->request, expanded, sizeof expanded, kExpandLimit);
  fill_content_length(expanded, request, sizeof request);
  dbg_print(3, "http_req: %s\n", request);
  dbg_print(3, "setHttpHandler[%d].commandString: %s\n", index, entry->request);
  write_request(request);

  int pid = web_server_pid();
  if (pid == 0) return rc::kSuccessReported;
  zeloNvramConfig_set(kHttpRequesterKey, kHttpRequesterName);
  install_answer_handler();
  // Set before the signal is sent; set afterwards, it could overwrite an answer that had already
  // come.
  sa_httpWaiting = 1;
  platform_kill(pid, SIGILL);
  dbg_print(3, "go to while loop sa_signal_to_httpd: %d\n", pid);
  wait_for_answer();
  return read_answer();
}

int getQoSRules(int, HandlerArgs&, char* value) {
  value[0] = '\0';
  // The result is dropped: the file is read whatever the hand-off returned.
  sa_handleHTTPReqRsp(kQoSRulesRequestId);
  router::Path path(kHttpAnswerFile);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return 0;
  char chunk[kAnswerLineMax + 1];
  bool first_line = true;
  std::size_t used = 0;
  while (std::fgets(chunk, sizeof chunk, f)) {
    if (first_line) {
      first_line = std::strchr(chunk, '\n') == nullptr;  // the number's line may take several reads
      continue;
    }
    // used grows with each piece, so the room offered to copy_text shrinks accordingly.
    used += copy_text(value + used, kValueBufferSize - used, chunk);
  }
  std::fclose(f);
  return 0;
}
