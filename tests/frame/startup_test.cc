// The real plind binary, started as the router starts it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "nvram.h"
#include "plind_process.h"
#include "program_run.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

// Returns an empty string when nothing arrives. The 1500 ms limit is shorter than the listener's
// two-second idle wait, so a request sent through here must be complete or its answer is missed.
std::string request(int port, const std::string& text) {
  TcpClient c(port);
  c.send_all(text);
  return c.receive(1500);
}

TEST(Startup, WritesItsPidFileAndResetsThePortMappingCount) {
  TempRouter r;
  // A count left over from an earlier run; starting the daemon must bring it back to 0 in the
  // store that this process reads as well.
  zeloNvramConfig_set("upnp_portmap_entry", "7");
  PlindProcess plind(r);
  ASSERT_GT(plind.pid(), 0);
  std::string pid_text = r.read_file("/var/run/plind.pid");
  EXPECT_EQ(pid_text, std::to_string(plind.pid())) << "decimal, no newline";
  // The pid in the file belongs to the daemon that stays, while this status is that of the process
  // that launched it.
  EXPECT_EQ(plind.exit_status(), 0) << "the starting process returns at once";
  EXPECT_TRUE(plind.listening());
  EXPECT_STREQ(zeloNvramConfig_get("upnp_portmap_entry"), "0");
  EXPECT_EQ(kill(plind.pid(), SIGUSR1), 0);
  // Signals are delivered asynchronously. The pause gives a fatal one time to act, since the
  // default action of SIGUSR1 is to end the process.
  usleep(100000);
  EXPECT_TRUE(plind.alive()) << "SIGUSR1 does not end the daemon";
  EXPECT_EQ(request(plind.port(), "POST /soap/server_sa HTTP/1.1\r\nContent-length: 0\r\n\r\n"), "")
      << "the management receiver answers nothing without a SOAPAction header";
}

// Private memory: libcrypto is linked in statically (nothing of it is
// relocated at load), and libnftables is loaded only by the nftables NAT
// backend, which a router on the sim's NAT state file never uses, not at
// start (it flushes the rules of an earlier run) nor for a port mapping.
TEST(Startup, MapsNeitherSharedLibcryptoNorNftablesOnTheStateFileNat) {
  TempRouter r;
  zeloNvramConfig_set("upnp_turn_on", "1");
  zeloNvramConfig_set("lan_ipaddr", "192.168.1.1");
  zeloNvramConfig_set("lan_netmask", "255.255.255.0");
  PlindProcess plind(r);
  ASSERT_TRUE(plind.listening());
  const std::string body =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"><NewRemoteHost></NewRemoteHost>"
      "<NewExternalPort>8080</NewExternalPort><NewProtocol>TCP</NewProtocol><NewInternalPort>80</NewInternalPort>"
      "<NewInternalClient>192.168.1.20</NewInternalClient><NewEnabled>1</NewEnabled>"
      "<NewPortMappingDescription>web</NewPortMappingDescription><NewLeaseDuration>0</NewLeaseDuration>"
      "</u:AddPortMapping></s:Body></s:Envelope>";
  // The mapping is requested before the memory map is read, so a library loaded only on first use
  // would show up there too.
  std::string reply = request(plind.port(), "POST /Public_UPNP_C3 HTTP/1.1\r\nSOAPACTION: "
                                            "\"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n"
                                            "Content-length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_NE(reply.find("AddPortMappingResponse"), std::string::npos) << reply;
  EXPECT_NE(r.read_file("/sim/nat.state").find("8080"), std::string::npos) << "the mapping is in the state file";
  std::ifstream maps("/proc/" + std::to_string(plind.pid()) + "/maps");
  std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  // Guards the two checks below: if the maps file could not be read, the text would be empty and
  // both would pass without proving anything.
  ASSERT_NE(text.find("plind"), std::string::npos);
  EXPECT_EQ(text.find("libcrypto.so"), std::string::npos);
  EXPECT_EQ(text.find("libnftables"), std::string::npos);
}

TEST(Startup, DebugLevelDecidesWhatIsPrinted) {
  struct Case {
    const char* level;
    // Whether the parse trace and the request line are printed. Empty, non-numeric and negative
    // levels behave like 0, and level 1 prints nothing for this request either.
    bool transport;
  } cases[] = {{"", false}, {"0", false}, {"abc", false}, {"-1", false}, {"1", false}, {"2", true}, {"3", true}};
  for (const auto& c : cases) {
    TempRouter r;
    zeloNvramConfig_set("plind_debug_level", c.level);
    PlindProcess plind(r);
    ASSERT_TRUE(plind.listening());
    // The body is exactly the 15 bytes declared, so the request is complete at once. The path has
    // no receiver, and the body text is distinctive enough to search for in the output.
    request(plind.port(), "POST /nowhere HTTP/1.1\r\nContent-length: 15\r\n\r\nsecret-password");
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

// An IGD fault code is printed at level 1, so with the level never set the
// daemon must stay silent while it answers one.
TEST(Startup, LevelNeverSetPrintsNotEvenLevelOne) {
  // The action is well formed but unknown, which gives fault 401 and so the one line that is
  // printed at level 1.
  const std::string body =
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
      "<u:NoSuchAction xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"></u:NoSuchAction>"
      "</s:Body></s:Envelope>";
  const std::string igd_fault = "POST /Public_UPNP_C3 HTTP/1.1\r\nSOAPACTION: \"x#NoSuchAction\"\r\nContent-length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
  // The null pointer stands for a level that is never written to the store, unlike the empty
  // string tested above. The second pass with "1" is the control: it proves that this request does
  // log something.
  for (const char* level : {static_cast<const char*>(nullptr), "1"}) {
    TempRouter r;
    zeloNvramConfig_set("upnp_turn_on", "1");
    if (level != nullptr) zeloNvramConfig_set("plind_debug_level", level);
    PlindProcess plind(r);
    ASSERT_TRUE(plind.listening());
    EXPECT_NE(request(plind.port(), igd_fault).find("<errorCode>401</errorCode>"), std::string::npos);
    std::string out = plind.output();
    if (level == nullptr) EXPECT_EQ(out, "") << "default level";
    else EXPECT_NE(out.find("error number is 401"), std::string::npos) << "the request logs at level 1: " << out;
  }
}

TEST(Startup, WithoutItsPidFileTheDaemonServesNothing) {
  TempRouter r;
  // Without the directory the pid file cannot be created, and the daemon must give up instead of
  // serving untracked.
  std::filesystem::remove_all(r.path("/var/run"));
  PlindProcess plind(r, false);
  EXPECT_EQ(plind.pid(), 0);
  EXPECT_FALSE(plind.listening(2000));
}

TEST(Startup, RefusesToRunWithoutARouterFolder) {
  std::string binary = build_dir() + "/plind/plind";
  pid_t pid = fork();
  if (pid == 0) {
    // Done in the child after the fork, so the test process and later tests keep their
    // environment.
    unsetenv("ROUTER_ROOT");
    freopen("/dev/null", "w", stderr);
    execl(binary.c_str(), "plind", nullptr);
    // Reached only if execl fails. 127 cannot be confused with the expected 1, and _exit leaves
    // without running the exit handlers or flushing the stdio buffers copied from the test
    // process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 0 here, which fails the check as well.
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(Startup, CommandLineIsCheckedBeforeAnythingStarts) {
  // says is text that must appear in the output. Status 0 goes with a silent stderr, and status 2
  // with exactly one line on it.
  struct Case {
    const char* argument;
    int status;
    const char* says;
  } cases[] = {{"--help", 0, "usage: plind"}, {"-d", 2, "takes no arguments"}, {"English", 2, "takes no arguments"}};
  for (const auto& c : cases) {
    TempRouter r;
    int port = free_port();
    // The port is chosen here and passed in, so the check below can tell that this run never
    // opened it.
    ProgramRun run = run_program({build_dir() + "/plind/plind", c.argument},
                                 {"ROUTER_ROOT=" + r.root(), "ROUTER_PORT_5000=" + std::to_string(port)});
    EXPECT_EQ(run.status, c.status) << c.argument;
    // Both streams are joined because help and error messages need not go to the same one.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.argument << ": " << run.out << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 0 ? 0 : 1) << "one line: " << run.err;
    EXPECT_FALSE(std::filesystem::exists(r.path("/var/run/plind.pid"))) << c.argument;
    EXPECT_FALSE(port_in_use(port)) << c.argument;
  }
}

TEST(Startup, AFolderWithoutARouterIsNamedNotSilentlyLeft) {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/plind-empty-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  ProgramRun run = run_program({build_dir() + "/plind/plind"}, {std::string("ROUTER_ROOT=") + tmpl});
  // Removed before the checks, so a failing expectation leaves no folder behind.
  std::filesystem::remove_all(tmpl);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write /var/run/plind.pid"), std::string::npos) << run.err;
}

}  // namespace
