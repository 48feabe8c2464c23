#pragma once
// Hand-off of actions to the router's web server: the QoS-rule edits and the
// QoS rule list are carried out by its own form handlers. plind writes a
// ready HTTP request into "/tmp/tmp_http_request.txt", names itself in
// "local_httpd_request_pid", sends SIGILL to the pid of "/var/run/httpd.pid"
// and waits up to five seconds for SIGILL back; the web server's answer is
// the number on the first line of "/tmp/tmp_upnp_sa_response.txt" (the rule
// list follows it for the list request). The answer file is never removed,
// so a web server that does not answer leaves the previous answer in place.
#include <array>
#include <csignal>
#include <cstdint>

#include "value_handler.h"

inline constexpr const char* kHttpRequestFile = "/tmp/tmp_http_request.txt";
inline constexpr const char* kHttpAnswerFile = "/tmp/tmp_upnp_sa_response.txt";
inline constexpr const char* kHttpdPidFile = "/var/run/httpd.pid";
inline constexpr const char* kHttpRequesterKey = "local_httpd_request_pid";
inline constexpr const char* kHttpRequesterName = "upnpd";
// Request of the QoS rule list; no action has this id.
inline constexpr int kQoSRulesRequestId = 174;
inline constexpr int kHandOffWaits = 5;  // one-second waits for the answer

struct HttpHandlerEntry {
  std::int32_t id;  // action id; -1 ends the table
  const char* request;
};
extern const HttpHandlerEntry setHttpHandler[];

// Set before SIGILL goes to the web server, cleared by its answer.
extern volatile std::sig_atomic_t sa_httpWaiting;

// Hands the action to the web server: its answer (a response code), 702
// when the action has no request, 1 when the web server's pid is unknown,
// 501 when there is no answer to read.
int sa_handleHTTPReqRsp(int actionId);

// SIGILL handler: only clears the waiting flag.
void sa_handle_remote_signal(int sig);

// Value handler: the web server's QoS rules, one per line, as it wrote them.
int getQoSRules(int argc, HandlerArgs& args, char* value);

// The hand-off's value handler, for the registry the composition root
// assembles.
inline constexpr std::array<ValueHandlerRow, 1> kHandOffValueHandlers{{
    {"getQoSRules", getQoSRules},
}};
