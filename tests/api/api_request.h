/*
 * Builds request text and sends it straight to the front door's check function, without a network
 * connection. soap_request makes the whole HTTP message, with login_args and cookie filling in its
 * parts; FrontDoor::call hands it over with a client address and collects the reply, from which
 * session_of takes the id for a later cookie. The client is just the address passed in, so one
 * test can speak for several hosts.
 */
#pragma once
// Management API requests as a companion app sends them, and a fixture that
// runs them through the front door on a socket pair.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <string>

#include "admission.h"
#include "api_test_support.h"
#include "nvram.h"
#include "router_fixture.h"

namespace api_test {

inline std::string soap_request(const std::string& service, const std::string& action, const std::string& args = "",
                                const std::string& extra_headers = "",
                                const std::string& soap_action_value = "") {
  std::string urn = "urn:VELTRIX-ROUTER:service:" + service + ":1";
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                     "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n"
                     "<SOAP-ENV:Body>\r\n<M1:" + action + " xmlns:M1=\"" + urn + "\">\r\n" + args + "</M1:" + action +
                     ">\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  // The header below is written as "SOAPAction:" with no blank, so the default brings its own and
  // a test can leave it out or double it.
  std::string soap_action = soap_action_value.empty() ? " " + urn + "#" + action : soap_action_value;
  return "POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPAction:" + soap_action + "\r\n" +
         extra_headers + "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

inline std::string login_args(const std::string& user, const std::string& password) {
  return "<Username>" + user + "</Username>\r\n<Password>" + password + "</Password>\r\n";
}

inline std::string cookie(const std::string& id) { return "Cookie: sess_id=" + id + "\r\n"; }

inline std::string session_of(const std::string& reply) {
  auto at = reply.find("Set-Cookie: sess_id=");
  if (at == std::string::npos) return "";
  // 20 is the length of "Set-Cookie: sess_id=".
  at += 20;
  return reply.substr(at, reply.find(';', at) - at);
}

// The result is in network byte order; text that is no address gives 0, as the struct starts
// zeroed.
inline unsigned int addr(const char* dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted, &a);
  return a.s_addr;
}

// A router whose ARP table knows three LAN hosts; the admin password is
// "password"; parental control is off.
class FrontDoor : public ::testing::Test {
 protected:
  FrontDoor() {
    for (const char* program : {"killall", "cp", "rm"}) router_.link_program(program, build_dir() + "/sim/simtool");
    router_.write_file("/sim/arp.tbl",
                       "192.168.1.2 aa:bb:cc:00:00:02\n192.168.1.3 aa:bb:cc:00:00:03\n192.168.1.1 00:11:22:33:44:55\n");
    zeloNvramConfig_set("lan_ipaddr", "192.168.1.1");
    zeloNvramConfig_set("http_username", "admin");
    zeloNvramConfig_set("http_passwd_digest", "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7");
    zeloNvramConfig_set("ParentalControl", "0");
  }
  // Sends the request from the client address; the reply it got.
  std::string call(const std::string& request, const char* client = "192.168.1.2", int* result = nullptr) {
    // The check function takes a writable buffer, so it gets a copy and callers can send the same
    // string again.
    std::string copy = request;
    int r = sa_method_check(copy.data(), socket_.daemon_end(), addr(client), static_cast<int>(copy.size()));
    if (result) *result = r;
    return socket_.take();
  }
  // Gives "" if the login is refused, since that reply sets no cookie.
  std::string login(const char* client = "192.168.1.2") {
    return session_of(call(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password")), client));
  }

  // Declared first, so it is built before the tables and the socket and destroyed after them.
  TempRouter router_;
  ApiTables tables_;
  ReplySocket socket_;
};

}  // namespace api_test
