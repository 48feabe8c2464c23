/*
 * Checks how router commands and program launches are confined to a temporary router root. The
 * first test compares only the rewritten command text, while the second really runs programs and
 * then checks exit codes, output files and the event log those runs leave behind. The remaining
 * tests cover the record of a background process and the simulated WAN link and uptime. Each test
 * builds its own TempRouter, so links, settings and events do not carry over.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform.h"
#include "router_fixture.h"

namespace {

std::string map_command(const char* command) {
  char out[1024], denied[128];
  // Both outcomes are folded into one string, so a table row needs a single expected value: the
  // rewritten command, or the refused word or reason after "DENIED:".
  if (!platform::sim_map_command(command, out, sizeof out, denied, sizeof denied)) return std::string("DENIED:") + denied;
  return out;
}

TEST(PlatformExec, ShellCommandsOnlyReachTheRoutersOwnPrograms) {
  TempRouter r;
  // Nothing is run in this test, so the link targets do not matter. The links make the names
  // acceptable, whereas reboot has none and is refused.
  r.link_program("killall", "/bin/true");
  r.link_program("echo", "/bin/echo");
  const std::string bin = r.root() + "/bin/";
  struct Case {
    const char* command;
    std::string expected;
  } cases[] = {
      {"killall -SIGUSR1 httpd", bin + "killall -SIGUSR1 httpd"},
      {"/usr/bin/killall -9 pppd", bin + "killall -9 pppd"},
      {"echo 1 > /tmp/flag", bin + "echo 1 > " + r.root() + "/tmp/flag"},
      {"echo 1 >>/tmp/flag 2>&1", bin + "echo 1 >>" + r.root() + "/tmp/flag 2>&1"},
      {"echo a; echo b | killall x", bin + "echo a; " + bin + "echo b | " + bin + "killall x"},
      {"echo a&& killall b &", bin + "echo a&& " + bin + "killall b &"},
      {"LANG=C echo hi", "LANG=C " + bin + "echo hi"},
      {"echo '/tmp/not a path'", bin + "echo '/tmp/not a path'"},
      {"reboot", "DENIED:reboot"},
      {"/sbin/reboot -f", "DENIED:/sbin/reboot"},
      {"echo ok; insmod evil.ko", "DENIED:insmod"},
      {"echo $(reboot)", "DENIED:command substitution"},
      {"echo `reboot`", "DENIED:command substitution"},
      {"\"reboot\"", "DENIED:\"reboot\""},
      {"cd /tmp/agent/; export PATH=.:$PATH; ./echo hi",
       "cd " + r.root() + "/tmp/agent/; export PATH=.:$PATH; " + bin + "echo hi"},
      {"cd /tmp; reboot", "DENIED:reboot"},
      {"export A=1; $A", "DENIED:$A"},
  };
  for (const auto& c : cases) EXPECT_EQ(map_command(c.command), c.expected) << c.command;
}

TEST(PlatformExec, RunsAllowedProgramsAndRecordsEveryRun) {
  TempRouter r;
  r.link_program("echo", "/bin/echo");
  r.link_program("sh-false", "/bin/false");
  char echo[] = "echo", hello[] = "hello", not_there[] = "pppd", fail[] = "sh-false";
  char* const argv_echo[] = {echo, hello, nullptr};
  // The redirect names a path as the router sees it, so the output must turn up under the
  // temporary root, where read_file looks.
  EXPECT_EQ(_eval(argv_echo, ">/tmp/out.txt", 0, nullptr), 0);
  EXPECT_EQ(r.read_file("/tmp/out.txt"), "hello\n");
  char* const argv_false[] = {fail, nullptr};
  EXPECT_EQ(_eval(argv_false, nullptr, 0, nullptr), 1);
  char* const argv_missing[] = {not_there, nullptr};
  // A refused program gives a negative result, which cannot be mistaken for an exit code such as
  // the 1 above.
  EXPECT_LT(_eval(argv_missing, nullptr, 0, nullptr), 0);

  EXPECT_EQ(platform_system("echo written > /tmp/sys.txt"), 0);
  EXPECT_EQ(r.read_file("/tmp/sys.txt"), "written\n");
  // 127 is the status a shell gives for a command it cannot find.
  EXPECT_EQ(platform_system("reboot"), 127);

  std::FILE* p = platform_popen("echo piped", "r");
  ASSERT_NE(p, nullptr);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ(line, "piped\n");
  EXPECT_EQ(platform_pclose(p), 0);
  // A refused command reads as empty output.
  p = platform_popen("route -n", "r");
  // Even a refused command yields a stream, so a caller meets end of file rather than a null
  // pointer.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(std::fgets(line, sizeof line, p), nullptr);
  platform_pclose(p);

  std::string events = r.events();
  EXPECT_NE(events.find("exec echo hello\n"), std::string::npos);
  EXPECT_NE(events.find("denied pppd\n"), std::string::npos);
  EXPECT_NE(events.find("system echo written > /tmp/sys.txt\n"), std::string::npos);
  // A refused command line is logged whole with the refused word in parentheses; the refused _eval
  // above logs just its program.
  EXPECT_NE(events.find("denied reboot (reboot)\n"), std::string::npos);
  EXPECT_NE(events.find("denied route -n (route)\n"), std::string::npos);
}

TEST(PlatformExec, BackgroundProgramsAreRegisteredForTheSimulatedKillall) {
  TempRouter r;
  r.link_program("sleep", "/bin/sleep");
  char sleep_name[] = "sleep", seconds[] = "5";
  char* const argv[] = {sleep_name, seconds, nullptr};
  int pid = _eval_daemon(argv, nullptr, 0, nullptr, 1);
  // This must stop the test on failure, because kill with a pid of 0 or -1 would signal a whole
  // group of processes.
  ASSERT_GT(pid, 0);
  EXPECT_EQ(r.read_file("/sim/procs/" + std::to_string(pid)), "sleep");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(PlatformExec, SimulatedTimeScaleAndWanLink) {
  TempRouter r;
  EXPECT_EQ(get_wan_link_status(), 1);
  // The boot time is an absolute time 42 seconds in the past, so the uptime is at least 42.
  r.write_file("/sim/settings", "wan_link=0\nboot_time=" + std::to_string(time(nullptr) - 42) + "\n");
  EXPECT_EQ(get_wan_link_status(), 0);
  EXPECT_GE(sys_uptime(), 42);
  EXPECT_LE(sys_uptime(), 50) << "a loaded machine may pause the test a few seconds";
}

}  // namespace
