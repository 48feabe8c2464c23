/*
 * Checks SOAP logins against the stored user name and password digest, and changes the stored
 * credentials. A login ends either in a recorded failure or in cleared failures and a new session,
 * which logout later finds through the cookie. Set operations pass through
 * sa_updateAdminCredential; a password change takes its input from old_password and new_password,
 * which must be filled beforehand.
 */
#include "credentials.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "arguments.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/samba.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "password_digest.h"
#include "sessions.h"
#include "vocabulary.h"

char old_password[kAdminPasswordSize];
char new_password[kAdminPasswordSize];

namespace {

constexpr std::size_t kMaxAnswerLength = 64;
constexpr std::size_t kLoginTextMax = 1024;

void wipe(char* buffer, std::size_t size) {
  // Writing through volatile keeps the compiler from dropping the stores to a buffer that is not
  // read again.
  volatile char* p = buffer;
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

// The text of the first element named by open ("<Username"), from the first
// ">" after it to close ("</Username>"); element names in any case.
bool element_text(const char* request, const char* open, const char* close, std::string_view* text) {
  const char* start = stristr(request, open);
  if (start == nullptr) return false;
  // Searching for ">" separately steps over attributes in the opening tag.
  const char* gt = std::strchr(start + std::strlen(open), '>');
  if (gt == nullptr) return false;
  const char* end = stristr(gt + 1, close);
  if (end == nullptr) return false;
  *text = std::string_view(gt + 1, static_cast<std::size_t>(end - gt - 1));
  return true;
}

bool recovery_enabled() { return zeloNvramConfig_match("enable_password_recovery", "1") != 0; }

// With recovery switched off the value is ignored and success returned, so nothing is stored.
// Otherwise the number must lie in 1..highest.
int store_question(const char* key, const char* value, int highest) {
  if (!recovery_enabled()) return rc::kSuccess;
  int number = std::atoi(value);
  if (number < 1 || number > highest) return rc::kInvalidValue;
  zeloNvramConfig_set(key, value);
  return rc::kSuccess;
}

// Only the digest of the answer reaches NVRAM. The length limit applies to the plain text: 64
// bytes pass, 65 are refused.
int store_answer(const char* key, const char* value) {
  if (!recovery_enabled()) return rc::kSuccess;
  if (std::strlen(value) > kMaxAnswerLength) return rc::kAnswerTooLong;
  char digest[kDigestTextSize];
  sa_passwordDigest(value, digest);
  zeloNvramConfig_set(key, digest);
  return rc::kSuccess;
}

// Nothing is written until the old password matches and a digest of the new one exists. The Samba
// step needs the plain new password, as the digest can't supply it, and httpd is signalled last,
// after the new values are set.
int change_password() {
  if (!sa_digestMatches(old_password, zeloNvramConfig_get("http_passwd_digest"))) return rc::kWrongOldPassword;
  char digest[kDigestTextSize];
  sa_passwordDigest(new_password, digest);
  // An empty digest means none was produced; storing it would replace the working credential.
  if (digest[0] == '\0') return rc::kWrongOldPassword;
  zeloNvramConfig_set("http_passwd_digest", digest);
  zeloNvramConfig_set("weak_password_check", "0");
  char user[128];
  zeloNvramConfig_read("http_username", user, sizeof user);
  samba_tdb_backup(user, new_password);
  platform_system("killall -SIGHUP httpd");
  return rc::kSuccess;
}

int copy_key(const char* key, char* value) {
  zeloNvramConfig_read(key, value, kValueBufferSize);
  return 0;
}

}  // namespace

bool sa_cookieSessionId(const char* request, char* out, std::size_t size) {
  if (size) out[0] = '\0';
  const char* header = stristr(request, "Cookie:");
  if (header == nullptr) return false;
  // The search stops at the end of the header line, so a "sess_id=" further on in the request is
  // not taken. For "Cookie: a=1; sess_id=AB12; b=2" the result is "AB12". With size 0 nothing is
  // written and only the presence of the id is reported.
  std::size_t line_len = std::strcspn(header, "\r\n");
  std::string_view line(header, line_len);
  std::size_t at = line.find("sess_id=");
  if (at == std::string_view::npos) return false;
  std::string_view id = line.substr(at + std::strlen("sess_id="));
  id = id.substr(0, id.find(';'));
  if (size) {
    std::size_t keep = id.size() < size - 1 ? id.size() : size - 1;
    std::memcpy(out, id.data(), keep);
    out[keep] = '\0';
  }
  return true;
}

int sa_soapLogin(const char* request, const char* mac, std::uint32_t ip) {
  std::string_view user;
  std::string_view password;
  // Escaped in the XML like every argument; compared as the text itself.
  char user_text[kLoginTextMax + 1];
  char password_text[kLoginTextMax + 1];
  // The steps run left to right and stop at the first failure, so the text buffers are compared
  // only once filled. A missing element or a text over 1024 bytes counts as a failed login, like a
  // wrong password.
  bool ok = element_text(request, "<Username", "</Username>", &user) &&
            element_text(request, "<Password", "</Password>", &password) &&
            sa_unescapeValue(user, kLoginTextMax, user_text) &&
            sa_unescapeValue(password, kLoginTextMax, password_text) &&
            std::strcmp(user_text, zeloNvramConfig_get("http_username")) == 0 &&
            sa_digestMatches(password_text, zeloNvramConfig_get("http_passwd_digest"));
  // Done before the branch so that both outcomes leave no plain password in this buffer.
  wipe(password_text, sizeof password_text);
  if (!ok) {
    sa_authRecordFailure(mac, ip);
    return rc::kNotAuthorised;
  }
  sa_authClearFailures(mac, ip);
  int slot = sa_sessionCreate(mac, ip);
  // Slot numbers end at 256, so callers can tell them from the codes 401 and 503 in the same
  // return value.
  return slot > 0 ? slot : rc::kNoSessionSlot;
}

void sa_soapLogout(const char* request, const char* mac, std::uint32_t ip) {
  char id[kSessionIdSize + 1];
  if (sa_cookieSessionId(request, id, sizeof id)) sa_sessionEnd(id, mac, ip);
}

void sa_webLogout() {
  dbg_print(3, "[upnp_sa] WebLogout\n");
  zeloNvramConfig_set("plind_WebLogout", "1");
  platform_system("killall -SIGUSR1 httpd");
}

int sa_updateAdminCredential(int operation, const char* value) {
  dbg_print(3, "%s(%d): operation = %d\n", "sa_updateAdminCredential", __LINE__, operation);
  if (value == nullptr) value = "";
  switch (static_cast<CredentialOp>(operation)) {
    case CredentialOp::kChangePassword:
      return change_password();
    case CredentialOp::kRecoverySwitch:
      // Written only when the number differs from the stored one. Anything but 1 turns recovery
      // off: with "1" stored, "2" stores "0".
      if (std::atoi(value) != std::atoi(zeloNvramConfig_get("enable_password_recovery")))
        zeloNvramConfig_set("enable_password_recovery", std::atoi(value) == 1 ? "1" : "0");
      return rc::kSuccess;
    case CredentialOp::kQuestion1:
      return store_question("password_question1", value, 9);
    case CredentialOp::kAnswer1:
      return store_answer("password_answer1", value);
    case CredentialOp::kQuestion2:
      return store_question("password_question2", value, 8);
    case CredentialOp::kAnswer2:
      return store_answer("password_answer2", value);
  }
  // Reached for an operation number outside 1..6.
  return rc::kInvalidValue;
}

int security_question1(int, HandlerArgs&, char* value) { return copy_key("password_question1", value); }
int security_question2(int, HandlerArgs&, char* value) { return copy_key("password_question2", value); }
