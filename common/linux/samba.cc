/*
 * Refuses null credentials with a plain -1, and otherwise reports the backup as unavailable.
 */
#include "common/samba.h"

#include "common/linux/unavailable.h"

int samba_tdb_backup(const char* user, const char* password) {
  if (user == nullptr || password == nullptr) return -1;
  return platform_unavailable("samba_tdb_backup");
}
