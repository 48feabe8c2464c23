// The real plind over TCP: a companion app's whole visit.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "api_request.h"
#include "nvram.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

using namespace api_test;

class Plind {
 public:
  explicit Plind(TempRouter& r) : r_(r), port_(free_port()) {
    std::string binary = build_dir() + "/plind/plind";
    std::string out = r.path("/var/log/plind.out");
    pid_t starter = fork();
    if (starter == 0) {
      setenv("ROUTER_PORT_5000", std::to_string(port_).c_str(), 1);
      if (!freopen(out.c_str(), "w", stdout)) _exit(126);
      execl(binary.c_str(), "plind", nullptr);
      _exit(127);
    }
    waitpid(starter, nullptr, 0);
    for (long end = now_ms() + 15000; now_ms() < end && pid_ <= 0; usleep(20000)) {
      std::string text = r.read_file("/var/run/plind.pid");
      if (!text.empty()) pid_ = std::atoi(text.c_str());
    }
    for (long end = now_ms() + 15000; now_ms() < end && !port_in_use(port_);) usleep(20000);
  }
  ~Plind() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  int port() const { return port_; }
  std::string output() const { return r_.read_file("/var/log/plind.out"); }

 private:
  TempRouter& r_;
  int port_;
  int pid_ = 0;
};

// One reply: the header block and CONTENT-LENGTH bytes of body.
std::string read_reply(TcpClient& c) {
  std::string reply;
  for (long end = now_ms() + 15000; now_ms() < end;) {
    std::string more = c.receive(100, 1);
    if (more.empty() && c.closed_by_peer(0)) break;
    reply += more;
    auto head_end = reply.find("\r\n\r\n");
    auto length_at = reply.find("CONTENT-LENGTH:");
    if (head_end == std::string::npos || length_at == std::string::npos) continue;
    std::size_t length = std::strtoul(reply.c_str() + length_at + 15, nullptr, 10);
    if (reply.size() >= head_end + 4 + length) break;
  }
  return reply;
}

TEST(PlindDaemon, LoginReadChangeLogout) {
  TempRouter r;
  std::filesystem::copy_file(source_dir() + "/common/nvram_defaults.txt", r.path("/etc/nvram.default"));
  r.link_program("killall", build_dir() + "/sim/simtool");
  r.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n127.0.0.3 02:00:00:00:00:03\n");
  zeloNvramConfig_set("plind_debug_level", "3");
  zeloNvramConfig_set("password_question2", "4");
  Plind plind(r);

  // One connection carries several requests; nothing else is served meanwhile.
  auto app_ptr = std::make_unique<TcpClient>(plind.port(), "127.0.0.2");
  TcpClient& app = *app_ptr;
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password"))));
  std::string reply = read_reply(app);
  std::string id = session_of(reply);
  ASSERT_EQ(id.size(), 128u) << reply;
  EXPECT_EQ(response_code(reply), "000");

  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
  reply = read_reply(app);
  EXPECT_EQ(response_code(reply), "000") << reply;
  EXPECT_NE(reply.find("<NewSecurityQuestion2>4</NewSecurityQuestion2>"), std::string::npos) << reply;

  ASSERT_TRUE(app.send_all(soap_request("WLANConfiguration", "SetSSID", "<NewSSID>Home</NewSSID>", cookie(id))));
  EXPECT_EQ(response_code(read_reply(app)), "402") << "no wireless setters yet";
  ASSERT_TRUE(app.send_all(soap_request("DeviceConfig", "UpdateAdminPassword",
                                        "<NewPassword>Fresh-Pass-77</NewPassword><OldPassword>password</OldPassword>",
                                        cookie(id))));
  EXPECT_EQ(response_code(read_reply(app)), "000");

  app_ptr.reset();

  {
    TcpClient other(plind.port(), "127.0.0.3");
    ASSERT_TRUE(other.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
    EXPECT_EQ(response_code(read_reply(other)), "401") << "the cookie belongs to 127.0.0.2";
  }

  TcpClient again(plind.port(), "127.0.0.2");
  ASSERT_TRUE(again.send_all(soap_request("DeviceConfig", "SOAPLogout", "", cookie(id))));
  EXPECT_EQ(response_code(read_reply(again)), "000");
  ASSERT_TRUE(again.send_all(soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id))));
  EXPECT_EQ(response_code(read_reply(again)), "401") << "logged out";

  std::string log = plind.output();
  EXPECT_NE(log.find("sa_method_check()"), std::string::npos) << "level 3 was on";
  for (std::string secret : {std::string("password"), std::string("Fresh-Pass-77"), id.substr(0, 12)})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  EXPECT_EQ(r.events().find("Fresh-Pass-77"), std::string::npos);
}

}  // namespace
