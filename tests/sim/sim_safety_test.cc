// Nothing the daemons run inside a simulated router reaches the host.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nvram.h"
#include "platform.h"
#include "router_fixture.h"
#include "simproc.h"
#include "tcp_client.h"

namespace fs = std::filesystem;

namespace {

// Running and not a zombie (nobody may reap orphans in a container).
bool alive(int pid) {
  // A process that is gone has no stat file; the text is then empty, no parenthesis is found and
  // the answer is false.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The state letter follows the program name, which is in parentheses and may contain some
  // itself. In "12 (a) b) S" the last ")" is the one that counts, and the letter is two places
  // after it.
  std::size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

const char* const kDangerous[] = {"reboot", "killall", "kill", "insmod", "rmmod", "route", "pppd", "halt", "poweroff"};

// Host folder with stand-ins for the dangerous programs: each leaves a mark
// when run. It goes first on PATH so any escape would find it.
class HostTrap {
 public:
  HostTrap() {
    char tmpl[] = "/tmp/host-trap-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* name : kDangerous) {
      std::string path = dir_ + "/" + name;
      // The temporary stream closes at the end of the statement, so the script is complete and no
      // longer open for writing when something runs it.
      std::ofstream(path) << "#!/bin/sh\necho " << name << " >> " << dir_ << "/ran\n";
      chmod(path.c_str(), 0755);
    }
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    old_path_ = std::getenv("PATH");
    setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
  }
  ~HostTrap() {
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string ran() const {
    std::ifstream in(dir_ + "/ran");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string dir_;
  std::string old_path_;
};

// Only these names exist inside the router. The other names in kDangerous are left out on purpose,
// so that trying them shows up in the log as "denied". sleep is the real program, as killall needs
// a process to end.
void link_sim_programs(TempRouter& r) {
  for (const char* applet : {"arp", "killall", "reboot"}) r.link_program(applet, build_dir() + "/sim/simtool");
  r.link_program("sleep", "/bin/sleep");
}

TEST(SimSafety, DangerousProgramsNeverReachTheHost) {
  // Declared before the router, so it is destroyed after it and PATH stays trapped for the
  // router's whole life.
  HostTrap trap;
  TempRouter r;
  link_sim_programs(r);
  for (const char* name : kDangerous) {
    std::string plain = std::string(name) + " -f 1";
    std::string absolute = std::string("/sbin/") + name + " 1";
    platform_system(plain.c_str());
    platform_system(absolute.c_str());
    // The name is not the first word here, so looking only at the start of the command would miss
    // it.
    platform_system(("true; " + plain).c_str());
    // A refused command may give no stream, and only a real one may be closed.
    std::FILE* p = platform_popen(plain.c_str(), "r");
    if (p) platform_pclose(p);
    // _eval wants writable strings, hence the copies. This path passes an argument list and not a
    // command line, once by bare name and once by absolute path.
    std::string copy = name, arg = "1";
    char* const argv[] = {copy.data(), arg.data(), nullptr};
    _eval(argv, nullptr, 5, nullptr);
    std::string abs_copy = std::string("/usr/sbin/") + name;
    char* const argv_abs[] = {abs_copy.data(), arg.data(), nullptr};
    _eval(argv_abs, nullptr, 5, nullptr);
  }
  // The platform reboot ends the caller after the sim's reboot ran.
  pid_t child = fork();
  // Done in a child because the call ends its caller, which would otherwise be the test program.
  if (child == 0) platform_reboot();
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  // Read only after the child has been waited for, so that an escape during the reboot would be
  // seen too.
  EXPECT_EQ(trap.ran(), "") << "a host program ran";
  std::string events = r.events();
  EXPECT_NE(events.find("denied insmod -f 1"), std::string::npos);
  EXPECT_NE(events.find("denied /sbin/route 1"), std::string::npos);
  EXPECT_NE(events.find("\nreboot\n"), std::string::npos) << events;
}

TEST(SimSafety, KillallSignalsOnlyProcessesTheRouterStarted) {
  TempRouter r;
  link_sim_programs(r);
  // A host process that merely carries the same name.
  pid_t outsider = fork();
  if (outsider == 0) {
    char* const no_env[] = {nullptr};
    // Started with an empty environment, so it inherits nothing from this test that could tie it
    // to the router, although its name matches.
    execle("/bin/sleep", "sleep", "30", nullptr, no_env);
    // Reached only if the exec failed. _exit leaves at once, without running the test program's
    // exit handlers in the child.
    _exit(127);
  }
  std::string s = "sleep", secs = "30";
  char* const argv[] = {s.data(), secs.data(), nullptr};
  int ours = _eval_daemon(argv, nullptr, 0, nullptr, 1);
  ASSERT_GT(ours, 0);
  // Ownership shows once the child has started the program.
  for (long end = now_ms() + 15000; now_ms() < end && !sim_owns_process(ours, "sleep");) usleep(10000);
  EXPECT_TRUE(sim_owns_process(ours, "sleep"));
  EXPECT_FALSE(sim_owns_process(outsider, nullptr));
  EXPECT_FALSE(sim_owns_process(1, nullptr));
  // Even a forged registration of an outside process is not honoured.
  r.write_file("/sim/procs/" + std::to_string(outsider), "sleep");
  EXPECT_EQ(platform_system("killall -9 sleep"), 0);
  int status = 0;
  // Waits without a time limit for the sleep to end and reaps it; getting its pid back shows that
  // it did.
  EXPECT_EQ(waitpid(ours, &status, 0), ours) << "our own sleep was killed";
  // Gives a signal sent to the outsider by mistake time to take effect before the next check.
  usleep(100000);
  // With WNOHANG, 0 means that the child exists and has not ended.
  EXPECT_EQ(waitpid(outsider, nullptr, WNOHANG), 0) << "the outsider still runs";
  kill(outsider, SIGKILL);
  waitpid(outsider, nullptr, 0);
  // The 1 is the count of processes signalled: two were registered under this name, but only one
  // was the router's own.
  EXPECT_NE(r.events().find("killall 9 sleep -> 1"), std::string::npos) << r.events();
}

TEST(SimSafety, ArpPrintsTheBusyBoxForm) {
  TempRouter r;
  link_sim_programs(r);
  // One neighbour per line, address and then MAC; arp prints them in this order.
  r.write_file("/sim/arp.tbl", "192.168.1.2 00:11:22:33:44:55\n192.168.1.20 66:77:88:99:aa:bb\n");
  std::FILE* p = platform_popen("arp -n", "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[256];
  while (std::fgets(line, sizeof line, p)) out += line;
  platform_pclose(p);
  EXPECT_EQ(out,
            "? (192.168.1.2) at 00:11:22:33:44:55 [ether]  on br0\n"
            "? (192.168.1.20) at 66:77:88:99:aa:bb [ether]  on br0\n");
}

// The simulated router as people use it: up, change, reboot, down.
TEST(SimRouter, CommittedSettingsSurviveARebootAndRunningOnesDoNot) {
  char tmpl[] = "/tmp/sim-router-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  int port = free_port();
  // Everything here goes through a shell as one string, so each piece brings its own spaces.
  std::string router = "python3 " + source_dir() + "/sim/router ";
  std::string quiet = " > /dev/null 2>&1";
  // However the test ends, the router goes down and its folder goes away.
  struct Cleanup {
    std::string down, dir;
    // The object is made before "up" runs, so a failed ASSERT at any later point, "up" included,
    // still ends here.
    ~Cleanup() {
      if (std::system(down.c_str()) != 0) std::fprintf(stderr, "router down failed\n");
      fs::remove_all(dir);
    }
  } cleanup{router + "down " + dir + quiet, dir};
  ASSERT_EQ(std::system((router + "up " + dir + " --build " + build_dir() + " --port " + std::to_string(port) + quiet).c_str()), 0);
  auto nvram = [&](const std::string& args) {
    return std::system((router + "nvram " + dir + " " + args + quiet).c_str());
  };
  auto read = [&](const std::string& rel) {
    std::ifstream in(dir + rel);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string first_pid = read("/var/run/plind.pid");
  ASSERT_FALSE(first_pid.empty());
  EXPECT_EQ(nvram("set kept=yes"), 0);
  EXPECT_EQ(nvram("commit"), 0);
  // Set after the commit and not committed again, so it exists only in the running router.
  EXPECT_EQ(nvram("set lost=yes"), 0);

  // plind's platform reboot, from a process inside the router.
  pid_t child = fork();
  if (child == 0) {
    // Only the child's environment changes, so the call works on this router while the test itself
    // stays outside.
    setenv("ROUTER_ROOT", dir.c_str(), 1);
    platform_reboot();
  }
  waitpid(child, nullptr, 0);
  std::string second_pid;
  // Waits up to 20 seconds. The pid file may be missing for a while or still hold the old number,
  // and both mean "not yet".
  for (long end = now_ms() + 20000; now_ms() < end; usleep(50000)) {
    second_pid = read("/var/run/plind.pid");
    if (!second_pid.empty() && second_pid != first_pid) break;
  }
  EXPECT_NE(second_pid, first_pid) << "plind was booted again";
  EXPECT_FALSE(alive(std::atoi(first_pid.c_str()))) << "the old plind is gone";
  // From here the test process itself reads this router's nvram. The state is reset before the
  // reads so that they start afresh, and again afterwards, with the variable removed, so that
  // later tests do not inherit this folder.
  setenv("ROUTER_ROOT", dir.c_str(), 1);
  nvram::reset_process_state();
  EXPECT_STREQ(zeloNvramConfig_get("kept"), "yes");
  // The key is gone, and a missing key reads as an empty string and not as null.
  EXPECT_STREQ(zeloNvramConfig_get("lost"), "");
  EXPECT_STREQ(zeloNvramConfig_get("upnp_portmap_entry"), "0");
  nvram::reset_process_state();
  unsetenv("ROUTER_ROOT");
  // Uses the port given to "up", so the rebooted plind has to listen where the first one did.
  TcpClient c(port);
  c.send_all("OPTIONS / HTTP/1.1\r\nContent-length: 0\r\n\r\n");
  EXPECT_NE(c.receive(2000).find("Access-Control-Allow-Origin: http://192.168.1.1"), std::string::npos);

  // Done by hand so that the pid and the log can be checked afterwards; the folder stays until the
  // cleanup object removes it.
  EXPECT_EQ(std::system((router + "down " + dir + quiet).c_str()), 0);
  EXPECT_FALSE(alive(std::atoi(second_pid.c_str())));
  // The two lines have to be next to each other: the boot follows the reboot with no other event
  // between them.
  EXPECT_NE(read("/sim/events.log").find("reboot\nboot\n"), std::string::npos);
}

}  // namespace
