// The firmware check and installation end to end: the real plind over TCP,
// the real download program, the loopback HTTPS update server, the
// simulated flash and the sim's reboot.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "fw_router.h"
#include "nvram.h"
#include "password_digest.h"
#include "plind_process.h"
#include "tcp_client.h"

namespace {

constexpr const char* kBoard = "K40P118T78_VELTRIX";

// Gives the text between the first opening and the first closing tag, still escaped. A missing tag
// gives "none", which keeps an absent element apart from an empty one.
std::string element(const std::string& reply, const std::string& name) {
  std::size_t at = reply.find("<" + name + ">");
  std::size_t end = reply.find("</" + name + ">");
  if (at == std::string::npos || end == std::string::npos) return "none";
  at += name.size() + 2;
  return reply.substr(at, end - at);
}

// The router, the daemon and a logged-in companion app on 127.0.0.2.
class FirmwareDaemonTest : public ::testing::Test {
 protected:
  FirmwareDaemonTest() {
    become_subreaper();
    TempRouter& r = f_.router();
    for (const char* name : {"arp", "tfmeter", "zelo_service", "restart_all_processes", "route"})
      r.link_program(name, build_dir() + "/sim/simtool");
    // The address is the one call() connects from; the simulated ARP table gives it a MAC address.
    // Change the two together.
    r.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n");
    f_.lr().setting("time_scale", "4");
    char digest[kDigestTextSize];
    // Must be the digest of the password that start() logs in with; the router's settings hold the
    // digest and not the password.
    sa_passwordDigest("Adm1nPass", digest);
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"lan_ipaddr", "192.168.1.1"}, {"http_username", "admin"}, {"http_passwd_digest", digest},
             {"plind_debug_level", "3"}})
      f_.lr().set(k, v);
  }
  void start() {
    // plind_ is null until here, so call(), update() and the checks on the daemon need start()
    // first. The login is the first request and goes out without a cookie.
    plind_ = std::make_unique<PlindProcess>(f_.router());
    ASSERT_EQ(element(call("SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>"), "ResponseCode"),
              "000");
  }
  std::string call(const std::string& action, const std::string& args) {
    std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M:" + action + ">" + args +
                       "</M:" + action + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    std::string headers = "SOAPAction: \"urn:VELTRIX-ROUTER:service:DeviceConfig:1#" + action + "\"\r\n";
    if (!cookie_.empty()) headers += "Cookie: sess_id=" + cookie_ + "\r\n";
    // Each call opens a new connection, so the session is carried by the cookie header alone.
    TcpClient c(plind_->port(), "127.0.0.2");
    c.send_all(post("/soap/server_sa", body, headers));
    std::string reply = read_soap_reply(c, 120000);
    std::size_t at = reply.find("sess_id=");
    // The session id is the 128 characters after the 8 of "sess_id=". Replies to other actions
    // leave the stored cookie as it is.
    if (action == "SOAPLogin" && at != std::string::npos) cookie_ = reply.substr(at + 8, 128);
    return reply;
  }
  std::string update() {
    // The update is sent inside a configuration session, so this call comes first; its own reply
    // is not looked at.
    call("ConfigurationStarted", "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>");
    return call("UpdateNewFirmware", "<YesOrNo>1</YesOrNo>");
  }
  bool rebooted(int wait_ms) {
    // Looks every 20 ms and once more after the time is up, so a wait of 0 is a single look. The
    // newlines on both sides match a whole line "reboot", not a longer event such as "exec
    // reboot".
    for (long end = now_ms() + wait_ms; now_ms() < end; usleep(20000))
      if (f_.router().events().find("\nreboot\n") != std::string::npos) return true;
    return f_.router().events().find("\nreboot\n") != std::string::npos;
  }

  // Declared before plind_ and so destroyed after it: the daemon's object goes while its router
  // still exists.
  FirmwareRouter f_;
  std::unique_ptr<PlindProcess> plind_;
  std::string cookie_;
};

TEST_F(FirmwareDaemonTest, CheckDownloadFlashThenReboot) {
  ASSERT_TRUE(f_.ready());
  std::string kernel = pattern(400000, 1), rootfs = pattern(900000, 2);
  // The note refers to MSG003 and the message supplies its text. One backslash reaches the builder
  // and splits that text, which is why the release note below has two numbered items.
  f_.publish(kBoard, "1.0.3.80", kernel, rootfs, "--note 'o74=<MSG003>' --message '<MSG003>=Faster Wi-Fi\\Fixes'");
  start();
  std::string check = call("CheckNewFirmware", "");
  EXPECT_EQ(element(check, "CurrentVersion"), "1.0.3.72") << check;
  EXPECT_EQ(element(check, "NewVersion"), "1.0.3.80") << check;
  // Reply values are XML-escaped: the client reads "&nbsp;1. &nbsp Faster Wi-Fi...".
  EXPECT_EQ(element(check, "ReleaseNote"), "&amp;nbsp;1. &amp;nbsp Faster Wi-Fi&amp;nbsp;2. &amp;nbsp Fixes");
  EXPECT_EQ(element(check, "ResponseCode"), "000");
  EXPECT_EQ(element(call("GetCheckNewFirmwareResult", ""), "NewVersion"), "1.0.3.80");

  std::string reply = update();
  // Looked up before any check on the reply, because the reboot follows and a later look could
  // already find it.
  bool rebooted_before_reply = rebooted(0);
  EXPECT_EQ(element(reply, "ResponseCode"), "000") << reply;
  EXPECT_FALSE(rebooted_before_reply) << "the reply goes out first";
  EXPECT_TRUE(rebooted(30000)) << f_.router().events();
  // The partitions are larger than the parts, 2097152 bytes against 900000 for the rootfs, so only
  // the start is compared.
  EXPECT_EQ(f_.router().read_file("/dev/mtd3").substr(0, rootfs.size()), rootfs);
  EXPECT_EQ(f_.router().read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
  std::string out = plind_->output();
  std::size_t written = out.find("Upgrade completed!!"), ready = out.find("ready to reboot");
  EXPECT_NE(written, std::string::npos) << out;
  EXPECT_LT(written, ready);
}

TEST_F(FirmwareDaemonTest, BadImagesAreRefusedWithNothingWritten) {
  ASSERT_TRUE(f_.ready());
  start();
  struct Case {
    const char* name;
    const char* board;
    const char* options;
    bool corrupt;
  } cases[] = {
      {"another board", "K50P000T00_OTHER", "", false},
      {"corrupted on the way", kBoard, "", true},
      {"announced size too small", kBoard, "--announce-size 1000", false},
      {"digest of another file", kBoard, "--md5 0123456789ABCDEF0123456789ABCDEF", false},
  };
  for (const auto& c : cases) {
    // The product stays ZK480 whatever the board id, so the router still finds the image under its
    // own product and has to refuse it for its content.
    std::string image = f_.publish(c.board, "1.0.3.80", pattern(300000, 3), pattern(200000, 4), c.options);
    if (c.corrupt) f_.server().misbehave("/zk480/main/ZK480-V1.0.3.80.chk", "corrupt");
    // The check succeeds in each case, which shows that the 501 comes from the update itself.
    ASSERT_EQ(element(call("CheckNewFirmware", ""), "NewVersion"), "1.0.3.80") << c.name;
    EXPECT_EQ(element(update(), "ResponseCode"), "501") << c.name;
    EXPECT_TRUE(f_.erased("/dev/mtd2")) << c.name;
    EXPECT_TRUE(f_.erased("/dev/mtd3")) << c.name;
    ::unlink(f_.router().path("/sim/www/zk480/main/ZK480-V1.0.3.80.chk.corrupt").c_str());
  }
  // One look after the loop covers all the cases, since nothing in between clears the event log.
  EXPECT_FALSE(rebooted(3000));
  EXPECT_TRUE(plind_->alive());
}

TEST_F(FirmwareDaemonTest, UpdateWithoutACheckAnswers501) {
  ASSERT_TRUE(f_.ready());
  // An image is on offer, so the refusal comes from the check that was never made and not from an
  // empty server.
  f_.publish(kBoard, "1.0.3.80", pattern(1000, 5), "");
  start();
  EXPECT_EQ(element(update(), "ResponseCode"), "501");
  EXPECT_TRUE(f_.erased("/dev/mtd2"));
  EXPECT_FALSE(rebooted(2000));
}

TEST_F(FirmwareDaemonTest, SignalRunsTheCompletionStepOutsideTheHandler) {
  start();
  ASSERT_EQ(kill(plind_->pid(), SIGUSR1), 0);
  std::string out;
  // Waits for the step's last message, so the daemon is next asked something after the step has
  // run to its end.
  for (long end = now_ms() + 20000; now_ms() < end; usleep(20000)) {
    out = plind_->output();
    if (out.find("ftpc_GotFile end") != std::string::npos) break;
  }
  EXPECT_NE(out.find("[upnp_sa] ftpc_GotFile()"), std::string::npos) << out;
  EXPECT_TRUE(plind_->alive());
  EXPECT_EQ(element(call("GetInfo", ""), "ResponseCode"), "000") << "and the daemon still answers";
}

}  // namespace
