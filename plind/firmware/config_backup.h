#pragma once
// Configuration backup and restore of the management API: GetConfigInfo
// sends the whole configuration area as backup text, SetConfiguration
// (NewConfigFile) writes one back and the router restarts. The backup key
// is the store setting "cfg_backup_key" (its factory default is in the
// defaults file); the board model gives the backup magic.
#include <array>
#include <cstddef>

#include "backup_format.h"
#include "api/api_hooks.h"
#include "api/value_handler.h"

inline constexpr const char* kBackupKeySetting = "cfg_backup_key";

// Writes the configuration backup as Base64 text into out (kBackupTextSize
// bytes, api/api_hooks.h); its length, or -1 when no backup can be made.
int cfg_MakeBackupText(char* out);

// Restores a configuration backup from its Base64 text (NewConfigFile):
// 0 (written; the router restarts after the reply), 603 or 702 (nothing
// written). The committed area is replaced in one step, so an interrupted
// restore leaves the previous configuration.
int sa_setConfiguration(const char* base64, std::size_t length);

// Value handler of the NewConfigFile element: the marker the reply step
// replaces by the backup text.
int get_nvram_config(int argc, HandlerArgs& args, char* value);

// This module's rows of the template registry.
inline constexpr std::array<ValueHandlerRow, 1> kConfigBackupValueHandlers{{
    {"get_nvram_config", get_nvram_config},
}};
