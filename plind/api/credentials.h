#pragma once
// Login, logout and the stored admin credentials.
#include <cstddef>
#include <cstdint>

#include "value_handler.h"

inline constexpr std::size_t kAdminPasswordSize = 129;

// Kept by the set engine for UpdateAdminPassword; read by operation 1.
extern char old_password[kAdminPasswordSize];
extern char new_password[kAdminPasswordSize];

// SOAPLogin: the session's slot number 1..256, 401 for wrong or missing
// credentials (one failure recorded), or 503 when no session can be made.
int sa_soapLogin(const char* request, const char* mac, std::uint32_t ip);
// SOAPLogout: ends the session named by the request's "sess_id" cookie.
void sa_soapLogout(const char* request, const char* mac, std::uint32_t ip);
// WebLogout: asks the web server to end its own login session.
void sa_webLogout();

enum class CredentialOp : int {
  kChangePassword = 1,
  kRecoverySwitch = 2,
  kQuestion1 = 3,
  kAnswer1 = 4,
  kQuestion2 = 5,
  kAnswer2 = 6,
};
// The credential operations of the set engine: 0 or a response code.
int sa_updateAdminCredential(int operation, const char* value);

// The session id of the request's Cookie header ("sess_id=" up to ";" or the
// line end), cut to size - 1. False without a Cookie header or sess_id.
bool sa_cookieSessionId(const char* request, char* out, std::size_t size);

// Value handlers: the numbers of the two recovery questions.
int security_question1(int argc, HandlerArgs& args, char* value);
int security_question2(int argc, HandlerArgs& args, char* value);
