#pragma once
// Admin credentials changed through the set engine: UpdateAdminPassword,
// SetConfigPassword and the reset of a forgotten password. Values are
// secrets: they are never logged.

// Per-request state of the two-argument password change.
void sa_adminPasswordBeginRequest();
// Forgets the passwords kept for the request.
void sa_adminPasswordEndRequest();

int sa_setAdminNewPassword(const char* value);
int sa_setAdminOldPassword(const char* value);
int sa_setPasswordRecovery(const char* value);
int sa_setSecurityQuestion1(const char* value);
int sa_setSecurityAnswer1(const char* value);
int sa_setSecurityQuestion2(const char* value);
int sa_setSecurityAnswer2(const char* value);

// SetConfigPassword: the admin password, without the old one.
int sa_setConfigPassword(const char* value);

// ResetAdminPassword: new password, serial number and both security
// answers in one request set the new password.
int sa_resetPasswordNew(const char* value);
int sa_resetPasswordSerialNumber(const char* value);
int sa_resetPasswordAnswer1(const char* value);
int sa_resetPasswordAnswer2(const char* value);
int sa_resetPasswordQuestion(const char* value);
