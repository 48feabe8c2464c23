#include "soap_frame.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "common/eventlog.h"
#include "common/netaddr.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "frame/reply_out.h"

char CPRequest[kSoapTextSize];
SoapArgument soapRequestList[kSoapMaxArgs];
char SOAP_body[kSoapTextSize];
char tempBuf[kSoapTextSize];
int currentServiceId = kServiceIdWANIPConnection;

namespace {

constexpr std::size_t kMaxArgumentSection = 2047;
constexpr std::size_t kMaxStartTokens = 10;
constexpr unsigned int kEventLogCategory = 0x80008;
constexpr std::size_t kSetEventSize = 128;

// "SERVER:%s/%s UPnP/1.0 VELTRIX-UPNP/1.0" with "Linux" and "2.6.12", filled in once here.
constexpr std::string_view kServerLine = "SERVER:Linux/2.6.12 UPnP/1.0 VELTRIX-UPNP/1.0\r\n";
constexpr std::string_view kEnvelopeOpen =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
// The bodies: a text before the envelope's opening tag, one between it and
// SOAP_body, and one behind SOAP_body.
struct BodyFrame {
  std::string_view before_envelope, after_envelope, tail;
};
constexpr BodyFrame kSuccessFrame{"<?xml version=\"1.0\"?>\r\n", "\r\n<s:Body>\r\n", "</s:Body>\r\n</s:Envelope>\r\n"};
constexpr BodyFrame kFaultFrame{
    "",
    "\r\n<s:Body>\r\n<s:Fault>\r\n<faultcode>s:Client</faultcode>\r\n<faultstring>UPnPError</faultstring>\r\n"
    "<detail>\r\n<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">\r\n<errorCode>",
    "</UPnPError>\r\n</detail>\r\n</s:Fault>\r\n</s:Body>\r\n</s:Envelope>\r\n"};

// Response element lines: "<u:" or "</u:", the action name, then one of these.
constexpr std::string_view kOpenIP = "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n";
constexpr std::string_view kOpenPPP = "Response xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\">\r\n";
constexpr std::string_view kClose = "Response>\r\n";
constexpr std::string_view kEmptyIP = "Response xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>\r\n";
constexpr std::string_view kEmptyPPP = "Response xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\"/>\r\n";

struct ErrorText {
  int code;
  const char* text;
};
constexpr std::array<ErrorText, 24> kErrorTexts{{
    {401, "InvalidAction"},
    {402, "InvalidArgs"},
    {403, "OutofSync"},
    {501, "ActionFailed"},
    {603, "OutofMemory"},
    {703, "InactiveConnectionStateRequired"},
    {704, "ConnectionSetupFailed"},
    {706, "AConnectionNotConfigured"},
    {707, "DisconnectInProgress"},
    {710, "InvalidConnectionType"},
    {711, "InvalidConnectionType"},
    {712, "NullValueAtSpecifiedArrayIndex"},
    {713, "SpecifiedArrayIndexInvalid"},
    {714, "NoSuchEntryInArray"},
    {715, "WildcardnotPermittedinSrcIP"},
    {716, "WildcardnotPermittedinExtPort"},
    {718, "ConflictinMappingEntry"},
    {720, "InvalidDeviceUUID"},
    {721, "InvalidServiceID"},
    {723, "InvalidConnectionServiceSelection"},
    {724, "SamePortValuesRequired"},
    {725, "OnlyPermanentLeasesSupported"},
    {726, "RemoteHostOnlySupportsWildcard"},
    {727, "ExtPortOnlySupportsWildcard"},
}};

// The request without CR and LF, and the argument section of it.
char g_work[kSoapMaxRequest + 1];
char g_section[kMaxArgumentSection + 1];

void append_text(char* dst, std::size_t size, const char* src) {
  std::size_t used = std::strlen(dst);
  if (used + 1 >= size) return;
  std::size_t n = std::strlen(src);
  if (n > size - 1 - used) n = size - 1 - used;
  std::memcpy(dst + used, src, n);
  dst[used + n] = '\0';
}

void copy_cut(char* dst, std::size_t size, const char* src, std::size_t len) {
  if (len > size - 1) len = size - 1;
  std::memcpy(dst, src, len);
  dst[len] = '\0';
}

// out = prefix + name + suffix; out holds all three (snprintf cost a
// thousand instructions a tag here, several tags an argument).
std::size_t make_tag(char* out, std::string_view prefix, std::string_view name, std::string_view suffix) {
  std::memcpy(out, prefix.data(), prefix.size());
  std::memcpy(out + prefix.size(), name.data(), name.size());
  std::memcpy(out + prefix.size() + name.size(), suffix.data(), suffix.size());
  std::size_t len = prefix.size() + name.size() + suffix.size();
  out[len] = '\0';
  return len;
}

// Where findtok found the plain opening tag of a name and the closing tag
// after it; null when it did not.
struct ValueAt {
  const char* open = nullptr;
  const char* closing = nullptr;
};
ValueAt find_value(const char* text, const char* name, char* out);

// One copy for the success and the fault reply: size counts on the router.
// The body's length is the sum of its parts, so headers and body are joined
// straight into the reply.
[[gnu::noinline]] void write_body(char* reply, std::size_t size, std::string_view status_headers,
                                  const BodyFrame& frame) {
  std::string_view element = SOAP_body;
  std::size_t body_len = frame.before_envelope.size() + kEnvelopeOpen.size() + frame.after_envelope.size() +
                         element.size() + frame.tail.size();
  char length[48] = "CONTENT-LENGTH:";
  char* end = put_decimal(length + 15, static_cast<long>(body_len));
  std::memcpy(end, "\r\n\r\n", 4);
  join_text(reply, size,
            {status_headers, kServerLine, {length, static_cast<std::size_t>(end + 4 - length)}, frame.before_envelope,
             kEnvelopeOpen, frame.after_envelope, element, frame.tail});
}

// Parses one argument element starting at lt (its "<"). Returns the position
// to continue from, null to stop with the count so far, or sets *error.
const char* parse_argument(const char* lt, int index, int* error) {
  const char* name = lt + 1;
  const char* gt = std::strchr(name, '>');
  if (gt == nullptr) {
    // A blank anywhere after the name makes it an unclosed tag.
    if (std::strchr(name, ' ') != nullptr) *error = -402;
    return nullptr;
  }
  // Only a blank before the ">" ends the name: no scan of the rest.
  const auto* blank = static_cast<const char*>(std::memchr(name, ' ', static_cast<std::size_t>(gt - name)));
  const char* name_end = blank != nullptr ? blank : gt;
  SoapArgument& entry = soapRequestList[index];
  copy_cut(entry.name, sizeof entry.name, name, static_cast<std::size_t>(name_end - name));
  std::size_t len = std::strlen(entry.name);
  if (std::strchr(entry.name, '/') != nullptr) {
    // "<Name/>" is an argument with an empty value; any other "/" is the
    // closing tag of the action.
    bool empty_element = len > 1 && entry.name[0] != '/' && entry.name[len - 1] == '/' &&
                         std::memchr(entry.name, '/', len - 1) == nullptr;
    if (!empty_element) {
      entry.name[0] = '\0';
      return nullptr;
    }
    entry.name[len - 1] = '\0';
  }
  ValueAt found = find_value(g_section, entry.name, entry.value);
  entry.in_use = 1;

  char closing[kSoapTextSize + 4];
  std::size_t closing_len = make_tag(closing, "</", entry.name, ">");
  // The first "<Name>" is mostly this one: its closing tag is found already.
  if (found.open == lt && found.closing != nullptr) return found.closing + closing_len;
  if (const char* c = std::strstr(lt, closing)) return c + closing_len;
  if (const char* c = std::strstr(lt, "/>")) return c + 2;
  dbg_print(3, "Error not SOAP Object(%s).\n", entry.name);
  std::memset(&entry, 0, sizeof entry);
  *error = -400;
  return nullptr;
}

// Copies text[0, len) into out without its CR and LF characters, a run at
// a time (memchr is cheaper per call than strcspn with a set); returns the
// length written.
std::size_t copy_without_line_breaks(const char* text, std::size_t len, char* out) {
  std::size_t w = 0;
  const char* end = text + len;
  for (const char* p = text;;) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* line_end = lf != nullptr ? lf : end;
    while (p < line_end) {
      const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(line_end - p)));
      const char* run_end = cr != nullptr ? cr : line_end;
      std::memcpy(out + w, p, static_cast<std::size_t>(run_end - p));
      w += static_cast<std::size_t>(run_end - p);
      p = run_end + (cr != nullptr ? 1 : 0);
    }
    if (lf == nullptr) return w;
    p = lf + 1;
  }
}

}  // namespace

namespace {

// The end of find_token_get_val: the value runs from pos (behind the start
// tokens in text) to end.
const char* value_up_to(const char* text, const char* pos, const char* end, char* out, std::size_t size) {
  const char* stop = std::strstr(pos, end);
  if (stop == nullptr) {
    dbg_print(3, "Could not fine endded string \"%s\" in %s!\n", end, text);
    return nullptr;
  }
  std::size_t len = static_cast<std::size_t>(stop - pos);
  if (len < size) copy_cut(out, size, pos, len);
  return stop;
}

}  // namespace

const char* find_token_get_val(const char* text, const char* const* starts, const char* end, char* out,
                               std::size_t size) {
  if (size > 0) out[0] = '\0';
  const char* pos = text;
  for (std::size_t i = 0; i < kMaxStartTokens && starts[i] != nullptr && starts[i][0] != '\0'; ++i) {
    const char* found = std::strstr(pos, starts[i]);
    if (found == nullptr) {
      dbg_print(3, "Could not fine started string \"%s\" in %s!\n", starts[i], text);
      return nullptr;
    }
    pos = found + std::strlen(starts[i]);
  }
  return value_up_to(text, pos, end, out, size);
}

void findtok(const char* text, const char* name, char* out) { find_value(text, name, out); }

namespace {

ValueAt find_value(const char* text, const char* name, char* out) {
  constexpr std::size_t kCut = 1020;
  std::string_view cut(name, strnlen(name, kCut));
  char open[kCut + 3];
  char closing[kCut + 4];
  make_tag(open, "<", cut, ">");
  make_tag(closing, "</", cut, ">");
  out[0] = '\0';
  ValueAt found;
  if (const char* at = std::strstr(text, open)) {
    // Found already: searching it again as a start token is the same scan.
    found.open = at;
    found.closing = value_up_to(text, at + cut.size() + 2, closing, out, kSoapTextSize);
  } else if (std::strstr(text, closing) != nullptr) {
    // An opening tag with attributes: "<Name" ... ">".
    char open_start[kCut + 2];
    make_tag(open_start, "<", cut, "");
    const char* starts[] = {open_start, ">", ""};
    find_token_get_val(text, starts, closing, out, kSoapTextSize);
  }
  return found;
}

}  // namespace

int soap_parser(const char* request) {
  // NUL-terminated texts: an empty start is enough, not 1 KiB of zeros.
  CPRequest[0] = '\0';
  std::size_t len = std::strlen(request);
  if (len > kSoapMaxRequest) return -402;
  g_work[copy_without_line_breaks(request, len, g_work)] = '\0';

  const char* envelope = std::strstr(g_work, "Envelope");
  if (envelope == nullptr) {
    dbg_print(3, "erro not SOAP Object!!!\n");
    return -400;
  }
  const char* body = std::strstr(envelope, "Body>");
  const char* colon = body ? std::strchr(body + 5, ':') : nullptr;
  const char* blank = colon ? std::strchr(colon + 1, ' ') : nullptr;
  if (blank == nullptr) return -402;
  std::size_t name_len = static_cast<std::size_t>(blank - (colon + 1));
  if (name_len < sizeof CPRequest) copy_cut(CPRequest, sizeof CPRequest, colon + 1, name_len);
  dbg_print(3, "%s(%d), CPRequest = %s\n", "soap_parser", __LINE__, CPRequest);
  if (CPRequest[0] == '\0') return -402;

  const char* gt = std::strchr(blank, '>');
  const char* lt = gt ? std::strchr(gt, '<') : nullptr;
  const char* section_end = lt ? std::strstr(lt + 1, "Body>") : nullptr;
  if (section_end == nullptr) return -402;
  std::size_t section_len = static_cast<std::size_t>(section_end - lt);
  g_section[0] = '\0';
  if (section_len <= kMaxArgumentSection - 1) copy_cut(g_section, sizeof g_section, lt, section_len);
  if (g_section[0] == '\0') return -402;

  const char* pos = g_section;
  for (int i = 0;;) {
    const char* next_lt = std::strchr(pos, '<');
    if (next_lt == nullptr) return i;
    int error = 0;
    pos = parse_argument(next_lt, i, &error);
    if (error != 0) return error;
    if (pos == nullptr) return i;
    if (++i == kSoapMaxArgs) {
      dbg_print(3, "exceed the max request number\n");
      return -10;
    }
  }
}

const char* soap_error_description(int code) {
  for (const auto& e : kErrorTexts)
    if (e.code == code) return e.text;
  return "NoneDefineError";
}

void soap_response_message_handler(char* reply, std::size_t size) {
  write_body(reply, size, "HTTP/1.1 200 OK\r\nCONTENT-TYPE:text/xml; charset=\"utf-8\"\r\nEXT:\r\n", kSuccessFrame);
}

void soap_error_message_handler(int code, char* reply, std::size_t size) {
  dbg_print(1, "%s(%d)error number is %d \n", "soap_error_message_handler", __LINE__, code);
  std::snprintf(SOAP_body, sizeof SOAP_body, "%d</errorCode>\r\n<errorDescription>%s</errorDescription>", code,
                soap_error_description(code));
  write_body(reply, size, "HTTP/1.1 500 Internal Server Error\r\nEXT:\r\nCONTENT-TYPE:text/xml\r\n", kFaultFrame);
}

void soap_send_reply(int sock, const char* reply) {
  std::size_t len = std::strlen(reply);
  for (std::size_t done = 0; done < len;) {
    ssize_t n = upnp_send(sock, reply + done, len - done);
    if (n <= 0) {
      dbg_print(2, "%s(%d): send failed\n", "soap_send_reply", __LINE__);
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void soap_log_set_event(const char* control_path, unsigned int client_addr) {
  char addr[INET_ADDRSTRLEN];
  char line[kSetEventSize];
  std::size_t len =
      join_text(line, sizeof line, {"[UPnP set event: ", control_path, "] from source ", std::string_view(addr, format_ipv4(client_addr, addr)), ","});
  orlinWriteLog(line, static_cast<int>(len), kEventLogCategory);
}

void soap_body_append(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(tempBuf, sizeof tempBuf, format, ap);
  va_end(ap);
  append_text(SOAP_body, sizeof SOAP_body, tempBuf);
}

namespace {
// Joined in place behind SOAP_body's text, cut where SOAP_body ends. Not
// inlined into its three callers: size counts on the router.
[[gnu::noinline]] void append_element_line(std::string_view head, const char* action, std::string_view tail) {
  std::size_t used = std::strlen(SOAP_body);
  join_text(SOAP_body + used, sizeof SOAP_body - used, {head, action, tail});
}
}  // namespace

void soap_body_element(const char* name, const char* value) {
  std::size_t used = std::strlen(SOAP_body);
  join_text(SOAP_body + used, sizeof SOAP_body - used, {"<", name, ">", value, "</", name, ">\r\n"});
}

void soap_body_open(const char* action) {
  append_element_line("<u:", action, currentServiceId == kServiceIdWANIPConnection ? kOpenIP : kOpenPPP);
}
void soap_body_close(const char* action) { append_element_line("</u:", action, kClose); }
void soap_body_empty(const char* action) {
  append_element_line("<u:", action, currentServiceId == kServiceIdWANIPConnection ? kEmptyIP : kEmptyPPP);
}

const char* soap_argument(int n, const char* name) {
  for (int i = 0; i < n && i < kSoapMaxArgs; ++i)
    if (std::strcmp(soapRequestList[i].name, name) == 0) return soapRequestList[i].value;
  return nullptr;
}

int soap_serve(const char* control_path, const SoapAction* actions, std::size_t action_count, int service_id,
               const char* request, int sock, unsigned int client_addr, char* reply, std::size_t reply_size) {
  int code = 0;
  if (request == nullptr || request[0] == '\0') {
    code = 402;
  } else {
    SOAP_body[0] = '\0';  // lines are appended behind its text
    int argc = soap_parser(request);
    if (argc < 0) {
      code = -argc;
    } else {
      if (service_id != 0) currentServiceId = service_id;
      const SoapAction* action = nullptr;
      for (std::size_t i = 0; i < action_count && action == nullptr; ++i)
        if (std::strcmp(CPRequest, actions[i].name) == 0) action = &actions[i];
      if (action == nullptr) {
        code = 401;
      } else {
        if (action->changes) soap_log_set_event(control_path, client_addr);
        code = action->run(argc);
      }
    }
  }
  if (code == 0) soap_response_message_handler(reply, reply_size);
  else soap_error_message_handler(code, reply, reply_size);
  soap_send_reply(sock, reply);
  return 0;
}
