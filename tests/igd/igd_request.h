#pragma once
// IGD control requests as a UPnP client writes them, and what to read from
// the replies.
#include <string>
#include <utility>
#include <vector>

namespace igd_test {

using Args = std::vector<std::pair<std::string, std::string>>;

inline const char* const kServiceNames[5] = {"Layer3Forwarding", "WANCommonInterfaceConfig", "WANIPConnection",
                                             "WANEthernetLinkConfig", "WANPPPConnection"};

inline std::string service_urn(int index) {
  return std::string("urn:schemas-upnp-org:service:") + kServiceNames[index] + ":1";
}

// The body of a control request: envelope, prefixed action element with its
// namespace, one line per argument.
inline std::string soap_body(int service, const std::string& action, const Args& args) {
  std::string body =
      "<?xml version=\"1.0\"?>\r\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:" +
      action + " xmlns:u=\"" + service_urn(service) + "\">\r\n";
  for (const auto& [name, value] : args) body += "<" + name + ">" + value + "</" + name + ">\r\n";
  body += "</u:" + action + "></s:Body></s:Envelope>\r\n";
  return body;
}

inline std::string http_post(int service, const std::string& action, const std::string& body) {
  return "POST /Public_UPNP_C" + std::to_string(service + 1) +
         " HTTP/1.1\r\nHOST: 192.168.1.1:5000\r\nCONTENT-TYPE: text/xml; charset=\"utf-8\"\r\nSOAPACTION: \"" +
         service_urn(service) + "#" + action + "\"\r\nCONTENT-LENGTH: " + std::to_string(body.size()) + "\r\n\r\n" +
         body;
}

inline std::string request(int service, const std::string& action, const Args& args = {}) {
  return http_post(service, action, soap_body(service, action, args));
}

// UPnP error code of a fault reply, 0 for a 200 reply, -1 for anything else.
inline int fault_code(const std::string& reply) {
  if (reply.rfind("HTTP/1.1 200 OK\r\n", 0) == 0) return 0;
  if (reply.rfind("HTTP/1.1 500 Internal Server Error\r\n", 0) != 0) return -1;
  std::size_t at = reply.find("<errorCode>");
  return at == std::string::npos ? -1 : std::atoi(reply.c_str() + at + 11);
}

// The text between <s:Body>\r\n and </s:Body> of a 200 reply.
inline std::string response_element(const std::string& reply) {
  std::size_t start = reply.find("<s:Body>\r\n");
  std::size_t end = reply.find("</s:Body>");
  if (start == std::string::npos || end == std::string::npos) return "";
  return reply.substr(start + 10, end - start - 10);
}

// Content of the first element of that name in the reply.
inline std::string element(const std::string& reply, const std::string& name) {
  std::size_t start = reply.find("<" + name + ">");
  if (start == std::string::npos) return "<absent>";
  start += name.size() + 2;
  std::size_t end = reply.find("</" + name + ">", start);
  return end == std::string::npos ? "<absent>" : reply.substr(start, end - start);
}

}  // namespace igd_test
