// The updater's steps inside a simulated router: Internet checks, transfer
// commands and outcomes, stop commands, the version file and the check of
// the downloaded table.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "connectivity.h"
#include "engine.h"
#include "langtable.h"
#include "lexfetch_router.h"
#include "states.h"
#include "transfer.h"

#include <event2/event.h>

namespace {

using Args = std::vector<std::string>;

// The search resumes one character after each hit, so overlapping matches count as well.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

// Fake steps that record what the engine ran.
struct StepTrace {
  // Collects the names of the steps in call order, while the three numbers are what the fake steps
  // return. Abort has no number, since it always returns 0.
  std::string steps;
  int init = 0, in_progress = 0, complete = 0;
};
// Global because a step receives nothing but the node, which has no room for the trace.
StepTrace g_trace;
int trace_init(TimerNode*) {
  g_trace.steps += "init ";
  return g_trace.init;
}
int trace_in_progress(TimerNode*) {
  g_trace.steps += "inProgress ";
  return g_trace.in_progress;
}
int trace_complete(TimerNode*) {
  g_trace.steps += "complete ";
  return g_trace.complete;
}
int trace_abort(TimerNode*) {
  g_trace.steps += "abort ";
  return 0;
}

// The phase picks the first step and its return value the next one. Entering runs init, staying
// runs inProgress; there 2 leads on to complete, and -1 from any of the three leads to abort.
// Other results, such as 1 or 7, just wait for the next tick, and an unknown phase runs nothing.
TEST(LexfetchEngine, TimerRunsTheStepOfThePhase) {
  struct Case {
    int phase, init, in_progress, complete;
    const char* steps;
  } cases[] = {
      {kPhaseEntered, 0, 0, 0, "init "},
      {kPhaseEntered, -1, 0, 0, "init abort "},
      {kPhaseStaying, 0, 1, 0, "inProgress "},
      {kPhaseStaying, 0, -1, 0, "inProgress abort "},
      {kPhaseStaying, 0, 2, 0, "inProgress complete "},
      {kPhaseStaying, 0, 2, -1, "inProgress complete abort "},
      {kPhaseStaying, 0, 7, 0, "inProgress "},
      {95, 0, 2, 0, ""},
  };
  for (const auto& c : cases) {
    TimerNode node{};
    node.init = trace_init;
    node.inProgress = trace_in_progress;
    node.complete = trace_complete;
    node.abort = trace_abort;
    node.phase = c.phase;
    // Clears the recorded steps and loads this case's return values in one assignment.
    g_trace = {"", c.init, c.in_progress, c.complete};
    // Called directly in place of a timer; -1 and 0 fill the descriptor and event flags that
    // libevent would pass.
    downloader_state_handler_cb(-1, 0, &node);
    EXPECT_EQ(g_trace.steps, c.steps) << c.phase << " " << c.init << " " << c.in_progress << " " << c.complete;
  }
}

// The steps build on each other: going to a state other than the current one gives the entered
// phase, and going to the same one again gives the staying phase. The unknown number 9 is stored
// as it is but gets the callbacks of the Internet check.
TEST(LexfetchEngine, GotoStateSetsPhaseCallbacksAndTimer) {
  TimerNode node{};
  // The base, the period and the callback setter have to be in place before the first change of
  // state, which arms a timer with them.
  node.base = event_base_new();
  node.period = {1, 0};
  node.cb_functions = set_lang_cb_functions;
  struct Step {
    int state, phase, stored;
    StepCallback init;
  } steps[] = {
      {kStateDownloadFileinfo, kPhaseEntered, 1, lexfetch_state_download_fileinfo_init_cb},
      {kStateDownloadFileinfo, kPhaseStaying, 1, lexfetch_state_download_fileinfo_init_cb},
      {kStateCommandEnd, kPhaseEntered, 5, lexfetch_state_command_end_init_cb},
      {9, kPhaseEntered, 9, lexfetch_state_check_internet_init_cb},
  };
  for (const auto& s : steps) {
    ASSERT_EQ(downloader_goto_state(&node, s.state), 0);
    EXPECT_EQ(node.phase, s.phase) << s.state;
    EXPECT_EQ(node.state, s.stored);
    EXPECT_EQ(node.init, s.init) << "callbacks of state " << s.state;
    ASSERT_NE(node.event, nullptr);
    // The event loop is never run here, so the timer stays pending and no real step is executed.
    EXPECT_TRUE(event_pending(node.event, EV_TIMEOUT, nullptr)) << "one timer armed";
  }
  // The event belongs to the base and therefore has to be freed before it.
  event_free(node.event);
  event_base_free(node.base);
}

TEST(LexfetchWan, AddressRules) {
  LexfetchRouter r;
  struct Case {
    const char* proto;
    const char* ip;
    const char* sta;
    const char* ap;
    int got_ip;
  } cases[] = {
      {"pppoe", "10.64.64.64", "0", "0", 0}, {"pppoe", "10.64.64.64", "1", "0", 0}, {"dhcp", "10.64.64.64", "0", "0", 1},
      {"dhcp", "0.0.0.0", "0", "0", 0},      {"dhcp", "0.0.0.0", "1", "0", 1},      {"static", "0.0.0.0", "0", "1", 1},
      {"pppoe", "203.0.113.9", "0", "0", 1},
  };
  // One router serves all cases, so each case writes all four keys and nothing is left over from
  // the case before.
  for (const auto& c : cases) {
    r.set("wan_proto", c.proto);
    r.set("wan_ipaddr", c.ip);
    r.set("enable_sta_mode", c.sta);
    r.set("enable_ap_mode", c.ap);
    testing::internal::CaptureStdout();
    int got = isWanGotIP();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.got_ip) << c.proto << " " << c.ip << " sta " << c.sta << " ap " << c.ap;
    EXPECT_NE(out.find(std::string("NVRAM_WAN_PROTO: ") + c.proto + "\nNVRAM_WAN_IP_ADDR: " + c.ip + "\n"),
              std::string::npos);
  }
}

// A link that is up settles the question without a ping. Otherwise one answered ping is enough,
// and a failed one is repeated once, which explains the counts 0, 1 and 2.
TEST(LexfetchWan, LinkOrPingDecides) {
  struct Case {
    const char* name;
    const char* link;
    const char* reachable;
    const char* host;
    int connected;
    std::size_t pings;
  } cases[] = {
      {"link up: no ping needed", "1", "1", "127.0.0.1", 1, 0},
      {"no link, ping answered", "0", "1", "check.router.invalid", 1, 1},
      {"no link, no answer: tried twice", "0", "0", "127.0.0.1", 0, 2},
      {"no link, host not loopback", "0", "1", "192.0.2.50", 0, 2},
      {"no link, host unknown", "0", "1", "nowhere.invalid", 0, 2},
  };
  for (const auto& c : cases) {
    // A new router for each case starts a new event log, so the pings counted below belong to this
    // case alone.
    LexfetchRouter r;
    r.wan_ready();
    r.hosts("127.0.0.1 check.router.invalid\n");
    r.setting("wan_link", c.link);
    r.setting("ping_reachable", c.reachable);
    r.set("internet_check_host", c.host);
    testing::internal::CaptureStdout();
    EXPECT_EQ(isWanInternetConnected(), c.connected) << c.name;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(r.events(), std::string("exec ping -4 -c 2 -f ") + c.host + "\n"), c.pings) << c.name;
  }
}

// Outside client mode the updater is ready only with NAT on, a WAN address, a DNS server and an
// update server name that resolves. A missing address or NAT triggers a broadcast ping to wake the
// link, and bpa pings a fixed address even when ready. In client mode none of the four is needed.
TEST(LexfetchWan, ReadinessWaitWakesTheLinkAndResolvesTheServer) {
  struct Case {
    const char* name;
    const char* nat;
    const char* ip;
    const char* proto;
    const char* dns;
    const char* server;
    const char* sta;
    int ready;
    const char* wake;  // expected wake-up ping, or ""
  } cases[] = {
      {"ready", "1", "198.51.100.7", "dhcp", "198.51.100.1", "ftp.router.invalid", "0", 1, ""},
      {"server unknown", "1", "198.51.100.7", "dhcp", "198.51.100.1", "gone.invalid", "0", 0, ""},
      {"no DNS", "1", "198.51.100.7", "dhcp", "0.0.0.0", "ftp.router.invalid", "0", 0, ""},
      {"NAT off: broadcast wake, never ready", "0", "198.51.100.7", "dhcp", "198.51.100.1", "ftp.router.invalid", "0",
       0, "exec ping -c 1 -g 0 255.255.255.255\n"},
      {"no address", "1", "0.0.0.0", "dhcp", "198.51.100.1", "ftp.router.invalid", "0", 0,
       "exec ping -c 1 -g 0 255.255.255.255\n"},
      {"bpa link wakes the public address", "1", "198.51.100.7", "bpa", "198.51.100.1", "ftp.router.invalid", "0", 1,
       "exec ping -c 1 192.0.2.1\n"},
      {"client mode: reachability ping", "0", "0.0.0.0", "dhcp", "0.0.0.0", "gone.invalid", "1", 1,
       "exec ping -c 1 -g 0 255.255.255.255\n"},
  };
  for (const auto& c : cases) {
    LexfetchRouter r;
    r.wan_ready();
    // Appended after the constructor's time_scale=100, and the later line wins.
    r.setting("time_scale", "1000");
    r.hosts("127.0.0.1 ftp.router.invalid\n");
    r.setting("nat_enabled", c.nat);
    r.set("wan_ipaddr", c.ip);
    r.set("wan_proto", c.proto);
    r.set("wan_dns", c.dns);
    r.set("ver_check_ftp_svr1", c.server);
    r.set("enable_sta_mode", c.sta);
    testing::internal::CaptureStdout();
    EXPECT_EQ(isDNSworks(), c.ready) << c.name;
    testing::internal::GetCapturedStdout();
    std::string ev = r.events();
    // An empty wake text means that no wake-up ping may have been sent. The search for "-c 1" is
    // enough, as each expected wake-up ping uses that count.
    if (c.wake[0]) {
      EXPECT_NE(ev.find(c.wake), std::string::npos) << c.name << "\n" << ev;
    } else {
      EXPECT_EQ(ev.find("exec ping -c 1"), std::string::npos) << c.name;
    }
    // Failing cases must give up after a bounded number of lookups. Client mode is left out
    // because it does not depend on resolving the server.
    if (c.ready == 0 && c.sta[0] == '0') {
      EXPECT_LE(count(ev, "call gethostbyname"), 30u) << c.name << ": 30 rounds at most";
    }
  }
}

// Only a name that resolves to loopback is answered. Other addresses and unknown names both exit
// with 1 and differ only in the recorded event.
TEST(LexfetchPing, NothingLeavesTheSimButEveryPingIsRecorded) {
  LexfetchRouter r;
  r.hosts("127.0.0.1 up.invalid\n192.0.2.9 far.invalid\n");
  struct Case {
    const char* target;
    int status;
    const char* event;
  } cases[] = {
      {"up.invalid", 0, "ping up.invalid (127.0.0.1) -> answered"},
      {"far.invalid", 1, "ping far.invalid (192.0.2.9) -> no answer"},
      {"255.255.255.255", 1, "ping 255.255.255.255 (255.255.255.255) -> no answer"},
      {"unknown.invalid", 1, "ping unknown.invalid -> bad address"},
  };
  r.setting("time_scale", "1000");
  for (const auto& c : cases) {
    // The full path picks the simulated ping inside the router's directory, not the one of the
    // host.
    std::string cmd = r.path("/bin/ping") + " -c 1 " + c.target + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.target;
    EXPECT_NE(r.events().find(c.event), std::string::npos) << c.target;
  }
  EXPECT_EQ(r.events().find("call gethostbyname up.invalid -> 127.0.0.1"), r.events().find("call gethostbyname up"));
}

// The log is judged line by line and the last telling line wins, so a failure followed by "saved"
// is a success and the reverse a failure. Lines that say neither leave the transfer pending, even
// a read error in the middle.
TEST(LexfetchTransfer, OutcomeFromTheWgetLog) {
  LexfetchRouter r;
  g_download_method = kMethodWget;
  // The quoted path alone is over 140 characters long, so "saved" comes late in an unusually long
  // line and must still be found. The case with 124 y's puts the word at offsets 124 to 128,
  // across a 128-byte boundary.
  std::string long_saved = "2026-01-01 10:00:00 (1 MB/s) - '/" + std::string(140, 'x') + "/tmp/lang_cfg' saved [9/9]\n";
  struct Case {
    const char* name;
    std::string log;
    int status;
  } cases[] = {
      {"saved", "Saving to: '/tmp/lang_cfg'\n... '/tmp/lang_cfg' saved [10/10]\n", kDownloadSaved},
      {"404", "HTTP request sent, awaiting response... 404 Not Found\n2026 ERROR 404: Not Found.\n", kDownloadNotFound},
      {"no data", "HTTP request sent, awaiting response... No data received.\n", kDownloadNotFound},
      {"refused", "Connecting to 127.0.0.1:1... failed: Connection refused.\n", kDownloadFailed},
      {"failed then saved: last line decides", "Connecting... failed: Connection refused.\n'x' saved [1/1]\n",
       kDownloadSaved},
      {"saved then failed", "'x' saved [1/1]\nConnecting... failed: timed out.\n", kDownloadFailed},
      {"nothing yet", "Connecting to 127.0.0.1:443... connected.\n", kDownloadPending},
      {"cut mid-transfer", "Read error at byte 5/10 (The TLS connection was non-properly terminated.). Giving up.\n",
       kDownloadPending},
      {"long line", long_saved, kDownloadSaved},
      {"saved split at the buffer edge", std::string(124, 'y') + "saved\n", kDownloadSaved},
      {"no final line end", "'x' saved [1/1]", kDownloadSaved},
  };
  for (const auto& c : cases) {
    r.write_file(kFileinfoLog, c.log);
    EXPECT_EQ(check_file_download_status(kFileinfoLog), c.status) << c.name;
  }
  // A transfer that has not yet created its log must look the same as one still running, not like
  // a failure.
  std::remove(r.path(kFileinfoLog).c_str());
  EXPECT_EQ(check_file_download_status(kFileinfoLog), kDownloadPending) << "no log yet";
}

// For the FTP client the number at the start of the result file is the status itself:
// "0000240trailing" gives 240. A missing file means the transfer is still pending.
TEST(LexfetchTransfer, OutcomeFromTheFtpClient) {
  LexfetchRouter r;
  g_download_method = kMethodFtpc;
  EXPECT_EQ(check_file_download_status(kFileinfoLog), kDownloadPending) << "no result yet";
  for (auto [text, status] : {std::pair{"240", 240}, {"245\n", 245}, {"242", 242}, {"0000240trailing", 240}}) {
    r.write_file(kFtpcResultFile, text);
    EXPECT_EQ(check_file_download_status(kFileinfoLog), status) << text;
  }
  // The two sources are made to disagree on purpose: the log says saved and the result file says
  // 242, and with this method only the latter may count.
  r.write_file(kFileinfoLog, "'x' saved [1/1]\n");
  r.write_file(kFtpcResultFile, "242");
  EXPECT_EQ(check_file_download_status(kFileinfoLog), kDownloadFailed) << "the FTP client's result, not the log";
  // The method is a global variable, so it is put back for the tests that follow.
  g_download_method = kMethodWget;
}

// Each call uses up one attempt, wget first. The counters go 2/1, 1/1, 0/1, 0/0, and the fourth
// call finds nothing left and returns -1.
TEST(LexfetchTransfer, TwoWgetTransfersThenTheFtpClient) {
  LexfetchRouter r;
  TimerNode node{};
  node.wget_retry_time = kWgetTransfers;
  node.ftpc_retry_time = kFtpcTransfers;
  testing::internal::CaptureStdout();
  std::vector<int> methods;
  for (int i = 0; i < 4; ++i) methods.push_back(set_download_method_based_on_retry_time(&node));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(methods, (std::vector<int>{kMethodWget, kMethodWget, kMethodFtpc, -1}));
  EXPECT_NE(out.find("set_download_method_based_on_retry_time"), std::string::npos);
  // The counters are printed before the attempt is taken off, so the first call shows 2 and 1 and
  // the last shows 0 and 0.
  EXPECT_NE(out.find("node->wget_retry_time: 2, node->ftpc_retry_time: 1\n"), std::string::npos);
  EXPECT_NE(out.find("node->wget_retry_time: 0, node->ftpc_retry_time: 0\n"), std::string::npos);
}

// Gives each test a router whose wget and ftpc merely record their arguments. The version file and
// the table have servers of their own, so a command built from the wrong pair shows up in the
// recorded host or port.
class LexfetchCommands : public testing::Test {
 protected:
  void SetUp() override {
    transfer_forget_all();
    r.set("ver_check_https_svr1", "127.0.0.1:8443");
    r.set("ver_check_ftp_svr1", "ftp.router.invalid");
    r.set("lang_check_https_svr", "127.0.0.1:9443");
    r.set("lang_check_ftp_svr", "127.0.0.1");
    r.set("ver_check_ftp_password", "s3cret-pw");
    r.record_program("wget");
    r.record_program("ftpc");
  }
  // Starts transfers until none is left; returns the printed progress.
  std::string start_all() {
    node.wget_retry_time = kWgetTransfers;
    node.ftpc_retry_time = kFtpcTransfers;
    testing::internal::CaptureStdout();
    while (dl_start_download_file(&node) == 0) {
      EXPECT_EQ(node.counter, kPollsPerTransfer);
      EXPECT_EQ(node.period.tv_sec, 1);
    }
    return testing::internal::GetCapturedStdout();
  }
  LexfetchRouter r;
  TimerNode node{};
};

// The folder setting has to appear in the path of both transfers. The password must reach ftpc as
// an argument, while the printed command shows eight stars in its place.
TEST_F(LexfetchCommands, VersionFileFromTheWorldwideFolder) {
  r.setting("update_folder_ww", "intl");
  lexfetch_create_fileinfo_cmds(&node);
  std::string out = start_all();
  // Both wget attempts write the same record file, so this is the later one.
  EXPECT_EQ(r.recorded_args("wget"),
            (Args{"--tries=4", "--timeout=15", "-o", "/tmp/wget-log-lang-gui-finfo", "--ca-certificate",
                  "/opt/skyvent/certs/ca-bundle-mega.crt", "-O", "/tmp/lang_cfg",
                  "https://127.0.0.1:8443/zk480/intl/fileinfo.txt"}));
  EXPECT_EQ(r.recorded_args("ftpc"), (Args{"-u", "anonymous", "-p", "s3cret-pw", "-f", "/tmp/lang_cfg", "-s",
                                           "/zk480/intl/fileinfo.txt", "-d", "ftp.router.invalid"}));
  EXPECT_NE(out.find("[check_features] wget_SendGetFileCmd: [rm -f /tmp/lang_cfg /tmp/wget-log-lang-gui-finfo "
                     "/var/run/wget.pid; wget --tries=4"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[check_features] ftpc_SendGetFileCmd: [rm -f /var/run/ftpc.pid /tmp/ftpc.err /tmp/lang_cfg; "
                     "ftpc -u anonymous -p ******** -f"),
            std::string::npos)
      << out;
  // The recorder above proves that ftpc was given the password; these two checks make sure that
  // neither the printed progress nor the event log contains it.
  EXPECT_EQ(out.find("s3cret-pw"), std::string::npos);
  EXPECT_EQ(r.events().find("s3cret-pw"), std::string::npos);
}

// The path comes from the version file, so it may hold anything. Blanks, quotes, substitutions and
// redirections must reach the programs as one unchanged argument, which works because no shell
// reads the command.
TEST_F(LexfetchCommands, TablePathIsOneArgumentWhateverItHolds) {
  const char* hostile = "/lang/a b;touch ${IFS}pwned$(touch pwned2)`touch pwned3`|x&y>../../z.bin";
  std::strcpy(node.filePath, hostile);
  r.set("cert_file", std::string(40, 'c'));
  lexfetch_create_table_cmds(&node);
  start_all();
  Args wget = r.recorded_args("wget");
  ASSERT_EQ(wget.size(), 9u);
  // The value follows --ca-certificate. Of the 40 letters only 31 are used, and the certificate
  // folder is put in front of them.
  EXPECT_EQ(wget[5], "/opt/skyvent/certs/" + std::string(31, 'c')) << "bundle name cut to 31";
  EXPECT_EQ(wget[8], std::string("https://127.0.0.1:9443") + hostile);
  Args ftpc = r.recorded_args("ftpc");
  ASSERT_EQ(ftpc.size(), 10u);
  EXPECT_EQ(ftpc[7], hostile);
  EXPECT_EQ(ftpc[9], "127.0.0.1");
  // Each touch hidden in the path would leave one of these files if a shell had run it from one of
  // the listed folders.
  for (const char* mark : {"/pwned", "/pwned2", "/pwned3", "/bin/pwned", "/sim/pwned"}) EXPECT_FALSE(r.exists(mark)) << mark;
  EXPECT_EQ(r.events().find("system"), std::string::npos) << "no shell";
}

TEST_F(LexfetchCommands, APathWithoutLeadingSlashStaysOnTheServer) {
  std::strcpy(node.filePath, "@192.0.2.66/evil.bin");
  lexfetch_create_table_cmds(&node);
  start_all();
  Args wget = r.recorded_args("wget");
  ASSERT_FALSE(wget.empty());
  EXPECT_EQ(wget.back(), "https://127.0.0.1:9443/@192.0.2.66/evil.bin");
}

// A process of the test itself, standing for plind's firmware transfer.
class Stranger {
 public:
  // Starts the host's real sleep directly, without the updater's transfer code, so it must not
  // count as one of its transfers.
  Stranger() : pid_(fork()) {
    if (pid_ == 0) {
      execl("/bin/sleep", "sleep", "30", nullptr);
      _exit(127);
    }
  }
  ~Stranger() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  bool alive() const {
    // A result of 0 means the child is still running. kill with signal 0 would not do, since it
    // also succeeds for a child that has ended but has not been reaped.
    return waitpid(pid_, nullptr, WNOHANG) == 0;
  }

 private:
  pid_t pid_;
};

// Both pid files name a process the updater did not start. The stop commands must then leave the
// process and its pid file alone, yet still delete the updater's own downloads.
TEST_F(LexfetchCommands, StopCommandsSignalOnlyOurOwnTransfers) {
  Stranger plind_transfer;
  r.write_file(kWgetPidFile, std::to_string(plind_transfer.pid()));
  r.write_file(kFtpcPidFile, std::to_string(plind_transfer.pid()) + "\n");
  r.write_file(kLangCfgFile, "cfg");
  r.write_file(kLangTblFile, "tbl");
  testing::internal::CaptureStdout();
  lexfetch_craete_fileinfo_wget_abort_cmd(&node);
  lexfetch_craete_ftpc_abort_cmd(&node);
  // Abort acts according to the current method, so it is run once for each.
  g_download_method = kMethodFtpc;
  abortFileDownload(&node);
  g_download_method = kMethodWget;
  abortFileDownload(&node);
  std::string out = testing::internal::GetCapturedStdout();
  // Gives a signal that should not have been sent time to take effect before the process is
  // checked.
  usleep(50000);
  EXPECT_TRUE(plind_transfer.alive());
  EXPECT_TRUE(r.exists(kWgetPidFile)) << "plind's pid file is not ours to remove";
  EXPECT_FALSE(r.exists(kLangCfgFile));
  EXPECT_FALSE(r.exists(kLangTblFile));
  EXPECT_NE(out.find("is not our transfer"), std::string::npos) << out;
}

TEST_F(LexfetchCommands, StopCommandsEndOurTransfer) {
  // Our own transfers: the recorder is replaced by a program that lingers.
  r.router().link_program("wget", "/bin/sleep");
  // sleep stays alive for the 30 seconds given below, so there is a running transfer to stop, but
  // it writes no pid file of its own.
  r.router().link_program("ftpc", "/bin/sleep");
  struct Step {
    int method;
    const char* pid_file;
  } steps[] = {{kMethodWget, kWgetPidFile}, {kMethodFtpc, kFtpcPidFile}};
  // Runs the same sequence for each method: start a transfer, find its pid, write the pid file,
  // build the stop commands, abort, and confirm the kill.
  for (const auto& s : steps) {
    // The stop commands of the step before took the command buffers.
    node.wget_cmd.clear();
    node.wget_cmd.arg("wget");
    node.wget_cmd.arg("30");
    node.ftpc_cmd.clear();
    node.ftpc_cmd.arg("ftpc");
    node.ftpc_cmd.arg("30");
    testing::internal::CaptureStdout();
    g_download_method = s.method;
    downloader_sendGetFileCmd(&node);
    testing::internal::GetCapturedStdout();
    // The newest registered process is the transfer just started.
    pid_t pid = 0;
    // The process registers itself some time after the start, so the registry is read for up to a
    // second. An entry counts only if it is an own transfer and still exists, and the highest such
    // pid is taken.
    for (int i = 0; i < 100 && pid == 0; ++i, usleep(10000)) {
      for (const auto& e : std::filesystem::directory_iterator(r.path("/sim/procs"))) {
        pid_t p = std::atoi(e.path().filename().c_str());
        if (transfer_is_own(p) && kill(p, 0) == 0 && p > pid) pid = p;
      }
    }
    ASSERT_GT(pid, 0) << r.events();
    // Written by the test in place of the program. It must exist before the stop commands are
    // built, because that is when the pid is read.
    r.write_file(s.pid_file, std::to_string(pid));
    r.write_file(kFtpcResultFile, "242");
    testing::internal::CaptureStdout();
    lexfetch_craete_fileinfo_wget_abort_cmd(&node);
    lexfetch_craete_ftpc_abort_cmd(&node);
    abortFileDownload(&node);
    std::string out = testing::internal::GetCapturedStdout();
    int status = 0;
    // This waits until the process ends. Had nothing killed it, the sleep would finish by itself
    // and the check for SIGKILL would fail.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << out;
    EXPECT_FALSE(r.exists(s.pid_file)) << out;
    EXPECT_NE(out.find("kill -9 " + std::to_string(pid)), std::string::npos) << out;
  }
  // The stop also has to clear the FTP result, or the next FTP transfer would take the old 242 for
  // its own outcome.
  EXPECT_FALSE(r.exists(kFtpcResultFile));
  g_download_method = kMethodWget;
}

TEST_F(LexfetchCommands, StopCommandMessagesWithoutPidFiles) {
  // The file exists but has no line to read, which is reported differently from a missing file.
  // Both are tried below.
  r.write_file(kFtpcPidFile, "");
  testing::internal::CaptureStdout();
  lexfetch_craete_fileinfo_wget_abort_cmd(&node);
  lexfetch_craete_ftpc_abort_cmd(&node);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("/var/run/wget.pid : no files!\n"), std::string::npos);
  EXPECT_NE(out.find("ftpc.pid:fgets() error!!\n"), std::string::npos);
  std::remove(r.path(kFtpcPidFile).c_str());
  testing::internal::CaptureStdout();
  lexfetch_craete_ftpc_abort_cmd(&node);
  out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ftpc.pid: no files!\n"), std::string::npos);
  // Zero means there is no process to stop.
  EXPECT_EQ(node.ftpc_cmd.stop_pid, 0);
}

// Tables named in slots 9, 12 and 17 are found, while those in 8 and 18 are not. The long Chinese
// names are looked up under their short forms, and English is found although no slot here names
// it. Case matters: "german" is not stored.
TEST(LexfetchTable, StoredTablesAndAliases) {
  LexfetchRouter r;
  r.set("mtd12_lang_name", "German");
  r.set("mtd9_lang_name", "TChinese");
  r.set("mtd17_lang_name", "Chinese");
  r.set("mtd18_lang_name", "Italian");
  r.set("mtd8_lang_name", "Dutch");
  struct Case {
    const char* language;
    int stored;
  } cases[] = {
      {"German", 1},  {"TraditionalChinese", 1}, {"SimplifiedChinese", 1}, {"TChinese", 1}, {"English", 1},
      {"French", 0},  {"Italian", 0},            {"Dutch", 0},              {"german", 0},   {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(isStringTableInFlash(c.language), c.stored) << c.language;

  char name[64];
  for (auto [in, out] : {std::pair{"TraditionalChinese", "TChinese"},
                         {"SimplifiedChinese", "Chinese"},
                         {"English", "English"},
                         {"TChinese", "TChinese"}}) {
    std::strcpy(name, in);
    // Rewrites the name in place; one without an alias, or already in its short form, is left as
    // it is.
    lexfetch_apply_lang_alias(name, sizeof name);
    EXPECT_STREQ(name, out);
  }
}

// The downloaded file is converted from UTF-16 first and parsed afterwards, so an 8-bit file fails
// although its sections are correct. In the last case 20000 filler characters push the sections
// beyond the part that is read.
TEST(LexfetchTable, VersionFileIsReadAfterConversion) {
  LexfetchRouter r;
  std::string sections = lang_section("TChinese", "/lang/ZK480-V1.0.0.2_TChinese.bin", std::string(32, 'b'), "64") +
                         lang_section("English", "/lang/ZK480-V1.0.0.1.bin", std::string(32, 'a'), "12");
  struct Case {
    const char* name;
    std::string file;
    const char* language;
    int result;
    const char* tag;
  } cases[] = {
      {"UTF-16 with CR LF, alias", utf16_version_file(sections), "TraditionalChinese", 0, "TChinese"},
      {"8-bit file has no section", sections, "English", -1, ""},
      {"English section, German wanted", utf16_version_file(sections), "German", -1, ""},
      {"huge file: section past the read limit", utf16_version_file(std::string(20000, '#') + "\n" + sections),
       "English", -1, ""},
  };
  for (const auto& c : cases) {
    r.write_file(kLangCfgFile, c.file);
    // The wanted language is a global that the call may replace by its alias, so it is set again
    // before each case.
    std::strcpy(g_targetLang, c.language);
    TimerNode node{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(lexfetch_handle_fileinfo(&node), c.result) << c.name;
    testing::internal::GetCapturedStdout();
    // The node starts zeroed, so an empty tag shows that a failed parse stored nothing there.
    EXPECT_STREQ(node.tag, c.tag) << c.name;
  }
  EXPECT_STREQ(g_targetLang, "English");
  std::strcpy(g_targetLang, "TraditionalChinese");
  TimerNode node{};
  r.write_file(kLangCfgFile, utf16_version_file(sections));
  testing::internal::CaptureStdout();
  ASSERT_EQ(lexfetch_handle_fileinfo(&node), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_STREQ(g_targetLang, "TChinese") << "the alias stays for the rest of the run";
  EXPECT_STREQ(node.filePath, "/lang/ZK480-V1.0.0.2_TChinese.bin");
  EXPECT_EQ(node.size, 64u);

  // A missing file and a null first argument both have to end in -1, the same result as a file
  // without the wanted section.
  std::remove(r.path(kLangCfgFile).c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(lexfetch_handle_fileinfo(&node), -1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("/tmp/lang_cfg: no files!\n"), std::string::npos);
  EXPECT_EQ(lexfetch_parseLatestLangTblVersionInfo(nullptr, "English", &node), -1);
}

// Size and digest must both agree. With a wrong size the output still says that the MD5 matched,
// so only the return value tells whether the table is accepted.
TEST(LexfetchTable, VerificationNeedsSizeAndDigest) {
  LexfetchRouter r;
  std::string table = "string table contents\n";
  struct Case {
    const char* name;
    std::string md5;
    unsigned long size;
    int verified;
    const char* message;
  } cases[] = {
      {"size and digest agree", md5_hex(table), table.size(), 1, "caculate MD5 Matched!\n"},
      {"wrong digest", md5_hex(table + "x"), table.size(), 0, "Check md5 failed!\n"},
      {"wrong size", md5_hex(table), table.size() + 1, 0, "caculate MD5 Matched!\n"},
      {"no digest in the version file", "", table.size(), 0, "Check md5 failed!\n"},
  };
  r.write_file(kLangTblFile, table);
  for (const auto& c : cases) {
    TimerNode node{};
    node.size = c.size;
    // Turns each pair of digits into a byte: "0a" at position 0 gives 10. With an empty md5 the
    // loop does not run and the digest stays zero, as after a version file without that line.
    for (std::size_t i = 0; i < 16 && !c.md5.empty(); ++i)
      node.digest[i] = static_cast<unsigned char>(std::stoi(c.md5.substr(2 * i, 2), nullptr, 16));
    testing::internal::CaptureStdout();
    EXPECT_EQ(lexfetch_verify_table(&node), c.verified) << c.name;
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos) << c.name;
  }
  std::FILE* f = std::fopen(r.path(kLangTblFile).c_str(), "rb");
  unsigned long size = 0;
  // Moves the position away from the start, so the later check for 0 shows that the function
  // itself went back there and that the size covers the whole file, not just the rest.
  std::fgetc(f);
  EXPECT_EQ(lexfetch_calculateFileSize(f, &size), 0);
  EXPECT_EQ(size, table.size());
  EXPECT_EQ(std::ftell(f), 0) << "back at the start";
  std::fclose(f);
}

}  // namespace
