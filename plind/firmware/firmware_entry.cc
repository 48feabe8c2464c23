#include "firmware_entry.h"

// Until uploads, downloads and backups are implemented, every payload is
// refused and there is never an image to write.

int sa_setConfiguration(const char*, std::size_t) { return 702; }
int sa_setFirmware(const char*, std::size_t) { return 702; }
int cfg_MakeBackupText(char*) { return -1; }
bool fw_downloadedImageReady() { return false; }
int ftpc_WriteImgToFlash() { return 501; }
bool fw_flashWriteCompleted() { return false; }
