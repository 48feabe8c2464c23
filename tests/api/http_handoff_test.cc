// The hand-off of QoS-rule actions to the web server, against the sim's web
// server: request file, pid file, SIGILL both ways and the answer file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "http_handoff.h"
#include "nvram.h"
#include "router_fixture.h"
#include "sim_web_server.h"
#include "vocabulary.h"

namespace {

// Both numbers start at -1, a value no test here expects from the probe, so a probe that could not
// be started or printed something unreadable shows up as a failed comparison and not as result 0.
struct ProbeRun {
  int result = -1;
  int waiting = -1;
  std::string rules;
};

// plind's side runs in the probe program, which the sim's web server can
// signal back; this test process only starts the two.
class HandOff : public ::testing::Test {
 protected:
  HandOff() {
    router_.link_program("httpd", build_dir() + "/sim/simtool");
    // Tests that need other timing or a web server that stays silent or slow overwrite this
    // settings file, and they do so before start_web_server().
    router_.write_file("/sim/settings", "time_scale=1\n");
  }
  void start_web_server() {
    httpd_ = std::make_unique<SimWebServer>(router_);
    ASSERT_FALSE(router_.read_file(kHttpdPidFile).empty());
  }

  // One hand-off: the action id (or "rules") and KEYWORD=VALUE arguments.
  static ProbeRun probe(const std::string& what, std::vector<std::string> args = {}) {
    std::string program = build_dir() + "/tests/api/handoff_probe";
    args.insert(args.begin(), {program, what});
    // argv points into the strings of args, so args must not change once the loop has run; program
    // and action are inserted before it for that reason. execv needs the closing null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      execv(program.c_str(), argv.data());
      // _exit leaves the child without running the test program's exit handlers or flushing its
      // copied stdio buffers. The parent then reads no output and ProbeRun keeps its -1 values.
      _exit(127);
    }
    // The parent has to drop its own write end, otherwise read() would never report end of file
    // after the probe exits.
    close(fds[1]);
    std::string out;
    char buf[4096];
    // Draining the pipe before waitpid() matters: a probe whose output filled the pipe would block
    // in its write while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    ProbeRun run;
    std::sscanf(out.c_str(), "result=%d waiting=%d", &run.result, &run.waiting);
    // The probe puts a blank line between the status line and the list, so for "rules" everything
    // after the two line ends is kept. The output of an action has no blank line and leaves rules
    // empty.
    if (std::size_t blank = out.find("\n\n"); blank != std::string::npos) run.rules = out.substr(blank + 2);
    return run;
  }
  static int hand_off(int action, std::vector<std::string> args = {}) {
    return probe(std::to_string(action), std::move(args)).result;
  }
  static std::vector<std::string> rule(const std::string& name, const char* priority) {
    return {"NewQoSName=" + name, std::string("NewPriority=") + priority, "NewConnectionType=1",
            "NewStartingPort=3074", "NewEndingPort=3075"};
  }
  static std::string rules() { return probe("rules").rules; }
  std::string request_file() const { return router_.read_file(kHttpRequestFile); }

  TempRouter router_;
  std::unique_ptr<SimWebServer> httpd_;
};

TEST_F(HandOff, ActionWithoutRequestGives702AndWritesNothing) {
  start_web_server();
  EXPECT_EQ(hand_off(action::SetQoSEnableStatus), 702);
  EXPECT_EQ(hand_off(170), 702);
  EXPECT_EQ(request_file(), "");
  EXPECT_EQ(router_.events().find("httpd SIGILL"), std::string::npos);
}

// start_web_server() is not called, so the first hand-off has no web server pid to signal, and the
// second finds the number 0 in the pid file. Both give 1.
TEST_F(HandOff, UnknownWebServerGives1AfterWritingTheRequest) {
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 1);
  EXPECT_EQ(request_file().rfind("POST /qos_serv.cgi?id=3141592653 HTTP/1.1\r\nContent-length: ", 0), 0u)
      << request_file();
  EXPECT_EQ(router_.events().find("kill -4"), std::string::npos) << "no signal sent";
  router_.write_file(kHttpdPidFile, "0\n");
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 1);
}

TEST_F(HandOff, RuleAddedListedChangedAndDeleted) {
  start_web_server();
  ProbeRun add = probe(std::to_string(action::AddQoSRule), rule("voice", "3"));
  EXPECT_EQ(add.result, 0);
  EXPECT_EQ(add.waiting, 0) << "answered by signal";
  EXPECT_EQ(zeloNvramConfig_get(kHttpRequesterKey), std::string("upnpd"));
  // The same rule a second time is refused with 702, and the list read next still shows it once.
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 702) << "the web server's answer passes through";
  EXPECT_EQ(rules(), "voice;apps;3;1;3074;3075\n");
  EXPECT_NE(request_file().find("POST /qos_rules.cgi?id=3141592653 HTTP/1.1\r\nContent-length: 0\r\n\r\n"),
            std::string::npos);

  EXPECT_EQ(hand_off(action::UpdateQoSPriority, {"NewQoSName=voice", "NewPriority=1"}), 0);
  EXPECT_EQ(rules(), "voice;apps;1;1;3074;3075\n");
  EXPECT_EQ(hand_off(action::DeleteQoSRule, {"NewQoSName=voice"}), 0);
  EXPECT_EQ(hand_off(action::DeleteQoSRule, {"NewQoSName=voice"}), 702);
  EXPECT_EQ(rules(), "");
}

TEST_F(HandOff, PercentAndMarkupInANameWithAnExactContentLength) {
  start_web_server();
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("50% <off> & more", "2")), 0);
  std::string request = request_file();
  std::size_t head_end = request.find("\r\n\r\n");
  ASSERT_NE(head_end, std::string::npos);
  std::string body = request.substr(head_end + 4);
  // The header must count the body as sent, after the markup has been escaped: the <, > and & of
  // the name take four, four and five characters there.
  EXPECT_NE(request.find("Content-length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << request;
  EXPECT_EQ(body.rfind("apply=Apply&name=50% &lt;off&gt; &amp; more&category=&apps=99&priority=2&protocol=1", 0), 0u)
      << body;
  EXPECT_EQ(rules(), "50% <off> & more;apps;2;1;3074;3075\n");
}

TEST_F(HandOff, MacRuleCarriesTheSixBytes) {
  start_web_server();
  EXPECT_EQ(hand_off(action::AddQoSRuleByMAC,
                     {"NewQoSName=tv", "NewPriority=3", "NewMACAddress=00:11:22:33:44:55", "NewDeviceName=living room",
                      "NewMac1=00", "NewMac2=11", "NewMac3=22", "NewMac4=33", "NewMac5=44", "NewMac6=55"}),
            0);
  EXPECT_NE(request_file().find("&mac1=00&mac2=11&mac3=22&mac4=33&mac5=44&mac6=55&dev_name=living room&"),
            std::string::npos);
  EXPECT_EQ(rules(), "tv;device;3;00:11:22:33:44:55;living room\n");
}

TEST_F(HandOff, SilentWebServerLeavesThePreviousAnswerOr501) {
  router_.write_file("/sim/settings", "time_scale=10\nhttpd_handoff=silent\n");
  start_web_server();
  ProbeRun first = probe(std::to_string(action::AddQoSRule), rule("voice", "3"));
  EXPECT_EQ(first.result, 501) << "no answer file";
  EXPECT_EQ(first.waiting, 1) << "gave up after its waits";
  // A planted answer file tells a stale answer from a fresh one: the silent server never rewrites
  // it, so 17 and the line under it can only be the old contents.
  router_.write_file(kHttpAnswerFile, "17\nold;rule\n");
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 17);
  EXPECT_EQ(rules(), "old;rule\n") << "the list is the previous answer's";
  EXPECT_NE(router_.events().find("httpd SIGILL ignored"), std::string::npos);
}

TEST_F(HandOff, SlowWebServerAnswersAfterTheWait) {
  router_.write_file("/sim/settings", "time_scale=100\nhttpd_handoff=slow\nhttpd_delay=2\n");
  router_.write_file(kHttpAnswerFile, "9\n");
  start_web_server();
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 9) << "the previous answer";
  // Polls every 10 ms for up to 20 seconds until the late answer replaces the planted 9. The last
  // hand-off must not start earlier, since it is expected to read the 0.
  for (long end = now_ms() + 20000; now_ms() < end && router_.read_file(kHttpAnswerFile) == "9\n";) usleep(10000);
  EXPECT_EQ(router_.read_file(kHttpAnswerFile), "0\n") << "the late answer";
  EXPECT_EQ(hand_off(action::AddQoSRule, rule("voice", "3")), 0) << "read by the next hand-off";
}

}  // namespace
