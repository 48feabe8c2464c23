#pragma once
// A companion app on 127.0.0.2 talking to the real plind over TCP: logs in,
// keeps its session cookie and returns whole replies.
#include <string>

#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

class AppSession {
 public:
  explicit AppSession(TempRouter& r) : plind_(r) {}
  std::string output() const { return plind_.output(); }
  // The session id of the last login ("" before one).
  const std::string& session() const { return cookie_; }

  std::string call(const std::string& service, const std::string& action, const std::string& args) {
    std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M:" + action + ">" + args +
                       "</M:" + action + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    std::string headers = "SOAPAction: \"urn:VELTRIX-ROUTER:service:" + service + ":1#" + action + "\"\r\n";
    if (!cookie_.empty()) headers += "Cookie: sess_id=" + cookie_ + "\r\n";
    TcpClient c(plind_.port(), "127.0.0.2");
    c.send_all(post("/soap/server_sa", body, headers));
    std::string reply = read_soap_reply(c);
    std::size_t at = reply.find("sess_id=");
    if (action == "SOAPLogin" && at != std::string::npos) cookie_ = reply.substr(at + 8, 128);
    return reply;
  }

 private:
  PlindProcess plind_;
  std::string cookie_;
};

// The three digits of the reply's ResponseCode, "none" without one.
inline std::string response_code(const std::string& reply) {
  std::size_t at = reply.find("<ResponseCode>");
  return at == std::string::npos ? "none" : reply.substr(at + 14, 3);
}
