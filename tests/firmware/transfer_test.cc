// The firmware check and the image download in-process, with the real
// download program against the loopback HTTPS update server and its test CA.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "firmware_entry.h"
#include "fw_check.h"
#include "fw_flash.h"
#include "fw_rows.h"
#include "fw_state.h"
#include "fw_transfer.h"
#include "fw_router.h"
#include "own_transfers.h"
#include "engine_state.h"
#include "response.h"

namespace {

// Drives the firmware check and download functions in the test's own process. A typical test
// publishes an image on the fixture's server, runs a value handler through run(), which returns
// the text the handler left in its buffer, and then compares that text, the global check state and
// the requests the server saw. The global state outlives a call: an update works on what an
// earlier check found, so apNewVersion has to run before sa_updateNewFirmware. The fixture resets
// that state before each test.
std::string run(ValueHandler handler) {
  // The buffer keeps its full size between calls, and zeroing it stops the text of an earlier
  // handler from passing as this one's answer.
  static std::vector<char> value(kValueBufferSize);
  value.assign(kValueBufferSize, '\0');
  HandlerArgs args{};
  handler(0, args, value.data());
  return value.data();
}

class TransferTest : public ::testing::Test {
 protected:
  TransferTest() {
    // Downloads go to the background, so their parent exits before they do. As subreaper the test
    // process inherits them and can collect them with waitpid.
    become_subreaper();
    fw_resetState();
  }
  ~TransferTest() override { transfer_forget_all(); }
  FirmwareRouter f_;
};

TEST_F(TransferTest, CheckFindsANewerImageAndItsNotes) {
  ASSERT_TRUE(f_.ready());
  // The message holds a single backslash, which splits it into the two numbered notes expected
  // below.
  ASSERT_FALSE(f_.publish("K40P118T20_VELTRIX", "1.0.3.80", pattern(5000, 1), pattern(7000, 2),
                          "--note 'o74=<MSG003>' --message '<MSG003>=Faster Wi-Fi\\Fixes'")
                   .empty());
  EXPECT_EQ(run(apNewVersion), "1.0.3.80");
  EXPECT_EQ(newVersionResult, kNewerFound);
  EXPECT_STREQ(gFwVerionInfo.filename, "ZK480-V1.0.3.80.chk");
  EXPECT_EQ(run(apReleaseNote), "&nbsp;1. &nbsp Faster Wi-Fi&nbsp;2. &nbsp Fixes");
  std::string requests = f_.server().requests();
  EXPECT_NE(requests.find("/zk480/main/fileinfo.txt"), std::string::npos) << requests;
  EXPECT_NE(requests.find("/zk480/main/stringtable.dat"), std::string::npos) << requests;
  // Without a new request this still gives the version the check above stored.
  EXPECT_EQ(run(getNewVersionWithNoCheck), "1.0.3.80");
}

TEST_F(TransferTest, SameVersionIsNotNewer) {
  ASSERT_TRUE(f_.ready());
  f_.publish("K40P118T20_VELTRIX", "1.0.3.72", pattern(100, 1), "");
  EXPECT_EQ(run(apNewVersion), "");
  EXPECT_EQ(newVersionResult, kNothingNewer);
  EXPECT_EQ(run(getNewVersionWithNoCheck), "");
}

TEST_F(TransferTest, WorldwideFolderIsTriedSecond) {
  ASSERT_TRUE(f_.ready());
  f_.publish("K40P118T20_VELTRIX", "1.0.4.1", pattern(100, 1), "", "--folder ww");
  EXPECT_EQ(run(apNewVersion), "1.0.4.1");
  EXPECT_NE(f_.server().requests().find("/zk480/ww/fileinfo.txt"), std::string::npos);
}

TEST_F(TransferTest, ExactArgumentsOfTheDownloadProgram) {
  f_.lr().record_program("wget");
  f_.lr().set("cert_file", "x");  // shorter than 2 characters: the default bundle
  // The argument 1 asks for the file in the main folder, as the expected URL shows.
  wget_SendGetCfgCmd(1);
  std::vector<std::string> args = f_.lr().recorded_args("wget");
  std::string url = "https://" + f_.lr().get("ver_check_https_svr1") + "/zk480/main/fileinfo.txt";
  // The whole vector is compared, so order counts as well. With -b the call returns while the
  // download still runs, and -O names the file the release notes are later read from.
  std::vector<std::string> expected = {"-b", "--tries=2", "--timeout=5", "-o", "/tmp/wget-log-upnp-finfo",
                                       "--ca-certificate", "/opt/skyvent/certs/ca-bundle-mega.crt", "-O",
                                       "/tmp/firmwareCfg", url};
  EXPECT_EQ(args, expected);
}

TEST_F(TransferTest, CheckAppNewFirmwareBudget) {
  ASSERT_TRUE(f_.ready());
  f_.publish("K40P118T20_VELTRIX", "1.0.3.80", pattern(100, 1), "");
  // Both folders hang, so a check can end only by running out of time, not by an answer.
  f_.server().misbehave("/zk480/main/fileinfo.txt", "hang");
  f_.server().misbehave("/zk480/ww/fileinfo.txt", "hang");
  struct Case {
    int seconds;
    int budget_after;
  } cases[] = {{1, 1}, {0, 2}, {3, 3}};
  // A duration of 1 stays 1, 0 is replaced by 2, and 3 is kept.
  for (const auto& c : cases) {
    check_duration_time = c.seconds;
    // Cleared for each case, so that "002" has to come from this call and not from the one before.
    std::memset(statusError, 0, sizeof statusError);
    EXPECT_EQ(run(apAppNewVersion), "") << c.seconds;
    EXPECT_STREQ(statusError, "002") << c.seconds;
    EXPECT_EQ(check_duration_time, c.budget_after);
    // This case stands first in the table, so no earlier case has sent a request yet.
    if (c.seconds == 1) {
      EXPECT_EQ(f_.server().requests(), "") << "1 answers at once, without a check";
    }
  }
}

TEST_F(TransferTest, NoWanAddressEndsTheCheck) {
  f_.lr().set("wan_ipaddr", "0.0.0.0");
  EXPECT_EQ(ver_CheckNewFirmware(), -1);
  EXPECT_EQ(run(apNewVersion), "");
  f_.lr().set("wan_ipaddr", "10.64.64.64");
  f_.lr().set("wan_proto", "pppoe");
  EXPECT_EQ(ver_CheckNewFirmware(), -1) << "the on-demand placeholder is no address";
}

TEST_F(TransferTest, InternetStatus) {
  EXPECT_EQ(run(internet_connection_check), "Connected");
  f_.lr().setting("wan_link", "0");
  EXPECT_EQ(run(internet_connection_check), "Disconnected");
  // The WAN link is still down from the step above, so only the access point mode can turn the
  // answer back to connected.
  f_.lr().set("enable_ap_mode", "1");
  EXPECT_EQ(run(internet_connection_check), "Connected") << "an access point pings without its WAN port";
}

TEST_F(TransferTest, UpdateDownloadsVerifiesAndWrites) {
  ASSERT_TRUE(f_.ready());
  // The two parts differ in size and content, so a mix-up of the partitions would show in the
  // comparisons at the end.
  std::string kernel = pattern(300000, 3), rootfs = pattern(500000, 4);
  f_.publish("K40P118T20_VELTRIX", "1.0.3.80", kernel, rootfs);
  // The update takes its file from this check; without it sa_updateNewFirmware returns 501, as the
  // next test shows.
  ASSERT_EQ(run(apNewVersion), "1.0.3.80");
  EXPECT_EQ(sa_updateNewFirmware("1"), 0);
  EXPECT_EQ(gFtpcGetImgStatus, kImageVerified);
  EXPECT_EQ(f_.lr().get("RA_installFwUpgradeLatest"), "1");
  EXPECT_EQ(f_.lr().get("RA_installByGuiApp"), "APP");
  ASSERT_TRUE(fw_downloadedImageReady());
  EXPECT_EQ(ftpc_WriteImgToFlash(), 0);
  // Only the first bytes are compared, as many as the image part has; what follows in the
  // partition does not matter here.
  EXPECT_EQ(f_.router().read_file("/dev/mtd3").substr(0, rootfs.size()), rootfs);
  EXPECT_EQ(f_.router().read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
}

TEST_F(TransferTest, UpdateWithoutACheckFails) {
  ASSERT_TRUE(f_.ready());
  f_.publish("K40P118T20_VELTRIX", "1.0.3.80", pattern(1000, 3), "");
  EXPECT_EQ(sa_updateNewFirmware("1"), 501);
  EXPECT_FALSE(fw_downloadedImageReady());
  EXPECT_EQ(currentFtpcStatus, kFtpcNone);
  // The partition is still in its erased state, so the refused update wrote nothing.
  EXPECT_TRUE(f_.erased("/dev/mtd2"));
}

TEST_F(TransferTest, StopSignalsOnlyOurOwnTransfer) {
  pid_t stranger = fork();
  // The child must leave through _exit, or it would go on running the tests as a second copy.
  if (stranger == 0) {
    pause();
    _exit(0);
  }
  f_.router().write_file("/var/run/wget.pid", std::to_string(stranger) + "\n");
  wget_StopDownload();
  // With WNOHANG a result of 0 means the child exists and has not ended.
  EXPECT_EQ(waitpid(stranger, nullptr, WNOHANG), 0) << "another daemon's transfer keeps running";
  EXPECT_TRUE(f_.lr().exists("/var/run/wget.pid")) << "and keeps its pid file";
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);

  ASSERT_TRUE(f_.ready());
  f_.publish("K40P118T20_VELTRIX", "1.0.3.80", pattern(1000, 3), "");
  f_.server().misbehave("/zk480/main/fileinfo.txt", "hang");
  wget_SendGetCfgCmd(1);
  pid_t ours = 0;
  // The backgrounded program writes its pid file some time after the call returns, so this polls
  // for up to 500 * 10 ms = 5 s.
  for (int i = 0; i < 500 && ours == 0; ++i, usleep(10000)) ours = transfer_own_pid_in("/var/run/wget.pid");
  ASSERT_GT(ours, 0) << "the backgrounded download is recognised as ours";
  wget_StopDownload();
  // The stop reaps a download that died at once itself; otherwise it is
  // collected here, killed.
  int status = 0;
  pid_t reaped = 0;
  // A 0 means still running; the loop ends on the pid or on -1, which says there is no such child
  // left to collect.
  for (int i = 0; i < 500 && (reaped = waitpid(ours, &status, WNOHANG)) == 0; ++i) usleep(10000);
  if (reaped == ours) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  else EXPECT_TRUE(reaped == -1 && errno == ECHILD && kill(ours, 0) == -1) << "the download ended";
  EXPECT_FALSE(f_.lr().exists("/var/run/wget.pid"));
}

}  // namespace
