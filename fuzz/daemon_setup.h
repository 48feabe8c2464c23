#pragma once
// plind as its main assembles it, inside the fuzz router, for harnesses that
// drive whole requests through the byte seam. Nothing reboots: a request
// that would reboot the router leaves the flags for the next one to clear.
#include <string>
#include <string_view>

namespace fuzz {

// Once per process.
void make_daemon();

// A fresh session of the client, the only one in the table, with no
// failed logins recorded: its id (128 hex digits).
std::string fresh_session();

// Answers one request given as bytes, as the listener hands it on; the
// reply bytes.
std::string answer(std::string_view request);

// The text with every "@SESSION@" replaced by session.
std::string with_session(std::string_view text, const std::string& session);

}  // namespace fuzz
