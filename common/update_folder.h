#pragma once
// Folders of the firmware update server, a deployment setting of the
// platform: the regular folder (worldwide 0) or the worldwide one ("ww",
// worldwide 1). The simulated router takes them from its settings
// "update_folder" and "update_folder_ww".
const char* get_firmware_update_folder(int worldwide);

inline constexpr const char* kRegularUpdateFolder = "main";
inline constexpr const char* kWorldwideUpdateFolder = "ww";
