// The IGD request parser, the element scanner and the two reply forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "igd_request.h"
#include "soap_frame.h"

using namespace igd_test;

namespace {

// Feeds request texts to the parser and checks the globals it fills, then sets the globals the
// reply builders read and checks the text they produce. soap_parser() returns the number of
// arguments or a negative result, and leaves the action name in CPRequest and the arguments in
// soapRequestList. The reply side works the other way round: the soap_body functions append to
// SOAP_body under the namespace of currentServiceId, and the message handlers wrap the result in
// HTTP headers and an envelope. As these globals outlive a test, the reply tests set what they
// need first.
const std::string kEnvelope =
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";

// Adds no white space around the inner text, so the lengths measured in the argument section test
// are exact.
std::string wrap(const std::string& inner) { return kEnvelope + "<s:Body>" + inner + "</s:Body></s:Envelope>"; }

std::string action(const std::string& args) {
  return wrap("<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">" + args +
              "</u:AddPortMapping>");
}

// A result of 0 or more is the argument count. Negative ones are mostly a negated fault code, but
// too many arguments give -10. The action field is what CPRequest must hold afterwards, on failure
// too.
struct ParseCase {
  const char* what;
  std::string text;
  int result;
  const char* action;
};

TEST(SoapParser, ResultsAndActionNames) {
  std::string nine, ten;
  // Builds A0 to A8, the nine arguments still accepted; A9 is the tenth and tips the result to
  // -10.
  for (int i = 0; i < 9; ++i) nine += "<A" + std::to_string(i) + ">v</A" + std::to_string(i) + ">";
  ten = nine + "<A9>v</A9>";
  const ParseCase cases[] = {
      {"no envelope", "<Body><u:X a=\"1\"><A>1</A></u:X></Body>", -400, ""},
      {"no body", kEnvelope + "</s:Envelope>", -402, ""},
      {"no prefix: the name runs from the namespace attribute",
       wrap("<GetStatusInfo xmlns:u=\"urn:x\" a=\"1\"></GetStatusInfo>"), 0, "u=\"urn:x\""},
      {"no attribute: no blank behind the name", wrap("<u:GetStatusInfo></u:GetStatusInfo>"), -402, ""},
      {"no arguments, closing tag", wrap("<u:GetStatusInfo xmlns:u=\"urn:x\"></u:GetStatusInfo>"), 0, "GetStatusInfo"},
      {"no arguments, empty element", wrap("<u:GetStatusInfo xmlns:u=\"urn:x\"/>"), 0, "GetStatusInfo"},
      {"nine arguments", action(nine), 9, "AddPortMapping"},
      {"ten arguments", action(ten), -10, "AddPortMapping"},
      {"argument never closed", action("<A>1"), -400, "AddPortMapping"},
      {"blank in a name without any '>' behind it", wrap("<u:X xmlns:u=\"urn:x\"><A b"), -402, "X"},
      {"request too long", std::string(131073, ' ') + action(""), -402, ""},
      {"argument section too long", action("<A>" + std::string(2100, 'x') + "</A>"), -402, "AddPortMapping"},
      {"action name of 1024 characters", wrap("<u:" + std::string(1024, 'N') + " xmlns:u=\"urn:x\"></u:N>"), -402, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(soap_parser(c.text.c_str()), c.result) << c.what;
    // An empty expectation after a row that set a name, as in the row without an attribute, proves
    // that a failed parse clears the previous name.
    EXPECT_STREQ(CPRequest, c.action) << c.what;
  }
}

// The argument section runs from the first "<" behind the action element's
// opening tag to the "Body>" of the closing body tag; only a section shorter
// than 2047 characters is used.
TEST(SoapParser, ArgumentSectionLimit) {
  // Measures the section around an empty value and fills up the difference. The measured part is
  // 30 characters: 7 for the argument tags, 19 for the closing action tag and 4 up to Body. A
  // length of 2046 therefore takes 2016 filler characters; a length below 30 would wrap the
  // unsigned subtraction.
  auto with_section = [](std::size_t section_len) {
    std::string text = action("<A></A>");
    std::size_t start = text.find('<', text.find('>', text.find("AddPortMapping ")));
    std::size_t end = text.find("Body>", start);
    std::size_t filler = section_len - (end - start);
    return action("<A>" + std::string(filler, 'x') + "</A>");
  };
  // The count is still 1 although the value of 2016 characters is itself too long and reads as
  // empty: the limits for section and value are separate.
  EXPECT_EQ(soap_parser(with_section(2046).c_str()), 1);
  EXPECT_EQ(soap_parser(with_section(2047).c_str()), -402);
}

TEST(SoapParser, ArgumentValues) {
  std::string long_value(1024, 'x');
  std::string max_value(1023, 'y');
  std::string text = action(
      "\r\n<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>80\r\n80</NewExternalPort>"
      "<NewEnabled/><NewLeaseDuration />"
      "<NewProtocol>TCP</NewProtocol><NewProtocol>UDP</NewProtocol>"
      "<NewPortMappingDescription>" +
      long_value + "</NewPortMappingDescription><Attr kind=\"a\">v</Attr><Special>&lt;a&amp;b&gt;</Special>");
  // Nine is also the most the parser takes, so another argument added to this text would turn the
  // result into -10.
  ASSERT_EQ(soap_parser(text.c_str()), 9);
  const std::pair<const char*, std::string> expected[] = {
      {"NewRemoteHost", ""},
      {"NewExternalPort", "8080"},  // CR LF dropped before parsing
      {"NewEnabled", ""},
      {"NewLeaseDuration", ""},
      {"NewProtocol", "TCP"},
      {"NewProtocol", "TCP"},  // a repeated name gets its first value
      {"NewPortMappingDescription", ""},  // 1024 characters or more read as empty
      {"Attr", "v"},
      {"Special", "&lt;a&amp;b&gt;"},  // no entity decoding
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_STREQ(soapRequestList[i].name, expected[i].first) << i;
    EXPECT_EQ(soapRequestList[i].value, expected[i].second) << i;
    EXPECT_EQ(soapRequestList[i].in_use, 1) << i;
  }
  // The longest value that is kept needs a request of its own: together with the 1024 characters
  // above, the values alone would reach 2047, the length at which the section is refused.
  std::string longest = action("<D>" + max_value + "</D>");
  ASSERT_EQ(soap_parser(longest.c_str()), 1);
  EXPECT_EQ(std::string(soapRequestList[0].value), max_value);
}

TEST(SoapParser, SoapActionHeaderAndMiniupnpcStyleBody) {
  std::string text = request(2, "AddPortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "8080"}});
  ASSERT_EQ(soap_parser(text.c_str()), 2);
  EXPECT_STREQ(CPRequest, "AddPortMapping");
  // The first parameter is the count returned by soap_parser. With 1, just NewRemoteHost is looked
  // at, so the port in the second entry is not found.
  EXPECT_STREQ(soap_argument(2, "NewExternalPort"), "8080");
  EXPECT_EQ(soap_argument(2, "NewProtocol"), nullptr);
  EXPECT_EQ(soap_argument(1, "NewExternalPort"), nullptr) << "only the first n entries count";
}

TEST(FindToken, ScannerAndElementValues) {
  char out[1024];
  // The start tokens are matched one after the other and an empty string ends the list. Looking
  // for the opening name and then for its closing bracket skips the attribute, so the value begins
  // right behind the tag.
  const char* starts[] = {"<a", ">", ""};
  const char* text = "<x><a k=\"1\">value</a></x>";
  const char* end = find_token_get_val(text, starts, "</a>", out, sizeof out);
  ASSERT_NE(end, nullptr);
  EXPECT_STREQ(end, "</a></x>");
  EXPECT_STREQ(out, "value");
  // The word value needs six bytes with its terminator. With five, the element still counts as
  // found and the pointer is returned, so a caller cannot take a non-null result as proof of a
  // value.
  EXPECT_NE(find_token_get_val(text, starts, "</a>", out, 5), nullptr);
  EXPECT_STREQ(out, "") << "a value that does not fit its buffer is empty";
  const char* missing_start[] = {"<b", ""};
  EXPECT_EQ(find_token_get_val(text, missing_start, "</a>", out, sizeof out), nullptr);
  EXPECT_EQ(find_token_get_val(text, starts, "</b>", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "");

  // An absent element and an empty one both give an empty string, so findtok's output cannot tell
  // them apart. Of repeated elements the first one counts, and blanks inside a value are kept.
  struct Case {
    const char* text;
    const char* name;
    const char* value;
  } cases[] = {
      {"<A>1</A>", "A", "1"},
      {"<A kind=\"x\">2</A>", "A", "2"},
      {"<A/>", "A", ""},
      {"<B>1</B>", "A", ""},
      {"<A>1</A><A>2</A>", "A", "1"},
      {"<A> spaced </A>", "A", " spaced "},
  };
  for (const auto& c : cases) {
    findtok(c.text, c.name, out);
    EXPECT_STREQ(out, c.value) << c.text;
  }
}

std::string body_of(const std::string& reply) {
  // The first blank line ends the headers; the 4 skips its two CR LF pairs. A reply without one
  // yields an empty body.
  std::size_t at = reply.find("\r\n\r\n");
  return at == std::string::npos ? "" : reply.substr(at + 4);
}

TEST(SoapReplies, SuccessReplyHeadersAndEnvelope) {
  std::strcpy(SOAP_body, "<u:XResponse xmlns:u=\"urn:x\"/>\r\n");
  static char reply[4096];
  soap_response_message_handler(reply, sizeof reply);
  std::string r(reply);
  // Built separately so that its size gives the expected CONTENT-LENGTH, which counts from the XML
  // declaration to the last line end.
  std::string body = "<?xml version=\"1.0\"?>\r\n" + kEnvelope +
                     "\r\n<s:Body>\r\n<u:XResponse xmlns:u=\"urn:x\"/>\r\n</s:Body>\r\n</s:Envelope>\r\n";
  EXPECT_EQ(r,
            "HTTP/1.1 200 OK\r\nCONTENT-TYPE:text/xml; charset=\"utf-8\"\r\nEXT:\r\n"
            "SERVER:Linux/2.6.12 UPnP/1.0 VELTRIX-UPNP/1.0\r\nCONTENT-LENGTH:" +
                std::to_string(body.size()) + "\r\n\r\n" + body);
}

TEST(SoapReplies, FaultReplyForKnownAndUnknownCodes) {
  static char reply[4096];
  soap_error_message_handler(401, reply, sizeof reply);
  // Unlike the success body, the fault body has no XML declaration, and its headers come in
  // another order, so the two forms cannot share one expected text.
  std::string body = kEnvelope +
                     "\r\n<s:Body>\r\n<s:Fault>\r\n<faultcode>s:Client</faultcode>\r\n<faultstring>UPnPError"
                     "</faultstring>\r\n<detail>\r\n<UPnPError xmlns=\"urn:schemas-upnp-org:control-1-0\">\r\n"
                     "<errorCode>401</errorCode>\r\n<errorDescription>InvalidAction</errorDescription></UPnPError>"
                     "\r\n</detail>\r\n</s:Fault>\r\n</s:Body>\r\n</s:Envelope>\r\n";
  EXPECT_EQ(std::string(reply),
            "HTTP/1.1 500 Internal Server Error\r\nEXT:\r\nCONTENT-TYPE:text/xml\r\n"
            "SERVER:Linux/2.6.12 UPnP/1.0 VELTRIX-UPNP/1.0\r\nCONTENT-LENGTH:" +
                std::to_string(body.size()) + "\r\n\r\n" + body);

  // A code without a text of its own keeps its number and gets NoneDefineError, as 705 does, which
  // the BPA connect request can return.
  const std::pair<int, const char*> codes[] = {
      {402, "InvalidArgs"}, {704, "ConnectionSetupFailed"}, {711, "InvalidConnectionType"},
      {713, "SpecifiedArrayIndexInvalid"}, {714, "NoSuchEntryInArray"}, {718, "ConflictinMappingEntry"},
      {721, "InvalidServiceID"}, {727, "ExtPortOnlySupportsWildcard"}, {400, "NoneDefineError"},
      {10, "NoneDefineError"}, {705, "NoneDefineError"}, {717, "NoneDefineError"}};
  for (auto [code, text] : codes) {
    soap_error_message_handler(code, reply, sizeof reply);
    std::string b = body_of(reply);
    EXPECT_EQ(fault_code(reply), code);
    EXPECT_NE(b.find(std::string("<errorDescription>") + text + "</errorDescription>"), std::string::npos) << code;
  }
}

TEST(SoapReplies, ResponseTemplatesFollowTheCurrentService) {
  // The soap_body functions append, so the buffer is emptied before each expectation; otherwise
  // the text of the previous step would still stand in front.
  SOAP_body[0] = '\0';
  currentServiceId = kServiceIdWANIPConnection;
  soap_body_open("GetStatusInfo");
  soap_body_close("GetStatusInfo");
  soap_body_empty("AddPortMapping");
  EXPECT_STREQ(SOAP_body,
               "<u:GetStatusInfoResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
               "</u:GetStatusInfoResponse>\r\n"
               "<u:AddPortMappingResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>\r\n");
  SOAP_body[0] = '\0';
  currentServiceId = kServiceIdWANPPPConnection;
  soap_body_empty("AddPortMapping");
  EXPECT_STREQ(SOAP_body,
               "<u:AddPortMappingResponse xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\"/>\r\n");
  SOAP_body[0] = '\0';
  // Writes 100 times 16, or 1600 characters, more than SOAP_body can hold. The text must be cut at
  // one byte below the buffer size, leaving room for the terminator.
  for (int i = 0; i < 100; ++i) soap_body_append("%s", "0123456789abcdef");
  EXPECT_EQ(std::strlen(SOAP_body), sizeof SOAP_body - 1) << "the body never overflows";
  // Puts the global back to WANIPConnection, so that code running later in this process does not
  // inherit the PPP namespace.
  currentServiceId = kServiceIdWANIPConnection;
}

}  // namespace
