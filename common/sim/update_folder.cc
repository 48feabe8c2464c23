/*
 * Picks the update folder from a setting, or a constant when the setting is unset or empty, and
 * records the choice.
 */
#include "common/update_folder.h"

#include "common/sim_events.h"

namespace {
// The returned pointer may be this buffer, which the next call overwrites.
char g_folder[64];
}  // namespace

const char* get_firmware_update_folder(int worldwide) {
  const char* folder = worldwide ? kWorldwideUpdateFolder : kRegularUpdateFolder;
  if (sim_setting(worldwide ? "update_folder_ww" : "update_folder", g_folder, sizeof g_folder) && g_folder[0] != '\0')
    folder = g_folder;
  sim_event("call get_firmware_update_folder %d -> %s", worldwide, folder);
  return folder;
}
