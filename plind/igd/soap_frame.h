#pragma once
// The frame the five IGD control services share: the request parser, the
// argument list, the success and fault replies, sending, and the set-event
// line in the router's event log. All state is module-level and valid for
// one request only.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSoapTextSize = 1024;
inline constexpr int kSoapMaxArgs = 10;
inline constexpr std::size_t kSoapMaxRequest = 131072;
// Reply buffers of the services: the long replies and the short ones.
inline constexpr std::size_t kSoapLongReplySize = 131072;
inline constexpr std::size_t kSoapShortReplySize = 4096;

struct SoapArgument {
  char name[kSoapTextSize];
  char value[kSoapTextSize];
  std::int32_t in_use;
};
static_assert(sizeof(SoapArgument) == 2052);

// Action name of the current request.
extern char CPRequest[kSoapTextSize];
// Arguments of the current request: entries 0..n-1 where n is what
// soap_parser returned; the management API's port-mapping setters collect
// their items here too.
extern SoapArgument soapRequestList[kSoapMaxArgs];
// Response element (success) or code and description (fault).
extern char SOAP_body[kSoapTextSize];
// Scratch line for building SOAP_body.
extern char tempBuf[kSoapTextSize];
// 16 while WANIPConnection runs, 17 while WANPPPConnection runs; selects the
// namespace of the shared actions' replies.
extern int currentServiceId;

inline constexpr int kServiceIdWANIPConnection = 16;
inline constexpr int kServiceIdWANPPPConnection = 17;

// Fills CPRequest and soapRequestList. Returns the number of arguments (0..9)
// or -402 (too long, no action name, no argument section), -400 (no
// "Envelope", an argument never closed), -10 (ten or more arguments).
int soap_parser(const char* request);

// Text content of the named element in text (at most 1023 characters);
// empty when absent or too long.
void findtok(const char* text, const char* name, char* out);

// Finds each start token in turn (the list ends at the first empty one, at
// most ten), then the end token; copies the text between into out when it
// is shorter than size, else makes out empty. Returns the position of the
// end token, or null when a token is missing (out empty).
const char* find_token_get_val(const char* text, const char* const* starts, const char* end, char* out,
                               std::size_t size);

// Wrap SOAP_body into a complete 200 reply / a code into a 500 fault reply.
void soap_response_message_handler(char* reply, std::size_t size);
void soap_error_message_handler(int code, char* reply, std::size_t size);
// Description of a UPnP error code; "NoneDefineError" for codes not in the table.
const char* soap_error_description(int code);

// Sends the NUL-terminated reply until every byte is out or a send fails.
void soap_send_reply(int sock, const char* reply);

// "[UPnP set event: <path>] from source <client>," into the event log.
void soap_log_set_event(const char* control_path, unsigned int client_addr);

// Building SOAP_body: one formatted line through tempBuf; never writes past
// SOAP_body (a line that does not fit is cut).
void soap_body_append(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "<name>value</name>" and CR LF, appended the same way without a format.
void soap_body_element(const char* name, const char* value);
// Response element templates of the connection service that currentServiceId names.
void soap_body_open(const char* action);
void soap_body_close(const char* action);
void soap_body_empty(const char* action);

// Value of the first argument named name among the n parsed ones, or null.
const char* soap_argument(int n, const char* name);

// One action of a service: its exact name, whether it changes something
// (and so writes the set-event line first), and its body. run gets the
// argument count and returns 0 or a UPnP error code.
struct SoapAction {
  const char* name;
  bool changes;
  int (*run)(int argc);
};

// The common handler: parse, pick the action, run it and send one reply.
// service_id, when not 0, becomes currentServiceId after a good parse.
// Always returns 0 (answered; the connection may carry another request).
int soap_serve(const char* control_path, const SoapAction* actions, std::size_t action_count, int service_id,
               const char* request, int sock, unsigned int client_addr, char* reply, std::size_t reply_size);
