// Backup and restore against the store of a simulated router: what is
// written, what is refused (and then nothing is written), and that the
// restored area survives every reboot path until the router is up again.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backup_router.h"
#include "config_backup.h"
#include "factory_reset.h"
#include "set_engine.h"

namespace {

using namespace backup_test;

// Two copies of the settings matter here: get() reads the running store, committed() the bytes
// that a boot loads. A restore is expected to change the second alone, so the tests compare bytes
// first and call boot() before they look for restored settings.
class Restore : public BackupRouter {
 protected:
  std::string backup_text() {
    std::unique_ptr<char[]> text(new char[kBackupTextSize]);
    int len = cfg_MakeBackupText(text.get());
    // Base64 turns 3 bytes into 4 characters, so 174796 characters are 43699 groups, or 131095 to
    // 131097 bytes. The nearly full store passes through here too: the length must not depend on
    // how much is stored.
    EXPECT_EQ(len, 174796);
    return len > 0 ? std::string(text.get(), static_cast<std::size_t>(len)) : "";
  }
  int restore(const std::string& text) { return sa_setConfiguration(text.data(), text.size()); }
  // The router's state after taking a backup and then changing a setting.
  std::string backup_then_change() {
    set({{"marker", "backed-up"}});
    zeloNvramConfig_save();
    // Taken between the two saves, so these are the bytes the backup text stands for and the ones
    // a restore has to bring back.
    backed_up_ = committed();
    std::string text = backup_text();
    set({{"marker", "changed"}});
    // This save makes the committed area differ from backed_up_; without it, a restore that wrote
    // nothing would still pass the byte comparison.
    zeloNvramConfig_save();
    return text;
  }
  std::string backed_up_;
};

TEST_F(Restore, BackupRestoredAndBootedBringsTheSettingBack) {
  std::string text = backup_then_change();
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  testing::internal::CaptureStderr();
  EXPECT_EQ(restore(text), 0);
  std::string stderr_text = testing::internal::GetCapturedStderr();
  EXPECT_NE(stderr_text.find("\nchecksum OK.\n"), std::string::npos);
  EXPECT_NE(stderr_text.find("Restore the backup setting...done.\n"), std::string::npos);
  EXPECT_EQ(rebootRequiredByClient, 1);
  EXPECT_TRUE(committed() == backed_up_) << "the area comes back byte for byte";
  EXPECT_EQ(get("marker"), "changed") << "the running store waits for the reboot";
  EXPECT_NE(router_.events().find("system rm /tmp/ppp/ip-down"), std::string::npos) << router_.events();
  boot();
  EXPECT_EQ(get("marker"), "backed-up");
}

TEST_F(Restore, RefusedBackupsWriteNothing) {
  std::string text = backup_then_change();
  std::string zk480_text;
  {
    set({{"board_id", "K40P118T78_VELTRIX"}});  // a ZK480
    zeloNvramConfig_save();
    // Made while board_id names the other model but with the same key, so the text deciphers
    // properly and its magic alone gives it away.
    zk480_text = backup_text();
    set({{"board_id", "K40P118T20_VELTRIX"}});  // back to an M5100v2
    zeloNvramConfig_save();
  }
  std::string flipped = text;
  // Puts another Base64 letter in place, so the text still decodes at the same length. Index
  // 100000 opens group 25000, so byte 75000 of the decoded data changes, far behind the start.
  flipped[100000] = flipped[100000] == 'A' ? 'B' : 'A';
  // Each refusal returns the same 702, so the expected log text is what tells the reasons apart.
  struct Case {
    const char* name;
    std::string text;
    Settings settings;
    const char* log;
  } cases[] = {
      {"another model", zk480_text, {}, "cfg error: bad magic 0x38344b6a (expected 0x3003437d)\n"},
      {"changed text", flipped, {}, "cfg error: bad checksum\n"},
      {"another key", text, {{"cfg_backup_key", "Abcdefg"}}, "cfg error: bad magic"},
      {"no key", text, {{"cfg_backup_key", ""}}, "cfg error: no backup key\n"},
      {"not Base64", "!!!!", {}, "cfg error: bad magic 0x"},
  };
  // The refusal messages are looked for on stdout with this level raised. It is a global that
  // reset_flags() leaves alone, so the test sets it back to 0 itself.
  plind_debug_level = 3;
  std::string before = committed();
  // A case's settings stay in the running store, hence the key is put back first. None of them is
  // saved, which keeps the committed bytes comparable with those read before the loop.
  for (const auto& c : cases) {
    set({{"cfg_backup_key", "Qzpmuxe"}});
    set(c.settings);
    testing::internal::CaptureStdout();
    EXPECT_EQ(restore(c.text), 702) << c.name;
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.log), std::string::npos) << c.name << ": " << log;
    EXPECT_TRUE(committed() == before) << c.name;
    EXPECT_EQ(rebootRequiredByClient, 0) << c.name;
  }
  plind_debug_level = 0;
  // Writing identical bytes would pass the comparison above, so the event log is searched as well.
  EXPECT_EQ(router_.events().find("nvram commit area"), std::string::npos);
}

TEST_F(Restore, AWellFormedBackupOfABrokenAreaIsRefused) {
  // Sealed and enciphered correctly, but the area itself would not load:
  // written, it would boot to factory defaults.
  std::string area(backup::kAreaSize, 'x');
  std::unique_ptr<char[]> text(new char[kBackupTextSize]);
  long len = backup::make_text(reinterpret_cast<const std::uint8_t*>(area.data()), cfg_GetBackupMagic("M5100v2"),
                               backup_key_from_text("Qzpmuxe"), text.get(), kBackupTextSize);
  ASSERT_GT(len, 0);
  std::string before = committed();
  EXPECT_EQ(sa_setConfiguration(text.get(), static_cast<std::size_t>(len)), 702);
  EXPECT_TRUE(committed() == before);
}

TEST_F(Restore, NearlyFullStoreBacksUpAndRestoresWhole) {
  std::string value(1000, 'v');
  int stored = 0;
  // Stops at the first value the store refuses, so entries 0 to stored - 1 are in. The 2000 merely
  // keeps the loop finite.
  for (; stored < 2000; ++stored)
    if (zeloNvramConfig_set(("fill_" + std::to_string(stored)).c_str(), value.c_str()) != 0) break;
  ASSERT_LT(stored, 2000) << "the store filled up";
  ASSERT_EQ(zeloNvramConfig_save(), 0);
  std::string full = committed();
  std::string text = backup_text();
  // Blanking every second entry and saving leaves a committed area that no longer matches the full
  // one, so the restore has real work to do.
  for (int i = 0; i < stored; i += 2) zeloNvramConfig_set(("fill_" + std::to_string(i)).c_str(), "");
  zeloNvramConfig_save();
  EXPECT_EQ(restore(text), 0);
  EXPECT_TRUE(committed() == full);
  boot();
  EXPECT_EQ(get(("fill_" + std::to_string(stored - 1)).c_str()), value);
}

TEST_F(Restore, GetConfigInfoMarkerIsTheHandlersValue) {
  HandlerArgs args{};
  std::unique_ptr<char[]> value(new char[kValueBufferSize]());
  EXPECT_EQ(get_nvram_config(0, args, value.get()), 0);
  EXPECT_STREQ(value.get(), "###NVRAM_FILE_IDENTIFIED_CHAR***");
}

// Runs the post-reply step in a child, which ends with the simulated reboot.
int post_reply_in_child() {
  // The child inherits the flags that restore() set, but its own changes to memory are lost with
  // it. What the parent can check afterwards is the exit code and the router's files.
  pid_t pid = fork();
  if (pid == 0) {
    sa_postReplyActions(-1);
    _exit(42);  // the reboot never returns
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The PPTP and L2TP paths save the running store before the reboot when the
// tunnel's address lies in the LAN; the restored area must still be what
// the router boots.
TEST_F(Restore, RestoredAreaWinsOnEveryWanProtocolsRebootPath) {
  struct Case {
    const char* proto;
    Settings settings;
    bool saves;
  } cases[] = {
      {"dhcp", {}, false},
      {"static", {}, false},
      {"pppoe", {}, false},
      {"bigpond", {}, false},
      {"pptp", {{"pptp_user_ip", "192.168.1.77"}}, true},
      {"l2tp", {{"l2tp_user_ip", "192.168.1.78"}}, true},
  };
  for (const auto& c : cases) {
    // The last pass left rebootRequiredByClient at 1 in this process, whatever the child did to
    // its copy.
    reset_flags();
    std::string text = backup_then_change();
    set({{"wan_proto", c.proto}, {"lanip_changed", "0"}});
    set(c.settings);
    ASSERT_EQ(restore(text), 0) << c.proto;
    // Empties the log, so that the events checked below come from the step after the reply and not
    // from the restore or an earlier pass.
    router_.write_file("/sim/events.log", "");
    EXPECT_EQ(post_reply_in_child(), 0) << c.proto;
    std::string ev = router_.events();
    EXPECT_NE(ev.find("exec reboot"), std::string::npos) << c.proto << "\n" << ev;
    EXPECT_EQ(ev.find("call qxLanIpWorkaround") != std::string::npos, c.saves) << c.proto << "\n" << ev;
    EXPECT_EQ(ev.find("nvram commit skipped") != std::string::npos, c.saves) << c.proto << "\n" << ev;
    EXPECT_TRUE(committed() == backed_up_) << c.proto;
    boot();
    EXPECT_EQ(get("marker"), "backed-up") << c.proto;
    // The case's protocol was set in the running store before the restore. Had the reboot path
    // saved that store over the restored area, it would show up here.
    EXPECT_EQ(get("wan_proto"), "dhcp") << c.proto << ": the backup's own protocol";
    EXPECT_EQ(get("lanip_changed"), "") << c.proto;
  }
}

TEST_F(Restore, SessionCommitBeforeTheRebootLeavesTheRestore) {
  std::string text = backup_then_change();
  ASSERT_EQ(restore(text), 0);
  // A reply that could not be sent skips the reboot; the next session's
  // commit must not undo the restore.
  set({{"marker", "later"}});
  EXPECT_EQ(sa_setDeviceReboot("ChangesApplied"), 0);
  // The tool runs as a process of its own, pointed at this router by ROUTER_ROOT, so what holds
  // back the commit can't live in this process's memory alone.
  EXPECT_EQ(system(("ROUTER_ROOT=" + router_.root() + " " + build_dir() + "/tools/nvram commit").c_str()), 0)
      << "nor another process's";
  EXPECT_TRUE(committed() == backed_up_);
}

TEST_F(Restore, FactoryResetAfterARestoreWins) {
  std::string text = backup_then_change();
  ASSERT_EQ(restore(text), 0);
  EXPECT_EQ(sa_factoryDefaults(), 1);
  EXPECT_EQ(applyFlags.factoryResetPending, 1);
  boot();
  // The fixture blanked this marker before its first save, so the value can come from nowhere but
  // the default file: the boot loaded neither the backup nor the changed store.
  EXPECT_EQ(get("fallback"), "factory");
  EXPECT_EQ(get("marker"), "");
}

}  // namespace
