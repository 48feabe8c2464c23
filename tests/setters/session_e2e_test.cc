// A whole configuration session against the real plind over TCP.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "nvram.h"
#include "password_digest.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

class PlindProcess {
 public:
  explicit PlindProcess(TempRouter& r) : r_(r), port_(free_port()) {
    std::string binary = build_dir() + "/plind/plind";
    std::string out = r.path("/var/log/plind.out");
    pid_t starter = fork();
    if (starter == 0) {
      setenv("ROUTER_PORT_5000", std::to_string(port_).c_str(), 1);
      if (!freopen(out.c_str(), "w", stdout)) _exit(126);
      execl(binary.c_str(), "plind", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(starter, &status, 0);
    for (long end = now_ms() + 15000; now_ms() < end && pid_ <= 0; usleep(20000)) {
      std::string text = r.read_file("/var/run/plind.pid");
      if (!text.empty()) pid_ = std::atoi(text.c_str());
    }
    for (long end = now_ms() + 15000; now_ms() < end && !port_in_use(port_);) usleep(20000);
  }
  ~PlindProcess() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  std::string output() const { return r_.read_file("/var/log/plind.out"); }

  std::string call(const std::string& service, const std::string& action, const std::string& args) {
    std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M:" + action + ">" + args +
                       "</M:" + action + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    std::string headers = "SOAPAction: \"urn:VELTRIX-ROUTER:service:" + service + ":1#" + action + "\"\r\n";
    if (!cookie_.empty()) headers += "Cookie: sess_id=" + cookie_ + "\r\n";
    TcpClient c(port_, "127.0.0.2");
    c.send_all(post("/soap/server_sa", body, headers));
    std::string reply = c.receive(15000, 1);
    // The whole reply: header, then CONTENT-LENGTH bytes of body.
    for (int i = 0; i < 50; ++i) {
      std::size_t head_end = reply.find("\r\n\r\n");
      std::size_t len_at = reply.find("CONTENT-LENGTH:");
      if (head_end != std::string::npos && len_at != std::string::npos &&
          reply.size() >= head_end + 4 + std::stoul(reply.substr(len_at + 15)))
        break;
      std::string more = c.receive(15000, 1);
      if (more.empty()) break;
      reply += more;
    }
    std::size_t at = reply.find("sess_id=");
    if (action == "SOAPLogin" && at != std::string::npos) cookie_ = reply.substr(at + 8, 128);
    return reply;
  }

 private:
  TempRouter& r_;
  int port_;
  int pid_ = 0;
  std::string cookie_;
};

std::string response_code(const std::string& reply) {
  std::size_t at = reply.find("<ResponseCode>");
  return at == std::string::npos ? "none" : reply.substr(at + 14, 3);
}

TEST(ConfigurationSession, PppoeLoginAndMtuCommittedThenRestarted) {
  TempRouter r;
  for (const char* name : {"arp", "killall", "tfmeter", "zelo_service", "restart_all_processes", "route", "rm"})
    r.link_program(name, build_dir() + "/sim/simtool");
  r.link_program("echo", "/bin/echo");
  r.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n");
  r.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
  r.write_file("/dev/console", "");
  char digest[kDigestTextSize];
  sa_passwordDigest("Adm1nPass", digest);
  for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"lan_ipaddr", "192.168.1.1"},
           {"lan_netmask", "255.255.255.0"},
           {"http_username", "admin"},
           {"http_passwd_digest", digest},
           {"wan_proto", "dhcp"},
           {"upnp_turn_on", "1"},
           {"plind_debug_level", "3"}})
    zeloNvramConfig_set(k, v);
  zeloNvramConfig_save();

  PlindProcess plind(r);
  std::string login = plind.call("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>");
  ASSERT_EQ(response_code(login), "000") << login;
  EXPECT_EQ(response_code(plind.call("DeviceConfig", "ConfigurationStarted", "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>")), "000");
  std::string set_type = plind.call("WANIPConnection", "SetConnectionType",
                                    "<NewConnectionType>PPPoE</NewConnectionType>"
                                    "<NewISPLoginname>user@isp</NewISPLoginname>"
                                    "<NewISPPassword>Pppoe&amp;Secret9</NewISPPassword>");
  EXPECT_EQ(response_code(set_type), "000") << set_type;
  EXPECT_NE(set_type.find("<NewConnectionType>PPPoE</NewConnectionType>"), std::string::npos) << set_type;
  EXPECT_EQ(response_code(plind.call("WANIPConnection", "SetMaxMTUSize", "<NewMaxMTUSize>1400</NewMaxMTUSize>")), "000");
  std::string events_before_finish = r.events();
  EXPECT_EQ(events_before_finish.find("restart_all_processes"), std::string::npos) << "waits for the session's end";
  std::string finished = plind.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>");
  EXPECT_EQ(response_code(finished), "000") << finished;

  // The committed configuration area holds the new settings.
  std::string committed = r.read_file("/dev/mtdblock1");
  for (const char* entry : {"wan_proto=pppoe", "pppoe_username=user@isp", "pppoe_passwd=Pppoe&Secret9",
                            "wan_mtu=1400", "pppoe_mtu=1400", "http_timeout=5", "run_wiz=0"})
    EXPECT_NE(committed.find(std::string(entry) + '\0'), std::string::npos) << entry;

  // The last step runs after the reply has gone out.
  std::string ev = r.events();
  for (long end = now_ms() + 15000; now_ms() < end && ev.find("call gwApi_blankstate_set") == std::string::npos;
       usleep(10000))
    ev = r.events();
  std::size_t at = 0;
  for (const char* step : {"exec tfmeter erase", "call setNewProtoMTU 0 pppoe", "nvram commit",
                           "system restart_all_processes", "nvram commit", "call gwApi_blankstate_set 0"}) {
    std::size_t found = ev.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << ev;
    at = found + 1;
  }
  for (const std::string& text : {ev, plind.output()}) {
    EXPECT_EQ(text.find("Secret9"), std::string::npos) << "the ISP password is never logged";
    EXPECT_EQ(text.find("Adm1nPass"), std::string::npos);
  }
  EXPECT_NE(plind.output().find("sa_setWANConnectionType(): inStr = PPPoE"), std::string::npos);
}

}  // namespace
