/*
 * Records the call with its user name only; a null argument gives -1 and no event.
 */
#include "common/samba.h"

#include "common/sim_events.h"

int samba_tdb_backup(const char* user, const char* password) {
  if (user == nullptr || password == nullptr) return -1;
  sim_event("call samba_tdb_backup %s", user);
  return 0;
}
