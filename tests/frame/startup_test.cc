// The real plind binary, started as the router starts it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "nvram.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

class Plind {
 public:
  // expect_start: how long to wait for the pid file (generous; short when
  // the daemon is expected not to get that far).
  explicit Plind(TempRouter& r, bool expect_start = true) : r_(r), port_(free_port()) {
    std::string binary = build_dir() + "/plind/plind";
    std::string out = r.path("/var/log/plind.out");
    pid_t starter = fork();
    if (starter == 0) {
      setenv("ROUTER_PORT_5000", std::to_string(port_).c_str(), 1);
      freopen(out.c_str(), "w", stdout);
      execl(binary.c_str(), "plind", "ignored-argument", nullptr);
      _exit(127);
    }
    int status = 0;
    waitpid(starter, &status, 0);
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (long end = now_ms() + (expect_start ? 15000 : 2000); now_ms() < end && pid_ <= 0; usleep(20000)) {
      std::string text = r.read_file("/var/run/plind.pid");
      if (!text.empty()) pid_ = std::atoi(text.c_str());
    }
  }
  ~Plind() {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }
  int pid() const { return pid_; }
  int port() const { return port_; }
  // Running, not a zombie its adoptive parent has yet to reap.
  bool alive() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::size_t paren = stat.rfind(')');
    return pid_ > 0 && paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
  }
  int exit_status() const { return exit_status_; }
  std::string output() const { return r_.read_file("/var/log/plind.out"); }
  bool listening(int timeout_ms = 15000) {
    for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(20000))
      if (port_in_use(port_)) return true;
    return false;
  }
  std::string request(const std::string& text) {
    TcpClient c(port_);
    c.send_all(text);
    return c.receive(1500);
  }

 private:
  TempRouter& r_;
  int port_;
  int pid_ = 0;
  int exit_status_ = -1;
};

TEST(Startup, WritesItsPidFileAndResetsThePortMappingCount) {
  TempRouter r;
  zeloNvramConfig_set("upnp_portmap_entry", "7");
  Plind plind(r);
  ASSERT_GT(plind.pid(), 0);
  std::string pid_text = r.read_file("/var/run/plind.pid");
  EXPECT_EQ(pid_text, std::to_string(plind.pid())) << "decimal, no newline";
  EXPECT_EQ(plind.exit_status(), 0) << "the starting process returns at once";
  EXPECT_TRUE(plind.listening());
  EXPECT_STREQ(zeloNvramConfig_get("upnp_portmap_entry"), "0");
  EXPECT_EQ(kill(plind.pid(), SIGUSR1), 0);
  usleep(100000);
  EXPECT_TRUE(plind.alive()) << "SIGUSR1 does not end the daemon";
  EXPECT_EQ(plind.request("POST /soap/server_sa HTTP/1.1\r\nContent-length: 0\r\n\r\n"), "")
      << "the management receiver answers nothing without a SOAPAction header";
}

TEST(Startup, DebugLevelDecidesWhatIsPrinted) {
  struct Case {
    const char* level;
    bool transport;
  } cases[] = {{"", false}, {"0", false}, {"abc", false}, {"-1", false}, {"1", false}, {"2", true}, {"3", true}};
  for (const auto& c : cases) {
    TempRouter r;
    zeloNvramConfig_set("plind_debug_level", c.level);
    Plind plind(r);
    ASSERT_TRUE(plind.listening());
    plind.request("POST /nowhere HTTP/1.1\r\nContent-length: 15\r\n\r\nsecret-password");
    std::string out = plind.output();
    if (c.transport) {
      EXPECT_NE(out.find(">>upnp_parse_request()\n"), std::string::npos) << c.level;
      EXPECT_NE(out.find("POST /nowhere HTTP/1.1\n"), std::string::npos) << c.level;
      EXPECT_EQ(out.find("secret-password"), std::string::npos) << "bodies are never logged";
    } else {
      EXPECT_EQ(out, "") << "level '" << c.level << "'";
    }
  }
}

TEST(Startup, WithoutItsPidFileTheDaemonServesNothing) {
  TempRouter r;
  std::filesystem::remove_all(r.path("/var/run"));
  Plind plind(r, false);
  EXPECT_EQ(plind.pid(), 0);
  EXPECT_FALSE(plind.listening(2000));
}

TEST(Startup, RefusesToRunWithoutARouterFolder) {
  std::string binary = build_dir() + "/plind/plind";
  pid_t pid = fork();
  if (pid == 0) {
    unsetenv("ROUTER_ROOT");
    freopen("/dev/null", "w", stderr);
    execl(binary.c_str(), "plind", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
