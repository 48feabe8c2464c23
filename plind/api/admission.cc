#include "admission.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

#include "api_hooks.h"
#include "auth_failures.h"
#include "client_mac.h"
#include "common/netaddr.h"
#include "common/nvram.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "credentials.h"
#include "frame/log.h"
#include "response.h"
#include "sessions.h"
#include "vocabulary.h"

char ClientIP[kClientIpSize];
char ClientMAC[kClientMacSize];
char sa_service_type_buf[kServiceTypeBufSize];
char NewEnable = 'X';
char NewMACAddress[32];
char NewDeviceID[64];
char NewUsername[96];
char NewPassword[96];

namespace {

constexpr std::string_view kSoapActionHeader = "SOAPAction:";
constexpr std::size_t kSoapActionValueMax = 127;
constexpr std::size_t kAuthTableLine = 128;  // 127 characters at a time
constexpr const char* kAuthTable = "/tmp/opendns_auth.tbl";

constexpr std::string_view kAuthenticateForms[] = {
    " urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate",
    " \"urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate",
};
constexpr std::string_view kLoginForms[] = {
    " urn:VELTRIX-ROUTER:service:DeviceConfig:1#SOAPLogin",
    " \"urn:VELTRIX-ROUTER:service:DeviceConfig:1#SOAPLogin",
};

bool begins_with_any(const char* text, std::span<const std::string_view> forms) {
  std::string_view t(text);
  return std::any_of(forms.begin(), forms.end(), [&](std::string_view f) { return t.starts_with(f); });
}

// The header value: after "SOAPAction:" up to the first CR, cut to 127.
void soap_action_value(const char* after_header, char (&out)[kSoapActionValueMax + 1]) {
  std::size_t len = std::min(std::strcspn(after_header, "\r"), kSoapActionValueMax);
  std::memcpy(out, after_header, len);
  out[len] = '\0';
}

// Login needs no cookie: a stale one must not stand in its way.
bool is_login_action_line(const char* request, const char* header) {
  if (header != request && header[-1] != '\n') return false;
  std::string_view line(header, std::strcspn(header, "\r"));
  char text[1024];
  copy_text(text, std::min(sizeof text, line.size() + 1), header);
  return stristr(text, "service:DeviceConfig:1#SOAPLogin") != nullptr;
}

// A client without a session may log in or authenticate, and only that: the
// rest of the header value and the body also take part in choosing the
// service and the action, so both are checked, not just the header's start.
bool exempt_action_only(const char* request, const char* after_header, int service) {
  if (begins_with_any(after_header, kAuthenticateForms))
    return service == kServiceParentalControl && sa_selectAction(service, request) == action::Authenticate;
  if (begins_with_any(after_header, kLoginForms))
    return service == kServiceDeviceConfig && sa_selectAction(service, request) == action::SOAPLogin;
  return false;
}

// A client the ARP table does not know has no MAC text; an empty text would
// be found on every line.
bool mac_in_auth_table(const char* mac) {
  if (mac[0] == '\0') return false;
  router::Path path(kAuthTable);
  std::FILE* f = path.ok() ? std::fopen(path, "re") : nullptr;
  if (f == nullptr) return false;
  char line[kAuthTableLine];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) found = std::strstr(line, mac) != nullptr;
  std::fclose(f);
  return found;
}

// Parental control: the one-character NewEnable value.
void take_new_enable(const char* from) {
  const char* p = stristr(from, "NewEnable");
  if (p == nullptr) return;
  NewEnable = 'X';
  if (p[9] != '\0' && p[10] != '\0' && p[11] == '<') NewEnable = p[10];
  dbg_print(3, "NewEnable = %c\n", NewEnable);
}

// NewMACAddress / NewDeviceID: the value starts a fixed distance after the
// name (longer when the typed form occurs) and ends at the end tag.
// 605 when too long or the end lies before the start.
int take_fixed_offset_value(const char* from, const char* name, const char* typed_form, std::size_t typed_skip,
                            std::size_t plain_skip, const char* end_tag, std::size_t max_len, char* store) {
  const char* p = stristr(from, name);
  if (p == nullptr) return 0;
  store[0] = '\0';
  std::size_t skip = stristr(from, typed_form) ? typed_skip : plain_skip;
  const char* end = stristr(from, end_tag);
  if (end == nullptr) return 0;
  std::size_t start = static_cast<std::size_t>(p - from) + skip;
  std::size_t stop = static_cast<std::size_t>(end - from);
  if (stop < start || stop - start > max_len) return rc::kValueTooLong;
  std::memcpy(store, from + start, stop - start);
  store[stop - start] = '\0';
  dbg_print(3, "%s = %s\n", name, store);
  return 0;
}

// Authenticate: from the first ">" after the element name to its end tag.
int take_element_value(const char* from, const char* open, const char* end_tag, char* store) {
  const char* p = stristr(from, open);
  if (p == nullptr) return 0;
  store[0] = '\0';
  const char* gt = std::strchr(p, '>');
  const char* end = stristr(from, end_tag);
  if (gt == nullptr || end == nullptr) return 0;
  const char* start = gt + 1;
  if (end < start || static_cast<std::size_t>(end - start) > 64) return rc::kValueTooLong;
  std::memcpy(store, start, static_cast<std::size_t>(end - start));
  store[end - start] = '\0';
  return 0;
}

int take_parental_control_arguments(const char* after_header) {
  if (begins_with_any(after_header, kAuthenticateForms)) {
    // Credentials are this request's own: an element left out must not stand
    // in with what an earlier client sent.
    NewUsername[0] = NewPassword[0] = '\0';
    if (int r = take_element_value(after_header, "<NewUsername", "</NewUsername>", NewUsername)) return r;
    return take_element_value(after_header, "<NewPassword", "</NewPassword>", NewPassword);
  }
  take_new_enable(after_header);
  if (int r = take_fixed_offset_value(after_header, "NewMACAddress", "NewMACAddress xsi:type=\"xsd:string\">", 36, 14,
                                      "</NewMACAddress>", 31, NewMACAddress))
    return r;
  return take_fixed_offset_value(after_header, "NewDeviceID", "NewDeviceID xsi:type=\"xsd:string\">", 34, 12,
                                 "</NewDeviceID>", 32, NewDeviceID);
}

// "urn:VELTRIX-ROUTER" and the request text from the ":" after "urn:xxxx" to
// the end of the service's name, then ":1". False when a part is missing.
bool save_service_urn(const char* request, int service) {
  dbg_print(3, "%s()\n", "sa_saveXMLServiceType");
  sa_service_type_buf[0] = '\0';
  const char* urn = std::strstr(request, "urn:");
  if (urn == nullptr || std::strlen(urn) < 8) return false;
  const char* colon = std::strchr(urn + 8, ':');
  std::string_view name = sa_serviceName(service);
  char name_text[kServiceNameSize];
  copy_text(name_text, std::min(sizeof name_text, name.size() + 1), name.data());
  const char* found = name_text[0] ? stristr(request, name_text) : nullptr;
  if (colon == nullptr || found == nullptr) return false;
  const char* name_end = found + name.size();
  if (name_end <= colon) return false;
  join_text(sa_service_type_buf, sizeof sa_service_type_buf,
            {"urn:VELTRIX-ROUTER", {colon, static_cast<std::size_t>(name_end - colon)}, ":1"});
  dbg_print(3, "sa_service_type_buf = %s\n", sa_service_type_buf);
  return true;
}

// The service the SOAPAction value names, or -1. One copy for both callers.
[[gnu::noinline]] int service_of_header(const char* after_header) {
  char value[kSoapActionValueMax + 1];
  soap_action_value(after_header, value);
  for (int i = 0; i < kServiceMatchCount; ++i) {
    std::string_view name = sa_serviceName(i);
    char name_text[kServiceNameSize];
    copy_text(name_text, std::min(sizeof name_text, name.size() + 1), name.data());
    if (name_text[0] != '\0' && stristr(value, name_text) != nullptr) return i;
  }
  return -1;
}

}  // namespace

int sa_serviceFromSoapAction(const char* request) {
  const char* header = stristr(request, kSoapActionHeader.data());
  return header ? service_of_header(header + kSoapActionHeader.size()) : -1;
}

int sa_method_check(char* request, int sock, unsigned int client_addr, int request_len) {
  dbg_print(2, "%s()\n", "sa_method_check");
  sa_clearResponseCode();
  const char* header = stristr(request, kSoapActionHeader.data());
  if (header == nullptr) return -1;
  const char* after_header = header + kSoapActionHeader.size();
  int service = service_of_header(after_header);

  char ip_text[INET_ADDRSTRLEN];
  format_ipv4(client_addr, ip_text);
  char mac[kClientMacSize];
  sa_lookupClientMac(ip_text, mac, sizeof mac);

  if (sa_authIsLockedOut(mac, client_addr)) return sa_sendErrorReply(sock, rc::kLockedOut);
  copy_text(ClientIP, sizeof ClientIP, ip_text);
  copy_text(ClientMAC, sizeof ClientMAC, mac);

  bool admitted = false;
  if (!is_login_action_line(request, header)) {
    char id[kSessionIdSize + 1];
    if (sa_cookieSessionId(request, id, sizeof id)) {
      if (!sa_sessionCheck(id, mac, client_addr)) return sa_sendErrorReply(sock, rc::kNotAuthorised);
      admitted = true;
    }
  }
  if (!admitted && !zeloNvramConfig_match("lan_ipaddr", ip_text) &&
      !exempt_action_only(request, after_header, service) && !mac_in_auth_table(mac))
    return sa_sendErrorReply(sock, rc::kNotAuthorised);

  if (service == kServiceParentalControl)
    if (int r = take_parental_control_arguments(after_header)) return sa_sendErrorReply(sock, r);
  if (service < 0) return sa_sendErrorReply(sock, rc::kNotAuthorised);
  if (!save_service_urn(request, service)) return sa_sendErrorReply(sock, rc::kNotAuthorised);

  int result = sa_processResponse(service, request, sock, request_len, client_addr);
  if (result > 1) return sa_sendErrorReply(sock, result);
  if (result < 0) return -1;
  if (auto post_reply = sa_apiHooks().post_reply_actions) post_reply(sock);
  return 0;
}
