// The management client against the simulated router, as the README uses
// it: log in, read, change the language in one configuration session until
// the web server has settled it, list the actions, log out.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace fs = std::filesystem;

namespace {

// Runs the routerctl client, a Python program, against a simulated router that is brought up for
// each test and taken down after it. sim() controls the router and ctl() runs the client, a new
// process each time, so a login reaches the next call only through the session file in the test's
// folder. The first test follows one session from a refused password to logout, and its steps
// depend on their order. The second checks the action listing and the exit statuses: 2 for a bad
// command line, 3 when no router answers.
class Routerctl : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/routerctl-XXXXXX";
    dir_ = mkdtemp(tmpl);
    port_ = std::to_string(free_port());
    ProgramRun up = sim({"up", dir_ + "/router", "--build", build_dir(), "--port", port_});
    ASSERT_EQ(up.status, 0) << up.out << up.err;
  }
  void TearDown() override {
    // The router is stopped before its folder is deleted, while the files that describe it are
    // still there.
    sim({"down", dir_ + "/router"});
    fs::remove_all(dir_);
  }
  ProgramRun sim(std::vector<std::string> args) { return run_sim_router(std::move(args)); }
  ProgramRun ctl(std::vector<std::string> args, const std::string& password = "password") {
    // The shared options go in front because the subcommand and its operands must come last. args
    // is this call's own copy.
    args.insert(args.begin(), {"/usr/bin/python3", source_dir() + "/tools/routerctl", "--port", port_, "--session",
                               dir_ + "/session", "--build", build_dir()});
    return run_program(args, {"ROUTER_PASSWORD=" + password});
  }
  std::string dir_, port_;
};

TEST_F(Routerctl, LoginReadChangeLanguageAndLogout) {
  EXPECT_EQ(ctl({"login"}, "wrong").status, 1);
  ProgramRun login = ctl({"login"});
  ASSERT_EQ(login.status, 0) << login.out << login.err;
  // The file stands for a login, so other users of the machine must not be able to read it.
  EXPECT_EQ(fs::status(dir_ + "/session").permissions() & fs::perms::others_read, fs::perms::none);

  ProgramRun info = ctl({"call", "DeviceInfo", "GetInfo"});
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("GetInfo: ResponseCode 000\n  ModelName: ZK480\n"
                          "  Description: Veltrix Setup Pilot 3.0, specification 0.7 version\n"),
            std::string::npos)
      << info.out;

  // The update server and the German table are set up before the change is asked for, so that the
  // status polled below can reach 000.
  ASSERT_EQ(sim({"update-server", dir_ + "/router"}).status, 0);
  std::ofstream(dir_ + "/German.txt") << "Sprachtabelle\n";
  ASSERT_EQ(sim({"publish-lang", dir_ + "/router", "German", dir_ + "/German.txt"}).status, 0);
  ProgramRun change = ctl({"change", "DeviceConfig", "SetGUILanguage", "GUILanguage=DEU"});
  EXPECT_EQ(change.status, 0) << change.out << change.err;
  // The client sends one action but prints three replies, since change wraps it in the start and
  // finish of a configuration session.
  EXPECT_EQ(change.out,
            "ConfigurationStarted: ResponseCode 000\nSetGUILanguage: ResponseCode 000\n"
            "ConfigurationFinished: ResponseCode 000\n");
  std::string status;
  // Asks every half second for up to a minute. 001 means the change is still under way; any other
  // answer ends the loop. If time runs out, status keeps the last 001 reply and the check after
  // the loop fails.
  for (long end = now_ms() + 60000; now_ms() < end; usleep(500000)) {
    status = ctl({"call", "DeviceConfig", "SetGUILanguageStatus"}).out;
    if (status.find("ResponseCode 001") == std::string::npos) break;
  }
  EXPECT_EQ(status, "SetGUILanguageStatus: ResponseCode 000\n  FailReason: \n");
  EXPECT_NE(ctl({"call", "DeviceConfig", "GetGUILanguage"}).out.find("GUILanguage: DEU\n"), std::string::npos);

  // SetTimeZone belongs to DeviceConfig, so asking the Time service for it gets 501, and a reply
  // other than success makes the client exit with 1.
  ProgramRun wrong_service = ctl({"change", "Time", "SetTimeZone", "NewTimeZone=GMT+1", "NewDaylightSaving=0"});
  EXPECT_EQ(wrong_service.status, 1);
  EXPECT_NE(wrong_service.out.find("SetTimeZone: ResponseCode 501"), std::string::npos) << wrong_service.out;

  EXPECT_EQ(ctl({"logout"}).status, 0);
  EXPECT_FALSE(fs::exists(dir_ + "/session"));
  EXPECT_NE(ctl({"call", "DeviceInfo", "GetInfo"}).out.find("ResponseCode 401"), std::string::npos);
}

TEST_F(Routerctl, ActionsComeFromTheDaemonsTablesAndBadInputIsRefused) {
  ProgramRun time = ctl({"actions", "Time"});
  EXPECT_EQ(time.status, 0) << time.err;
  EXPECT_EQ(time.out, "Time GetInfo read\n") << "SetTimeZone belongs to DeviceConfig";
  ProgramRun all = ctl({"actions"});
  EXPECT_NE(all.out.find("DeviceConfig SetTimeZone change NewTimeZone NewDaylightSaving\n"), std::string::npos);
  EXPECT_NE(all.out.find("DeviceConfig SetGUILanguage change GUILanguage (codes: ARG=Arabic"), std::string::npos);
  EXPECT_NE(all.out.find("WLANConfiguration GetSSID read\n"), std::string::npos);
  // These four fail on the command line itself: an unknown service, a missing action, an argument
  // without an equals sign, and a space in the service name.
  EXPECT_EQ(ctl({"actions", "NoSuchService"}).status, 2);
  EXPECT_EQ(ctl({"call", "DeviceInfo"}).status, 2);
  EXPECT_EQ(ctl({"call", "DeviceInfo", "GetInfo", "no-equals"}).status, 2);
  EXPECT_EQ(ctl({"call", "Device Info", "GetInfo"}).status, 2);
  // Nothing listens on a port just found free, and a session file of its own keeps this call apart
  // from the others.
  ProgramRun away = run_program({"/usr/bin/python3", source_dir() + "/tools/routerctl", "--port",
                                 std::to_string(free_port()), "--session", dir_ + "/s2", "call", "DeviceInfo", "GetInfo"});
  EXPECT_EQ(away.status, 3) << away.err;
  // A router out of reach must give a message meant for the user, not a Python stack trace.
  EXPECT_EQ(away.err.find("Traceback"), std::string::npos) << away.err;
}

}  // namespace
