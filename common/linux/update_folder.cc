/*
 * Chooses the firmware update folder: any nonzero argument selects the worldwide one.
 */
#include "common/update_folder.h"

const char* get_firmware_update_folder(int worldwide) {
  return worldwide ? kWorldwideUpdateFolder : kRegularUpdateFolder;
}
