#pragma once
// Admin credentials changed through the set engine: UpdateAdminPassword,
// SetConfigPassword and the reset of a forgotten password. Values are
// secrets: they are never logged.
#include "api/set_rows.h"
#include "api/vocabulary.h"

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

namespace admin_password_rows {
using setrows::for_action;
using setrows::for_any_action;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::OldPassword, sa_setAdminOldPassword),
    for_any_action(keyword::NewEnableRecovery, sa_setPasswordRecovery),
    for_any_action(keyword::NewSecurityQuestion1, sa_setSecurityQuestion1),
    for_any_action(keyword::NewAnswer1, sa_setSecurityAnswer1),
    for_any_action(keyword::NewSecurityQuestion2, sa_setSecurityQuestion2),
    for_any_action(keyword::NewAnswer2, sa_setSecurityAnswer2),
    for_action(keyword::NewPassword, action::UpdateAdminPassword, sa_setAdminNewPassword),
    for_action(keyword::NewPassword, action::SetConfigPassword, sa_setConfigPassword),
    for_action(keyword::NewPassword, action::ResetAdminPassword, sa_resetPasswordNew),
    for_action(keyword::SerialNumber, action::ResetAdminPassword, sa_resetPasswordSerialNumber),
    for_action(keyword::Answer1, action::ResetAdminPassword, sa_resetPasswordAnswer1),
    for_action(keyword::Answer2, action::ResetAdminPassword, sa_resetPasswordAnswer2),
    for_action(keyword::SecurityQuestion1, action::ResetAdminPassword, sa_resetPasswordQuestion),
    for_action(keyword::SecurityQuestion2, action::ResetAdminPassword, sa_resetPasswordQuestion),
};
}  // namespace admin_password_rows

inline constexpr setrows::Module kAdminPasswordSetterModule{
    .setters = admin_password_rows::kSetters,
    .request = {sa_adminPasswordBeginRequest, sa_adminPasswordEndRequest},
};
