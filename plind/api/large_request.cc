/*
 * Decides whether a request may exceed the usual size limit. The text is tested first, path and
 * then named action, and only a request that passes has its client checked for lockout and
 * session. This order matters because the session check can count a failure, which an unrelated
 * request must not cause. Only then is the limit computed from the argument table.
 */
#include "large_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "admission.h"
#include "auth_failures.h"
#include "client_mac.h"
#include "common/strutil.h"
#include "credentials.h"
#include "sessions.h"
#include "vocabulary.h"

namespace {

constexpr std::string_view kManagementPath = "soap/server_sa";
constexpr std::string_view kIgdPathPrefix = "Public_UPNP_C";
constexpr std::string_view kSoapActionHeader = "SOAPAction:";

// The size test comes first because an empty result must not depend on reading past a short text.
bool contains_nocase(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return false;
  for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i)
    if (strncasecmp(text.data() + i, pattern.data(), pattern.size()) == 0) return true;
  return false;
}

// A POST whose path goes to the management API (and not to an IGD control
// path, which the router takes first).
bool is_management_post(const char* request) {
  // Only the request line is examined, so a path quoted in a header or the body has no effect.
  std::string_view line(request, std::strcspn(request, "\r\n"));
  if (line.size() < 5 || strncasecmp(line.data(), "POST ", 5) != 0) return false;
  line.remove_prefix(5);
  std::string_view path = line.substr(0, line.find(' '));
  return contains_nocase(path, kManagementPath) && !contains_nocase(path, kIgdPathPrefix);
}

// The action the SOAPAction header names: the text after "#" up to a quote,
// a blank or the line end.
std::string_view soap_action_name(const char* request) {
  const char* header = stristr(request, kSoapActionHeader.data());
  if (header == nullptr) return {};
  std::string_view value(header + kSoapActionHeader.size(),
                         std::strcspn(header + kSoapActionHeader.size(), "\r\n"));
  // A header value without "#" names no action and gives an empty view, which matches neither file
  // action.
  std::size_t hash = value.find('#');
  if (hash == std::string_view::npos) return {};
  value.remove_prefix(hash + 1);
  return value.substr(0, value.find_first_of("\" \t"));
}

bool names_file_action(const char* request) {
  if (sa_serviceFromSoapAction(request) != kServiceDeviceConfig) return false;
  std::string_view action = soap_action_name(request);
  // The comparison is exact, including case.
  return action == "SetConfiguration" || action == "SetFirmware";
}

bool client_admitted(const char* request, unsigned int client_addr) {
  char ip_text[INET_ADDRSTRLEN];
  in_addr addr{client_addr};
  inet_ntop(AF_INET, &addr, ip_text, sizeof ip_text);
  char mac[kClientMacSize];
  sa_lookupClientMac(ip_text, mac, sizeof mac);
  // Lockout is tested before the cookie, so a locked-out client's session is not checked at all.
  if (sa_authIsLockedOut(mac, client_addr)) return false;
  char id[kSessionIdSize + 1];
  return sa_cookieSessionId(request, id, sizeof id) && sa_sessionCheck(id, mac, client_addr);
}

std::size_t largest_payload() {
  std::size_t largest = 0;
  for (std::int32_t id : {keyword::NewConfigFile, keyword::NewFirmware})
    if (const KeywordEntry* kw = sa_keywordById(id))
      largest = std::max(largest, static_cast<std::size_t>(std::max(kw->max_length, 0)));
  return largest;
}

}  // namespace

std::size_t sa_largeRequestLimit(const char* request, unsigned int client_addr) {
  if (!is_management_post(request) || !names_file_action(request)) return 0;
  if (!client_admitted(request, client_addr)) return 0;
  return largest_payload() + kLargeRequestEnvelope;
}
