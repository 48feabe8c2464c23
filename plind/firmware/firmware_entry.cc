#include "firmware_entry.h"

// Until backups are implemented, a restore is refused and no backup can be
// made. The firmware entry points live in fw_*.cc.

int sa_setConfiguration(const char*, std::size_t) { return 702; }
int cfg_MakeBackupText(char*) { return -1; }
