// The real lexfetch in a simulated router, against the loopback update
// server: whole updates from the Internet check to the web server's
// hand-over, and the ways they fail.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lexfetch_router.h"
#include "program_run.h"
#include "tcp_client.h"
#include "update_server.h"

namespace {

// Overlapping matches count too, because the search restarts one character after the last hit:
// "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

// Gives an empty string when the process is already gone, so the name comparison in child_named
// simply fails.
std::string comm_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// Direct children of this process called name (zombies included).
pid_t child_named(const std::string& name) {
  // A daemon that ended early is still found, since its /proc entry stays until it is waited for.
  // Of several matches the last one read wins, and 0 means none.
  DIR* d = opendir("/proc");
  pid_t found = 0;
  while (struct dirent* e = d ? readdir(d) : nullptr) {
    // Entries that aren't processes, such as "self", turn into 0 here and are skipped.
    pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The name field may itself hold spaces and parentheses, so the fields are read from after the
    // last ')': "412 (a) b) S 77 ..." gives state S and parent 77. A process that vanished since
    // readdir leaves an empty text and is skipped.
    std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + paren + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() &&
        comm_of(pid) == name)
      found = pid;
  }
  if (d) closedir(d);
  return found;
}

// What one run left behind. finished stays false when the daemon outlived the timeout; status is
// the exit code, or 128 plus the signal number for a killed daemon. With no daemon (daemon is 0)
// the status is that of the starter.
struct RunResult {
  bool finished = false;
  int status = -1;
  pid_t daemon = 0;
  std::string output;
};

// Starts lexfetch as plind does and, when it turned into a daemon, waits for
// that to end (this process is the subreaper that gets it).
class Lexfetch {
 public:
  Lexfetch(LexfetchRouter& r, std::vector<std::string> args) : r_(r) {
    // Must come before the fork: when the starter exits, its orphaned daemon is then handed to
    // this process instead of init, which makes it visible to child_named and lets wait() collect
    // its status.
    become_subreaper();
    std::string program = r.path("/bin/lexfetch");
    std::string out = r.path("/var/log/lexfetch.out");
    pid_t starter = fork();
    if (starter == 0) {
      // Redirected before the exec so that program and daemon both inherit it; "w" drops the
      // output of the run before. The failure exits use _exit, so the child doesn't flush buffers
      // copied from the test process.
      if (!std::freopen(out.c_str(), "w", stdout)) _exit(126);
      std::vector<char*> argv{const_cast<char*>("lexfetch")};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    // Reaping the starter first keeps it from being taken for the daemon, as both may be called
    // lexfetch. Once it has exited, a daemon it left behind already has this process as its
    // parent.
    waitpid(starter, &status, 0);
    starter_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    daemon_ = child_named("lexfetch");
  }
  // Ends a daemon that was never waited for or that ran into the timeout; otherwise the next
  // child_named could pick it up. A finished one has been reaped and its number may be in use
  // again, so it isn't signalled.
  ~Lexfetch() {
    if (daemon_ > 0 && !run_.finished) {
      kill(daemon_, SIGKILL);
      waitpid(daemon_, nullptr, 0);
    }
  }
  pid_t daemon() const { return daemon_; }
  int starter_status() const { return starter_status_; }

  RunResult wait(int timeout_ms = 60000) {
    run_.daemon = daemon_;
    if (daemon_ > 0) {
      long deadline = now_ms() + timeout_ms;
      int status = 0;
      while (now_ms() < deadline) {
        // Polled without blocking so that a stuck daemon costs the timeout, not the whole test
        // run. A daemon killed by SIGKILL, for instance, is reported as 128 + 9 = 137.
        if (waitpid(daemon_, &status, WNOHANG) == daemon_) {
          run_.finished = true;
          run_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
          break;
        }
        usleep(5000);
      }
    } else {
      // No daemon was left, so the run ended in the starter and there is nothing to wait for. 126
      // and 127 here mean the redirection or the exec failed.
      run_.finished = true;
      run_.status = starter_status_;
    }
    r_.stop_leftovers();
    run_.output = r_.read_file("/var/log/lexfetch.out");
    return run_;
  }

 private:
  LexfetchRouter& r_;
  pid_t daemon_ = 0;
  int starter_status_ = -1;
  RunResult run_;
};

const std::string kVersionFile = "/zk480/ww/fileinfo.txt";
// 35 + 3000 + 1 = 3036 bytes, the number expected after "table=" in the hand-overs of a fetched
// table.
const std::string kTable = "table of the web interface's texts\n" + std::string(3000, 'T') + "\n";

class LexfetchRun : public testing::Test {
 protected:
  void SetUp() override {
    r.wan_ready();
    r.setting("time_scale", "20");
    ASSERT_TRUE(server.ready());
    r.start_httpd();
    r.set("plind_setGUILanguageState", "");
  }
  // A version file with one section and its table on the server.
  void publish_update(const std::string& section_language, const std::string& path,
                      const std::string& table = kTable) {
    // The German section comes first with a digest and size that don't fit the table, and its path
    // isn't published. Choosing it by mistake therefore can't produce a hand-over. When
    // section_language is "German" the file holds two German sections, and the tests expect the
    // table of the second.
    server.publish(kVersionFile, utf16_version_file(lang_section("German", "/lang/ZK480-V1.0.0.1_German.bin",
                                                                md5_hex("x"), "1") +
                                                   lang_section(section_language, path, md5_hex(table),
                                                                std::to_string(table.size()))));
    server.publish(path, table);
  }
  // A failed update still exits with 0; the outcome is in the state key ("002") and the reason
  // key. The pid file must be gone as well, or the next start would take the update for a running
  // one.
  void expect_failed(const RunResult& run, const char* reason) {
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(r.get("plind_setGUILanguageState"), "002") << run.output;
    EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), reason) << run.output;
    EXPECT_EQ(r.handovers(), "") << "nothing handed over";
    EXPECT_FALSE(r.exists("/var/run/lexfetch.pid"));
  }
  // Boils the event log down to the order of downloads, each with a trailing space. A wget for
  // lang_cfg followed by one for another file gives "wget:cfg wget:tbl "; a line that doesn't
  // mention lang_cfg counts as the table.
  std::string transfers() const {
    std::string list;
    std::istringstream in(r.events());
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("daemon wget")) list += line.find("lang_cfg") != std::string::npos ? "wget:cfg " : "wget:tbl ";
      if (line.starts_with("daemon ftpc")) list += line.find("lang_cfg") != std::string::npos ? "ftpc:cfg " : "ftpc:tbl ";
    }
    return list;
  }

  LexfetchRouter r;
  // Declared after r because it is built from it; it is also destroyed before it.
  UpdateServer server{r};
};

TEST_F(LexfetchRun, WholeUpdateHandsTheTableToTheWebServer) {
  struct Case {
    const char* requested;
    const char* section;
  } cases[] = {{"English", "English"}, {"TraditionalChinese", "TChinese"}};
  // The second case asks for a name that differs from the section's name in the version file; the
  // hand-over must carry the section's name.
  for (const auto& c : cases) {
    std::string path = std::string("/lang/ZK480-V1.0.0.7_") + c.section + ".bin";
    publish_update(c.section, path);
    // Both logs carry over from run to run in one test, so they are removed to let the checks
    // below see this case alone.
    std::remove(r.path("/sim/httpd.handover").c_str());
    std::remove(r.path("/sim/events.log").c_str());
    RunResult run = Lexfetch(r, {c.requested}).wait();
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(r.handovers(), std::string("write=1 load= lang=") + c.section + " table=" + std::to_string(kTable.size()) +
                                 "\n")
        << run.output;
    EXPECT_EQ(r.get("plind_setGUILanguageState"), "001") << "the web server settles the result";
    EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), "");
    EXPECT_EQ(r.read_file("/tmp/lang_tbl"), kTable);
    EXPECT_FALSE(r.exists("/var/run/lexfetch.pid"));
    EXPECT_EQ(transfers(), "wget:cfg wget:tbl ") << r.events();
    EXPECT_NE(server.requests().find("GET " + path), std::string::npos);
    EXPECT_NE(run.output.find("caculate MD5 Matched!\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("argv[0]: lexfetch\n"), std::string::npos);
    EXPECT_NE(r.events().find("killall 10 httpd -> 1"), std::string::npos) << r.events();
  }
}

TEST_F(LexfetchRun, FileMissingEverywhereEndsInDownloadFail) {
  RunResult run = Lexfetch(r, {"English"}).wait();
  expect_failed(run, "download fail");
  // Two tries with wget, then one with ftpc. Without a version file no table path is known, so no
  // table transfer may appear.
  EXPECT_EQ(transfers(), "wget:cfg wget:cfg ftpc:cfg ") << r.events();
  EXPECT_EQ(count(server.requests(), "GET /zk480/ww/fileinfo.txt HTTP/1.1\" 404"), 2u) << server.requests();
  EXPECT_FALSE(r.exists("/tmp/lang_cfg"));
  // Pins the printed command: the old pid, error and target files are removed before ftpc starts,
  // and the password shows as asterisks.
  EXPECT_NE(run.output.find("[check_features] ftpc_SendGetFileCmd: [rm -f /var/run/ftpc.pid /tmp/ftpc.err "
                            "/tmp/lang_cfg; ftpc -u anonymous -p ******** -f /tmp/lang_cfg -s /zk480/ww/fileinfo.txt "
                            "-d ftp.router.invalid]"),
            std::string::npos)
      << run.output;
}

TEST_F(LexfetchRun, UnusableFilesAreFetchedAgainAndNeverHandedOver) {
  const std::string good_path = "/lang/ZK480-V1.0.0.7_English.bin";
  // Correct in every field; the cases below either wrap it so that it can't be used or change one
  // thing about it.
  std::string good_section = lang_section("English", good_path, md5_hex(kTable), std::to_string(kTable.size()));
  struct Case {
    const char* name;
    std::string version_file;
    // Tells where the fault was noticed. A version file that can't be used is itself fetched three
    // times and no table is asked for; a usable path with a digest or size that doesn't fit costs
    // one version file and three table transfers.
    const char* transfers;
  } cases[] = {
      {"8-bit version file", good_section, "wget:cfg wget:cfg ftpc:cfg "},
      {"no section for the language", utf16_version_file(lang_section("German", good_path, md5_hex(kTable), "1")),
       "wget:cfg wget:cfg ftpc:cfg "},
      {"huge version file", utf16_version_file(std::string(30000, ';') + "\n" + good_section),
       "wget:cfg wget:cfg ftpc:cfg "},
      {"truncated before the md5 line", utf16_version_file(lang_section("English", good_path, "", "")),
       "wget:cfg wget:tbl wget:tbl ftpc:tbl "},
      {"wrong size", utf16_version_file(lang_section("English", good_path, md5_hex(kTable), "12")),
       "wget:cfg wget:tbl wget:tbl ftpc:tbl "},
      {"wrong digest", utf16_version_file(lang_section("English", good_path, md5_hex("other"),
                                                       std::to_string(kTable.size()))),
       "wget:cfg wget:tbl wget:tbl ftpc:tbl "},
  };
  // The table on the server is intact throughout; just the version file changes from case to case.
  server.publish(good_path, kTable);
  for (const auto& c : cases) {
    server.publish(kVersionFile, c.version_file);
    std::remove(r.path("/sim/events.log").c_str());
    RunResult run = Lexfetch(r, {"English"}).wait();
    SCOPED_TRACE(c.name);
    expect_failed(run, "download fail");
    EXPECT_EQ(transfers(), c.transfers) << r.events();
    EXPECT_FALSE(r.exists("/tmp/lang_tbl")) << "the stop commands remove the table";
  }
}

TEST_F(LexfetchRun, TableCorruptedOverHttpsIsTakenFromTheFtpServer) {
  const std::string path = "/lang/ZK480-V1.0.0.7_English.bin";
  publish_update("English", path);
  server.misbehave(path, "corrupt");
  RunResult run = Lexfetch(r, {"English"}).wait();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(transfers(), "wget:cfg wget:tbl wget:tbl ftpc:tbl ") << r.events();
  // One failure for each of the two wget copies; the ftpc copy passes, which shows that the fault
  // set on the server affects the HTTPS side alone.
  EXPECT_EQ(count(run.output, "Check md5 failed!\n"), 2u) << run.output;
  EXPECT_EQ(r.handovers(), "write=1 load= lang=English table=" + std::to_string(kTable.size()) + "\n");
  EXPECT_EQ(r.read_file("/tmp/lang_tbl"), kTable);
}

TEST_F(LexfetchRun, SilentAndBrokenHttpsTransfersFallBackToFtp) {
  // Raised from the fixture's 20 because a hanging transfer has to be sat out to its last poll.
  r.setting("time_scale", "50");
  const std::string path = "/lang/ZK480-V1.0.0.7_German.bin";
  publish_update("German", path);
  server.misbehave(kVersionFile, "hang");
  server.misbehave(path, "cut");
  RunResult run = Lexfetch(r, {"German"}).wait();
  ASSERT_TRUE(run.finished);
  // The table starts again with two wget tries although the version file already needed ftpc: the
  // fallback is decided per file, not remembered for the run.
  EXPECT_EQ(transfers(), "wget:cfg wget:cfg ftpc:cfg wget:tbl wget:tbl ftpc:tbl ") << r.events();
  EXPECT_EQ(r.handovers(), "write=1 load= lang=German table=" + std::to_string(kTable.size()) + "\n") << run.output;
  EXPECT_NE(run.output.find("node->counter: 1\n"), std::string::npos) << "all 120 polls of a silent transfer";
}

TEST_F(LexfetchRun, PathFromTheVersionFileIsOneUrlNeverAShell) {
  // If a shell ever saw this path, the $(...) or the backticks would create a pwned file. As
  // digest and size fit, a hand-over also proves that the path reached the server whole.
  const std::string shell = "/lang/ZK480-V1.0;b$(touch pwned)&c`touch pwned2` 'd'|e.bin";
  // The prefix has 21 characters, so a cut at 127 keeps 106 of the L's and loses ".bin". The
  // server offers the table under that shortened name alone.
  const std::string long_path = "/lang/ZK480-V1.0.0.7_" + std::string(173, 'L') + ".bin";
  struct Case {
    const char* name;
    std::string path;
    std::string served_at;
  } cases[] = {
      {"shell characters", shell, shell},
      {"dot-dot", "/lang/x/../../lang/ZK480-V1.0.bin", "/lang/ZK480-V1.0.bin"},
      {"200 characters, cut to 127", long_path, long_path.substr(0, 127)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.publish(kVersionFile, utf16_version_file(lang_section("English", c.path, md5_hex(kTable),
                                                                 std::to_string(kTable.size()))));
    server.publish(c.served_at, kTable);
    std::remove(r.path("/sim/httpd.handover").c_str());
    RunResult run = Lexfetch(r, {"English"}).wait();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(r.handovers(), "write=1 load= lang=English table=" + std::to_string(kTable.size()) + "\n")
        << run.output << server.requests();
    // Looks in places under the simulated root; the check after the loop covers the test's own
    // working directory.
    for (const char* mark : {"/pwned", "/pwned2", "/bin/pwned", "/sim/www/pwned"}) EXPECT_FALSE(r.exists(mark)) << mark;
  }
  EXPECT_FALSE(std::ifstream("pwned").good());
}

TEST_F(LexfetchRun, NoInternet) {
  r.setting("time_scale", "100");
  r.setting("wan_link", "0");
  r.setting("ping_reachable", "0");
  // Makes German a stored language. It can be loaded offline, as can English, which has no slot
  // here, while French has to fail.
  r.set("mtd12_lang_name", "German");
  struct Case {
    const char* language;
    const char* state;
    const char* reason;
    // load=1 asks the web server for a language it already has; write stays empty and table=-1
    // because nothing was downloaded.
    const char* handover;
  } cases[] = {
      {"French", "002", "no internet", ""},
      {"German", "001", "", "write= load=1 lang=German table=-1\n"},
      {"English", "001", "", "write= load=1 lang=English table=-1\n"},
  };
  for (const auto& c : cases) {
    std::remove(r.path("/sim/httpd.handover").c_str());
    std::remove(r.path("/sim/events.log").c_str());
    RunResult run = Lexfetch(r, {c.language}).wait();
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(r.get("plind_setGUILanguageState"), c.state);
    EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), c.reason);
    EXPECT_EQ(r.handovers(), c.handover);
    // Three checks, each pinging twice (link test and its second try).
    EXPECT_EQ(count(r.events(), "exec ping -4 -c 2 -f 127.0.0.1"), 6u) << r.events();
    EXPECT_EQ(transfers(), "");
  }
}

TEST_F(LexfetchRun, SecondInstanceLeavesTheRunningUpdateAlone) {
  // Nothing is started under this number; the file is all the test sets up to stand for a running
  // update.
  r.write_file("/var/run/lexfetch.pid", "4242");
  r.set("plind_setGUILanguageState", "001");
  r.set("plind_setGUILanguageFailReason", "");
  // Kept in a variable, unlike in most tests, so that daemon() can still be asked after the run.
  Lexfetch second(r, {"German"});
  RunResult run = second.wait();
  EXPECT_EQ(second.daemon(), 0) << "ends before becoming a daemon";
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("lexfetch already running.\n"), std::string::npos) << run.output;
  // The second instance may neither overwrite nor remove the pid file, which belongs to the first.
  EXPECT_EQ(r.read_file("/var/run/lexfetch.pid"), "4242");
  EXPECT_EQ(r.get("plind_setGUILanguageState"), "001");
  for (const char* what : {"exec ", "daemon ", "system ", "call "})
    EXPECT_EQ(r.events().find(what), std::string::npos) << "nothing checked or fetched: " << what;
}

TEST_F(LexfetchRun, WrongArgumentCountDoesNothing) {
  // No argument and two arguments; the "untouched" marker would reveal a write to the state key.
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"English", "German"}}) {
    r.set("plind_setGUILanguageState", "untouched");
    RunResult run = Lexfetch(r, args).wait();
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(r.get("plind_setGUILanguageState"), "untouched");
    EXPECT_FALSE(r.exists("/var/run/lexfetch.pid"));
  }
}

// The sim's web server completes a hand-over as the router's does: the
// table is stored, the interface switches language, the status reads success.
TEST_F(LexfetchRun, TheWebServerSettlesAHandOver) {
  // Without this setting the state stays at "001" after a hand-over, as the tests above expect.
  r.setting("httpd_settles_language", "1");
  publish_update("German", "/lang/ZK480-V1.0.0.7_German.bin");
  RunResult run = Lexfetch(r, {"German"}).wait();
  ASSERT_TRUE(run.finished) << run.output;
  EXPECT_EQ(r.handovers(), "write=1 load= lang=German table=" + std::to_string(kTable.size()) + "\n");
  EXPECT_EQ(r.get("plind_setGUILanguageState"), "000");
  EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), "");
  EXPECT_EQ(r.get("gui_region"), "German");
  // Reset to "0" once the table is stored, which is why the later hand-over reads write=0 and not
  // write=1.
  EXPECT_EQ(r.get("lexfetch_write_gui_language"), "0");
  EXPECT_EQ(r.get("mtd9_lang_name"), "German") << "stored in the first free slot";

  // Later, with no Internet, the stored table is loaded again.
  r.set("gui_region", "English");
  // Cutting the connection leaves the stored copy as the one way to German, so load=1 has to come
  // from the slot filled above.
  r.setting("wan_link", "0");
  r.setting("ping_reachable", "0");
  r.setting("time_scale", "100");
  std::remove(r.path("/sim/httpd.handover").c_str());
  ASSERT_TRUE(Lexfetch(r, {"German"}).wait().finished);
  EXPECT_EQ(r.handovers(), "write=0 load=1 lang=German table=" + std::to_string(kTable.size()) + "\n")
      << "the first hand-over's keys were cleared";
  EXPECT_EQ(r.get("plind_setGUILanguageState"), "000");
  EXPECT_EQ(r.get("gui_region"), "German");
  EXPECT_EQ(r.get("mtd10_lang_name"), "") << "already stored: no second slot";
}

TEST_F(LexfetchRun, HelpAndOptionsEndBeforeAnythingRuns) {
  struct Case {
    const char* argument;
    int status;
    const char* says;
  } cases[] = {{"--help", 0, "usage: lexfetch LANGUAGE"}, {"--lang=German", 2, "is not a language name"},
               {"-h", 0, "usage: lexfetch LANGUAGE"}};
  for (const auto& c : cases) {
    r.set("plind_setGUILanguageState", "untouched");
    // Run directly rather than through Lexfetch, which captures stdout alone; here the message may
    // come on either stream.
    ProgramRun run = run_program({r.path("/bin/lexfetch"), c.argument}, {"ROUTER_ROOT=" + r.router().root()});
    EXPECT_EQ(run.status, c.status) << c.argument;
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.argument << ": " << run.out << run.err;
    EXPECT_EQ(r.get("plind_setGUILanguageState"), "untouched") << c.argument;
    EXPECT_FALSE(r.exists("/var/run/lexfetch.pid")) << c.argument;
    for (const char* what : {"exec ", "daemon ", "system ", "call "})
      EXPECT_EQ(r.events().find(what), std::string::npos) << c.argument << ": nothing checked or fetched: " << what;
  }
}

TEST_F(LexfetchRun, SigtermDuringATransferKeepsTheRunningState) {
  publish_update("English", "/lang/ZK480-V1.0.0.7_English.bin");
  // The silent transfer holds the daemon in the middle of the download, so the signal can't arrive
  // after the update has ended.
  server.misbehave(kVersionFile, "hang");
  // A named object, so that a failing ASSERT below still kills the hanging daemon through the
  // destructor.
  Lexfetch run(r, {"English"});
  ASSERT_GT(run.daemon(), 0);
  // Waits up to 30 seconds for the transfer to show in the log; on a timeout the ASSERT after the
  // loop reports it.
  for (long end = now_ms() + 30000; now_ms() < end && r.events().find("daemon wget") == std::string::npos;)
    usleep(10000);
  ASSERT_NE(r.events().find("daemon wget"), std::string::npos);
  // The file must name the daemon, not the starter that has already exited.
  EXPECT_EQ(r.read_file("/var/run/lexfetch.pid"), std::to_string(run.daemon()));
  kill(run.daemon(), SIGTERM);
  RunResult result = run.wait(10000);
  ASSERT_TRUE(result.finished);
  // An unhandled SIGTERM would read 128 + 15 = 143; 0 shows that the daemon caught it and left in
  // order, removing its pid file.
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(r.exists("/var/run/lexfetch.pid"));
  // Being stopped is not a failure: the state remains "001" with no reason, instead of the "002"
  // of a failed download.
  EXPECT_EQ(r.get("plind_setGUILanguageState"), "001");
  EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), "");
}

}  // namespace
