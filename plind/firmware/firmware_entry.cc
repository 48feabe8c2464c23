#include "firmware_entry.h"

// Until uploads and downloads are implemented, every payload is
// refused and there is never an image to write.

int sa_setFirmware(const char*, std::size_t) { return 702; }
bool fw_downloadedImageReady() { return false; }
int ftpc_WriteImgToFlash() { return 501; }
bool fw_flashWriteCompleted() { return false; }
