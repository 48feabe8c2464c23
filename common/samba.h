#pragma once
// The file-sharing user database of the platform library.

// Keeps the file-sharing password of user in step with the admin password.
// 0 on success. The simulated router records the call with the user name
// only: a password never reaches the event log.
int samba_tdb_backup(const char* user, const char* password);
