#pragma once
// A companion app on 127.0.0.2 talking to the real plind over TCP: logs in,
// keeps its session cookie and returns whole replies.
#include <initializer_list>
#include <string>
#include <utility>

#include "nvram.h"
#include "password_digest.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

// A router the app can log in to as "admin" with "Adm1nPass": the sim
// programs named are linked to simtool, the app's address has its ARP line,
// sim_settings becomes the sim's settings file, and the LAN address, the
// credentials, a DHCP WAN, debug level 3 and the extra settings are
// committed.
inline void prepare_app_router(TempRouter& r, std::initializer_list<const char*> sim_programs,
                               const std::string& sim_settings,
                               std::initializer_list<std::pair<const char*, const char*>> extra_settings) {
  for (const char* name : sim_programs) r.link_program(name, build_dir() + "/sim/simtool");
  r.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n");
  r.write_file("/sim/settings", sim_settings);
  r.write_file("/dev/console", "");
  char digest[kDigestTextSize];
  sa_passwordDigest("Adm1nPass", digest);
  for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"lan_ipaddr", "192.168.1.1"},
           {"lan_netmask", "255.255.255.0"},
           {"http_username", "admin"},
           {"http_passwd_digest", digest},
           {"wan_proto", "dhcp"},
           {"plind_debug_level", "3"}})
    zeloNvramConfig_set(k, v);
  for (auto [k, v] : extra_settings) zeloNvramConfig_set(k, v);
  zeloNvramConfig_save();
}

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
