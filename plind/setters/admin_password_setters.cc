/*
 * Handles three ways of changing the admin login: a change with old and new password, a direct set
 * of the stored digest, and a reset proved by serial number and two security answers. Request
 * fields arrive one setter at a time and in any order, so the setters record what they have seen
 * in module-level flags and buffers, and the one that completes the set triggers the work.
 * sa_adminPasswordBeginRequest has to run before the fields of a request, because
 * sa_adminPasswordEndRequest wipes the password buffers but leaves the flags alone.
 */
#include "admin_password_setters.h"

#include <cstring>

#include "api/credentials.h"
#include "api/engine_state.h"
#include "api/password_digest.h"
#include "api/vocabulary.h"
#include "common/board_serial.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/samba.h"
#include "common/strutil.h"
#include "frame/log.h"

namespace {

constexpr std::size_t kNewPasswordMax = 32;
constexpr std::size_t kNewPasswordMin = 6;
constexpr std::size_t kOldPasswordMax = 128;
constexpr std::size_t kResetPasswordMax = 128;
constexpr std::size_t kAnonymousSerialLength = 13;

bool g_oldSeen = false;
bool g_newSeen = false;

// ResetAdminPassword: what the request has proved so far.
char g_resetPassword[kResetPasswordMax + 1];
bool g_serialOk = false;
bool g_answer1Ok = false;
bool g_answer2Ok = false;

void wipe(char* buffer, std::size_t size) {
  // Writing through volatile keeps the compiler from dropping stores to a buffer that is not read
  // again.
  volatile char* p = buffer;
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

// Logs the setter's name without its value, for fields that hold passwords, answers or the serial
// number.
void log_name(const char* name) { dbg_print(3, "%s()\n", name); }

int change_when_both_seen() {
  // Success here can also mean that the other half is still missing. The adminPasswordChanged test
  // keeps a repeated field from running the change a second time.
  if (!g_oldSeen || !g_newSeen || applyFlags.adminPasswordChanged) return rc::kSuccess;
  int r = sa_updateAdminCredential(static_cast<int>(CredentialOp::kChangePassword), "");
  // Set only on success, so after a failure a later old or new password field in the same request
  // tries again.
  if (r == rc::kSuccess) applyFlags.adminPasswordChanged = 1;
  return r;
}

void finish_reset_when_proved() {
  // Called by each reset setter that accepts its value; the last missing piece gets past this
  // line. An empty new password counts as not given.
  if (g_resetPassword[0] == '\0' || !g_serialOk || !g_answer1Ok || !g_answer2Ok) return;
  char digest[kDigestTextSize];
  sa_passwordDigest(g_resetPassword, digest);
  // An empty digest means it could not be made. Nothing is stored then, and the password and the
  // proofs stay in place.
  if (digest[0] == '\0') return;
  zeloNvramConfig_set("http_passwd_digest", digest);
  char user[128];
  zeloNvramConfig_read("http_username", user, sizeof user);
  // Needs the clear password, so it must come before the wipe below.
  samba_tdb_backup(user, g_resetPassword);
  // Sent after the new digest is in nvram, so that httpd finds it there when it handles the
  // signal.
  platform_system("killall -SIGHUP httpd");
  wipe(g_resetPassword, sizeof g_resetPassword);
  // The proofs are used up: another reset in the same request has to bring all of them again.
  g_serialOk = g_answer1Ok = g_answer2Ok = false;
}

}  // namespace

void sa_adminPasswordBeginRequest() {
  g_oldSeen = g_newSeen = false;
  g_serialOk = g_answer1Ok = g_answer2Ok = false;
  // Also clears buffers left by a request that never reached its end call.
  sa_adminPasswordEndRequest();
}

void sa_adminPasswordEndRequest() {
  wipe(old_password, sizeof old_password);
  wipe(new_password, sizeof new_password);
  wipe(g_resetPassword, sizeof g_resetPassword);
}

int sa_setAdminNewPassword(const char* value) {
  log_name("sa_setAdminNewPassword");
  std::size_t len = std::strlen(value);
  // Accepts 6 to 32 characters and refuses the literal word "password". A refused value leaves
  // new_password and g_newSeen unchanged, so the change does not start.
  if (len > kNewPasswordMax || len < kNewPasswordMin || std::strcmp(value, "password") == 0)
    return rc::kWrongOldPassword;
  copy_text(new_password, sizeof new_password, value);
  g_newSeen = true;
  return change_when_both_seen();
}

int sa_setAdminOldPassword(const char* value) {
  log_name("sa_setAdminOldPassword");
  if (std::strlen(value) > kOldPasswordMax) return rc::kWrongOldPassword;
  copy_text(old_password, sizeof old_password, value);
  g_oldSeen = true;
  return change_when_both_seen();
}

int sa_setPasswordRecovery(const char* value) {
  // The recovery switch and the questions are logged with their text, while the answer setters log
  // only their name.
  dbg_print(3, "%s(): inStr = %s\n", "sa_setPasswordRecovery", value);
  return sa_updateAdminCredential(static_cast<int>(CredentialOp::kRecoverySwitch), value);
}
int sa_setSecurityQuestion1(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setSecurityQuestion1", value);
  return sa_updateAdminCredential(static_cast<int>(CredentialOp::kQuestion1), value);
}
int sa_setSecurityAnswer1(const char* value) {
  log_name("sa_setSecurityAnswer1");
  return sa_updateAdminCredential(static_cast<int>(CredentialOp::kAnswer1), value);
}
int sa_setSecurityQuestion2(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setSecurityQuestion2", value);
  return sa_updateAdminCredential(static_cast<int>(CredentialOp::kQuestion2), value);
}
int sa_setSecurityAnswer2(const char* value) {
  log_name("sa_setSecurityAnswer2");
  return sa_updateAdminCredential(static_cast<int>(CredentialOp::kAnswer2), value);
}

int sa_setConfigPassword(const char* value) {
  log_name("sa_setConfigPassword");
  // The admin password is kept only as its digest, the form login checks.
  char digest[kDigestTextSize];
  sa_passwordDigest(value, digest);
  // Checked before the store, so a failed digest leaves the current login as it was.
  if (digest[0] == '\0') return rc::kInvalidValue;
  zeloNvramConfig_set("http_passwd_digest", digest);
  return rc::kSuccess;
}

int sa_resetPasswordNew(const char* value) {
  log_name("sa_resetPasswordNew");
  copy_text(g_resetPassword, sizeof g_resetPassword, value);
  finish_reset_when_proved();
  // Success means only that the value was taken; the reply does not tell whether the reset has
  // been carried out yet.
  return rc::kSuccess;
}

int sa_resetPasswordSerialNumber(const char* value) {
  log_name("sa_resetPasswordSerialNumber");  // it stands in for a password here
  char serial[kBoardSerialSize] = "";
  bd_read_sn(serial);
  g_serialOk = (serial[0] != '\0' && stricmp(value, serial) == 0) ||
               (serial[0] == '\0' && std::strlen(value) == kAnonymousSerialLength);
  // The flag is assigned anew on each call, so a wrong serial number after a right one withdraws
  // the proof.
  if (!g_serialOk) return rc::kSetEngineReject1;
  finish_reset_when_proved();
  return rc::kSuccess;
}

int sa_resetPasswordAnswer1(const char* value) {
  log_name("sa_resetPasswordAnswer1");
  // The given answer is checked against the stored digest. As with the serial number, a later
  // wrong answer takes back an earlier match.
  g_answer1Ok = sa_digestMatches(value, zeloNvramConfig_get("password_answer1"));
  if (!g_answer1Ok) return rc::kSetEngineReject2;
  finish_reset_when_proved();
  return rc::kSuccess;
}

int sa_resetPasswordAnswer2(const char* value) {
  log_name("sa_resetPasswordAnswer2");
  g_answer2Ok = sa_digestMatches(value, zeloNvramConfig_get("password_answer2"));
  if (!g_answer2Ok) return rc::kSetEngineReject2;
  finish_reset_when_proved();
  return rc::kSuccess;
}

int sa_resetPasswordQuestion(const char*) {
  // The question text is accepted and ignored; it proves nothing and does not count towards the
  // reset.
  log_name("sa_resetPasswordQuestion");
  return rc::kSuccess;
}
