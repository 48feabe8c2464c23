/*
 * Supplies reply values by copying them into the caller's buffer, cut to kValueBufferSize. Two
 * handlers copy the current response code and service text; getUserSettings searches the web
 * server's argument copy by keyword id.
 */
#include "core_handlers.h"

#include <cstdlib>
#include <cstring>

#include "admission.h"
#include "arguments.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "response.h"
#include "vocabulary.h"

int getUserSettings(int, HandlerArgs& args, char* value) {
  const char* name = args[0];
  dbg_print(3, "%s argv0: %s\n", "getUserSettings", name);
  const KeywordEntry* entry = sa_keywordByName(name);
  // A keyword's name takes precedence; other text is read as a decimal id, so "12" searches for
  // index 12.
  std::int32_t id = entry ? entry->id : static_cast<std::int32_t>(std::atoi(name));
  for (int i = 0; i < kCmdEntries; ++i) {
    if (http_cmd_data[i].index != id) continue;
    copy_text(value, kValueBufferSize, http_cmd_data[i].data);
    dbg_print(3, "%s: http_cmd_data[%d].data: %s\n", "getUserSettings", i, value);
    return 0;
  }
  dbg_print(3, "%s: command not found.\n", "getUserSettings");
  // Still 0 when no entry matches, and value keeps what the caller put there.
  return 0;
}

int sa_response_code(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, statusError);
  return 0;
}

int sa_service_type(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, sa_service_type_buf);
  return 0;
}
