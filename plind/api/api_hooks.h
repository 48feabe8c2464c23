#pragma once
// Work of other modules that the management API core calls: the set engine,
// its post-reply step, the speed test and the firmware module. The
// composition root (plind/wiring) installs whatever exists; a missing set
// engine makes every change answer 501, a missing post-reply step does
// nothing, and without a firmware module every upload is refused and there
// is never an image to write.
#include <cstddef>

struct ApiHooks {
  // Applies one SET action from cmd_data: 0 or 1 on success (the reply's
  // code), or a response code of 2 or more.
  int (*need_signal_httpd)(int service, int action) = nullptr;
  // Runs after a reply whose result was 0 or 1 has been sent; may close the
  // client socket before a reboot.
  void (*post_reply_actions)(int client_sock) = nullptr;
  // WAN type detection of SetSetupPilotDetection: a connection-type number.
  int (*detect_wan_type)() = nullptr;
  // Open-security settings after SetWLANNoSecurity and its 5 GHz forms.
  void (*apply_open_security)(int action) = nullptr;
  // Speed-test start of SetOOKLASpeedTestStart and ...Start2; flag is true
  // when argument extraction returned non-zero. 0, or a response code.
  int (*speedtest_start)(int action, bool flag) = nullptr;
  // The "Action" argument clears the speed test's error value.
  void (*speedtest_clear_error)() = nullptr;
};

void sa_setApiHooks(const ApiHooks& hooks);
const ApiHooks& sa_apiHooks();

// Size of the buffer a configuration backup is made into: its Base64 text
// and the NUL.
inline constexpr std::size_t kBackupTextSize = 174797;

// Entry points of the firmware and configuration-backup module.
struct FirmwareCalls {
  // Restores a configuration backup from its Base64 text (NewConfigFile):
  // 0, 603 or 702.
  int (*set_configuration)(const char* base64, std::size_t length) = [](const char*, std::size_t) { return 702; };
  // Checks and writes an uploaded firmware image from its Base64 text
  // (NewFirmware): 0, 603 or 702.
  int (*set_firmware)(const char* base64, std::size_t length) = [](const char*, std::size_t) { return 702; };
  // Writes the backup as Base64 text into out (kBackupTextSize bytes): its
  // length, or -1 when no backup can be made.
  int (*make_backup_text)(char* out) = [](char*) { return -1; };
  // The image named by the last firmware check waits to be written.
  bool (*downloaded_image_ready)() = [] { return false; };
  // Writes that image to flash: 0 or 501.
  int (*write_image_to_flash)() = [] { return 501; };
  // The flash writer reported the image written.
  bool (*flash_write_completed)() = [] { return false; };
};

void sa_setFirmwareCalls(const FirmwareCalls& calls);
const FirmwareCalls& sa_firmwareCalls();
