/*
 * Answers with a constant folder name, which a simulated router may replace from its settings;
 * only the simulated path records an event.
 */
#include "update_folder.h"

#include "router_root.h"
#include "sim_events.h"

namespace {
constexpr const char* kRegularFolder = "main";
constexpr const char* kWorldwideFolder = "ww";
// Holds the setting between calls; a later call overwrites the text an earlier result may point
// to.
char g_folder[64];
}  // namespace

const char* get_firmware_update_folder(int worldwide) {
  const char* fallback = worldwide ? kWorldwideFolder : kRegularFolder;
  if (!router::simulated()) return fallback;
  const char* folder = fallback;
  // sim_setting also succeeds for a name with nothing after the "=", so an empty value is tested
  // apart and keeps the fallback.
  if (sim_setting(worldwide ? "update_folder_ww" : "update_folder", g_folder, sizeof g_folder) && g_folder[0] != '\0')
    folder = g_folder;
  sim_event("call get_firmware_update_folder %d -> %s", worldwide, folder);
  return folder;
}
