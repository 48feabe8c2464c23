// Backup and restore with the real plind over TCP: the companion app saves
// the configuration, changes a setting, loads the backup back, the router
// restarts and the setting is back. Refused backups change nothing, and a
// daemon killed in the middle of a restore still boots a whole
// configuration.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "backup_router.h"
#include "nvram_area.h"
#include "password_digest.h"
#include "plind_process.h"
#include "tcp_client.h"

namespace {

using namespace backup_test;

// Drives a real plind process through SOAP requests over TCP and checks the configuration it
// leaves in the committed store. The constructor commits a known configuration, start() launches
// the daemon, and login() obtains the session cookie that call() sends with later requests.
// power_cycle() ends the daemon, empties the volatile folders and starts again, which also drops
// the session, so a test has to log in anew afterwards. The tests compare committed() before and
// after a restore, since that is what the next boot reads.
class BackupOverTcp : public BackupRouter {
 protected:
  BackupOverTcp() {
    router_.link_program("arp", build_dir() + "/sim/simtool");
    // Gives the two loopback addresses used as clients a hardware address each, so they look like
    // two different hosts.
    router_.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n127.0.0.3 02:00:00:00:00:03\n");
    char digest[kDigestTextSize];
    sa_passwordDigest("Adm1nPass", digest);
    set({{"http_username", "admin"}, {"http_passwd_digest", digest}, {"bs_enable", "2"}, {"marker", "saved"}});
    // Commits the values, so that they are in the store from which the daemon starts and survive a
    // power cycle.
    zeloNvramConfig_save();
  }

  void start() {
    cookie_.clear();
    // The fixture takes the daemon's pid from this file: never a stale one.
    std::filesystem::remove(router_.path("/var/run/plind.pid"));
    plind_.emplace(router_);
    // A fatal assertion ends just this helper, not the test that called it, so the test goes on
    // after a failed start.
    ASSERT_GT(plind_->pid(), 0);
  }
  // Power cycle of the simulated router: volatile folders emptied, the
  // daemon started again from the committed store.
  void power_cycle() {
    plind_.reset();
    for (const char* dir : {"/tmp", "/var/run"}) {
      std::filesystem::remove_all(router_.path(dir));
      std::filesystem::create_directories(router_.path(dir));
    }
    // The test process lives through the power cycle, so its own nvram state is reset too.
    // Otherwise get() could answer with values from before the restart.
    nvram::reset_process_state();
    start();
  }
  // Looks every 20 ms, for up to 20 seconds by default, and returns as soon as the daemon is gone.
  // False means it was still running at the end.
  bool wait_for_exit(int timeout_ms = 20000) {
    for (long end = now_ms() + timeout_ms; now_ms() < end; usleep(20000))
      if (!plind_->alive()) return true;
    return false;
  }

  static std::string request(const std::string& action, const std::string& args, const std::string& headers) {
    std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M:" + action + ">" + args +
                       "</M:" + action + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    return post("/soap/server_sa", body,
                "SOAPAction: \"urn:VELTRIX-ROUTER:service:DeviceConfig:1#" + action + "\"\r\n" + headers);
  }
  std::string call(const std::string& action, const std::string& args = "") {
    // Each call opens a new connection from the same source address. The session belongs to that
    // host, so changing the address here would lose it.
    TcpClient c(plind_->port(), "127.0.0.2");
    std::string headers = cookie_.empty() ? "" : "Cookie: sess_id=" + cookie_ + "\r\n";
    c.send_all(request(action, args, headers));
    std::string reply = read_soap_reply(c, 30000);
    std::size_t at = reply.find("sess_id=");
    // Takes the 128 characters after the 8 of "sess_id=". Just the login reply sets the cookie,
    // and a reply without one leaves the old value.
    if (action == "SOAPLogin" && at != std::string::npos) cookie_ = reply.substr(at + 8, 128);
    return reply;
  }
  void login() {
    ASSERT_EQ(code(call("SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>")), "000");
  }
  static std::string code(const std::string& reply) {
    // The opening tag is 14 characters long and the code after it 3. A reply without the tag gives
    // "none", which matches no expected code.
    std::size_t at = reply.find("<ResponseCode>");
    return at == std::string::npos ? "none" : reply.substr(at + 14, 3);
  }
  std::string get_backup() {
    std::string reply = call("GetConfigInfo");
    std::size_t start = reply.find("<NewConfigFile xsi:type=\"xsd:base64Binary\">");
    std::size_t end = reply.find("</NewConfigFile>");
    if (start == std::string::npos || end == std::string::npos) return "";
    // 43 is the length of the opening tag searched for above, including its type attribute. The
    // two have to change together.
    start += 43;
    return reply.substr(start, end - start);
  }
  std::string restore(const std::string& text) {
    return code(call("SetConfiguration", "<NewConfigFile xsi:type=\"xsd:base64Binary\">" + text + "</NewConfigFile>"));
  }

  std::optional<PlindProcess> plind_;
  std::string cookie_;
};

TEST_F(BackupOverTcp, BackupChangeRestoreRebootAndTheSettingIsBack) {
  start();
  login();
  // Taken before any change, as the byte-for-byte reference for the store after the restore.
  std::string backed_up = committed();
  std::string text = get_backup();
  // 131096 bytes make 43699 groups of three, the last one padded, and 43699 * 4 = 174796
  // characters.
  ASSERT_EQ(text.size(), 174796u);

  // A backup of another model, taken the same way.
  set({{"board_id", "K40P118T78_VELTRIX"}});
  std::string zk480 = get_backup();
  set({{"board_id", "K40P118T20_VELTRIX"}});

  EXPECT_EQ(code(call("ConfigurationStarted", "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>")), "000");
  EXPECT_EQ(code(call("SetBlockSiteEnable", "<NewBlockSiteEnable>0</NewBlockSiteEnable>")), "000");
  EXPECT_EQ(code(call("ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>")), "000");
  std::string changed = committed();
  // The closing NUL is part of the search, so the whole value has to be 0 and not merely begin
  // with it.
  ASSERT_NE(changed.find(std::string("bs_enable=0") + '\0'), std::string::npos);

  std::string flipped = text;
  // Character 87654 decodes to about byte 65740, far behind the header. Magic, version and length
  // stay intact and the damage is left for the checksum to find.
  flipped[87654] = flipped[87654] == 'A' ? 'B' : 'A';
  EXPECT_EQ(restore(zk480), "702") << "another model's backup";
  EXPECT_EQ(restore(flipped), "702") << "a changed backup";
  EXPECT_TRUE(committed() == changed) << "nothing written on refusal";
  EXPECT_EQ(router_.events().find("nvram commit area"), std::string::npos);
  EXPECT_TRUE(plind_->alive()) << "no restart after a refusal";

  std::string broken;
  for (std::size_t i = 0; i < text.size(); i += 76) broken += text.substr(i, 76) + "\r\n";
  EXPECT_EQ(restore(broken), "000") << "line-broken Base64 reads the same";
  EXPECT_TRUE(wait_for_exit()) << "the router restarts after the reply";
  EXPECT_NE(router_.events().find("reboot"), std::string::npos);
  EXPECT_TRUE(committed() == backed_up);

  power_cycle();
  EXPECT_EQ(get("bs_enable"), "2");
  EXPECT_EQ(get("marker"), "saved");
  // The new daemon process knows no session and start() has cleared the cookie, so the backup
  // below needs a fresh login.
  login();
  EXPECT_EQ(get_backup(), text) << "the restored router makes the same backup";
}

TEST_F(BackupOverTcp, OnlyAnAdmittedFileUploadGrowsPastTheRequestBuffer) {
  start();
  login();
  std::string text = get_backup();
  ASSERT_EQ(text.size(), 174796u);
  std::string args = "<NewConfigFile>" + text + "</NewConfigFile>";
  // True when the daemon closes the connection without sending a byte. An error reply would make
  // it false, so this tells a dropped upload from a refused one.
  auto dropped = [&](const std::string& req, const char* source) {
    TcpClient c(plind_->port(), source);
    c.send_all(req);
    std::string reply = c.receive(3000, 1);
    return reply.empty() && c.closed_by_peer(3000);
  };
  std::string with_cookie = "Cookie: sess_id=" + cookie_ + "\r\n";
  EXPECT_TRUE(dropped(request("SetConfiguration", args, ""), "127.0.0.2")) << "no session";
  EXPECT_TRUE(dropped(request("SetConfiguration", args, with_cookie), "127.0.0.3")) << "another host's session";
  EXPECT_TRUE(dropped(request("SetBlockSiteName", args, with_cookie), "127.0.0.2")) << "not a file action";
  // 702 is an answer from the action itself, whereas the uploads above got none.
  EXPECT_EQ(code(call("SetFirmware", "<NewFirmware>" + std::string(20000, 'A') + "</NewFirmware>")), "702")
      << "a large SetFirmware reaches the firmware step";
  EXPECT_EQ(router_.events().find("nvram commit area"), std::string::npos);
}

TEST_F(BackupOverTcp, DaemonKilledDuringARestoreBootsAWholeConfiguration) {
  // The fixed seed gives the same series of delays in each run of the test.
  std::mt19937 rng(14);
  start();
  login();
  set({{"marker", "new"}});
  zeloNvramConfig_save();
  std::string new_area = committed();
  std::string text = get_backup();
  set({{"marker", "old"}});
  zeloNvramConfig_save();
  std::string old_area = committed();
  for (int run = 0; run < 4; ++run) {
    TcpClient c(plind_->port(), "127.0.0.2");
    c.send_all(request("SetConfiguration", "<NewConfigFile>" + text + "</NewConfigFile>",
                       "Cookie: sess_id=" + cookie_ + "\r\n"));
    // Waits up to 0.4 seconds without reading the reply, so that the kill can fall before, during
    // or after the write.
    usleep(std::uniform_int_distribution<useconds_t>(0, 400000)(rng));
    kill(plind_->pid(), SIGKILL);
    EXPECT_TRUE(wait_for_exit());
    std::string area = committed();
    // Compares whole areas, so a mix of old and new bytes fails even if the marker reads well.
    EXPECT_TRUE(area == old_area || area == new_area) << "run " << run;
    power_cycle();
    EXPECT_EQ(get("fallback"), "") << "run " << run << " booted to factory defaults";
    std::string marker = get("marker");
    EXPECT_TRUE(marker == "old" || marker == "new") << marker;
    // This restore got through, so the old marker is put back. Otherwise the store would already
    // hold the new area and the next run could not tell the two apart. old_area is read again
    // because the bytes committed now need not equal the earlier ones.
    if (marker == "new") {
      set({{"marker", "old"}});
      zeloNvramConfig_save();
      old_area = committed();
    }
    login();
  }
}

}  // namespace
