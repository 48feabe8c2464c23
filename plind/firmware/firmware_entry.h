#pragma once
// Entry points of the firmware and configuration-backup module that the
// management API calls while it extracts arguments and sends replies.
#include <array>
#include <cstddef>

#include "api/api_hooks.h"
#include "api/value_handler.h"
#include "config_backup.h"
#include "fw_rows.h"

// Checks and writes an uploaded firmware image from its Base64 text
// (NewFirmware): 0, 603 or 702.
int sa_setFirmware(const char* base64, std::size_t length);
// Header, board id, sizes and kernel checksum of a decoded upload of length
// bytes (data holds at least 8): 0 or 702.
int sa_checkFirmwareUpload(unsigned char* data, std::size_t length);

// The downloaded image named by the last firmware check passed its checks
// and waits to be written.
bool fw_downloadedImageReady();
// Writes that image to flash: 0 or 501.
int ftpc_WriteImgToFlash();
// The flash writer reported the image written.
bool fw_flashWriteCompleted();

// What the composition root installs for the management API.
inline constexpr FirmwareCalls kFirmwareCalls{sa_setConfiguration,     sa_setFirmware,       cfg_MakeBackupText,
                                              fw_downloadedImageReady, ftpc_WriteImgToFlash, fw_flashWriteCompleted};
