// An update server that hangs or cuts what it sends, over every transport:
// the firmware update gives up with 501 and the flash keeps what it held;
// the language updater ends with "download fail" and hands nothing over.
// Nothing half-downloaded is ever used.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "firmware_entry.h"
#include "fw_check.h"
#include "fw_flash.h"
#include "fw_router.h"
#include "fw_state.h"
#include "lexfetch_router.h"
#include "own_transfers.h"
#include "response.h"
#include "tcp_client.h"
#include "update_server.h"

namespace {

// The static buffer is zeroed before each call, so a handler that writes nothing gives an empty
// string, not the previous answer. The result is copied up to the first NUL.
std::string run(ValueHandler handler) {
  static std::string value;
  value.assign(kValueBufferSize, '\0');
  HandlerArgs args{};
  handler(0, args, value.data());
  return value.c_str();
}

TEST(UpdateServerFaults, HungOrCutImageIsNeverFlashed) {
  become_subreaper();
  for (const char* how : {"cut", "hang", "corrupt"}) {
    fw_resetState();
    FirmwareRouter f;
    ASSERT_TRUE(f.ready()) << how;
    f.publish("K40P118T20_VELTRIX", "1.0.3.80", pattern(300000, 3), pattern(500000, 4));
    // The version check runs while the server still behaves, so the failure below can come only
    // from the image download.
    ASSERT_EQ(run(apNewVersion), "1.0.3.80") << how;
    f.server().misbehave("/zk480/main/ZK480-V1.0.3.80.chk", how);
    long start = now_ms();
    EXPECT_EQ(sa_updateNewFirmware("1"), 501) << how;
    EXPECT_LT(now_ms() - start, 120000) << how << ": the download gives up";
    EXPECT_FALSE(fw_downloadedImageReady()) << how;
    EXPECT_TRUE(f.erased("/dev/mtd2")) << how << ": kernel partition untouched";
    EXPECT_TRUE(f.erased("/dev/mtd3")) << how << ": rootfs partition untouched";
    // erased() judges only the final content; the event log also shows an attempt that left the
    // partitions blank.
    EXPECT_EQ(f.router().events().find("call mtd_"), std::string::npos) << how;
    transfer_forget_all();
  }
}

const std::string kVersionFile = "/zk480/ww/fileinfo.txt";
const std::string kTablePath = "/lang/ZK480-V1.0.0.7_German.bin";
// 14 + 3000 + 1 = 3015 bytes. The version file announces this size and its MD5, so a shortened
// table cannot match.
const std::string kTable = "Sprachtabelle\n" + std::string(3000, 'D') + "\n";

// The child of this process called lexfetch (the daemon the updater became,
// handed to this subreaper), or 0.
pid_t lexfetch_child() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // atoi gives 0 for names such as "self", which the next line skips.
    pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name sits in parentheses and may itself hold spaces or brackets, so fields are
    // read after the last one: "412 (lexfetch) S 97" gives state S and parent 97.
    std::size_t paren = line.rfind(')');
    int ppid = 0;
    char state = 0;
    bool named = line.find("(lexfetch)") != std::string::npos;
    if (named && paren != std::string::npos && std::sscanf(line.c_str() + paren + 1, " %c %d", &state, &ppid) == 2 &&
        ppid == getpid())
      return pid;
  }
  return 0;
}

// Runs lexfetch as plind starts it and waits until the daemon it becomes
// has ended. False when it did not end in time.
bool run_lexfetch(LexfetchRouter& r, int timeout_ms) {
  // Must come before the fork: the daemon is orphaned when its starter exits, and only a subreaper
  // then becomes its parent.
  become_subreaper();
  pid_t starter = fork();
  if (starter == 0) {
    if (!std::freopen(r.path("/var/log/lexfetch.out").c_str(), "w", stdout)) _exit(126);
    execl(r.path("/bin/lexfetch").c_str(), "lexfetch", "German", nullptr);
    _exit(127);
  }
  waitpid(starter, nullptr, 0);
  // Looked up only after the starter is reaped, when the daemon has been handed over. One that has
  // already ended is still found, as a zombie keeps its /proc entry until waited for.
  pid_t daemon = lexfetch_child();
  if (daemon <= 0) return false;
  for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(20000))
    if (waitpid(daemon, nullptr, WNOHANG) == daemon) return true;
  // Killed and reaped, so that the next case's lexfetch_child() cannot find this daemon.
  kill(daemon, SIGKILL);
  waitpid(daemon, nullptr, 0);
  return false;
}

TEST(UpdateServerFaults, LanguageTableThatHangsOrIsCutEverywhereIsNeverHandedOver) {
  struct Case {
    const char* what;
    const std::string* file;
  } cases[] = {{"version file", &kVersionFile}, {"table", &kTablePath}};
  for (const Case& c : cases) {
    for (const char* cut : {"cut", "hang"}) {
      LexfetchRouter r;
      r.wan_ready();
      r.setting("time_scale", "20");
      UpdateServer server(r);
      ASSERT_TRUE(server.ready());
      r.start_httpd();
      // Emptied first, so the "002" expected below must come from this run.
      r.set("plind_setGUILanguageState", "");
      server.publish(kVersionFile, utf16_version_file(lang_section("German", kTablePath, md5_hex(kTable),
                                                                   std::to_string(kTable.size()))));
      server.publish(kTablePath, kTable);
      server.misbehave(*c.file, cut);
      // The same fault is set again for FTP; otherwise the fallback could fetch the file whole.
      server.misbehave(*c.file, std::string("ftp-") + cut);
      SCOPED_TRACE(std::string(c.what) + ", " + cut);
      ASSERT_TRUE(run_lexfetch(r, 240000)) << "the updater gives up\n" << r.read_file("/var/log/lexfetch.out");
      EXPECT_EQ(r.get("plind_setGUILanguageState"), "002");
      EXPECT_EQ(r.get("plind_setGUILanguageFailReason"), "download fail");
      EXPECT_EQ(r.handovers(), "") << "nothing handed over";
      EXPECT_FALSE(r.exists("/tmp/lang_tbl"));
      EXPECT_NE(r.events().find("ftpc"), std::string::npos) << "FTP was tried too";
      r.stop_leftovers();
    }
  }
}

}  // namespace
