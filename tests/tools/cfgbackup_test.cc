// The operator's backup tool against the daemon's own backups: it reads
// what the router sends, refuses what a router would refuse, and builds
// byte for byte the text the router sends for the same settings.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "config_backup.h"
#include "nvram.h"
#include "router_fixture.h"

namespace {

// Runs the cfgbackup tool as a separate program and compares its work with the daemon's own backup
// code, called in this process. The fixture fills the store, keeps the backup text the daemon
// makes from it, and writes down the listing the tool should decode from that text. One test goes
// both ways, from backup to listing and from settings to backup; the other feeds the tool bad
// input and checks status and message. Each run leaves its output in files under the temporary
// router, which are read back into a ToolRun.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

class CfgBackup : public ::testing::Test {
 protected:
  CfgBackup() {
    // The values are picked to be awkward: bs_keywords holds a real line break, path a backslash,
    // and wla_ssid an equals sign of its own, so only the first one on a line may divide key from
    // value.
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"board_id", "K40P118T77_VELTRIX"},  // an M5300v3
             {"cfg_backup_key", "Kx7pQ2m"},
             {"bs_keywords", "bar\nfoo"},
             {"path", "C:\\dir"},
             {"wla_ssid", "Home = Net"},
             {"lan_ipaddr", "192.168.1.1"}})
      zeloNvramConfig_set(k, v);
    zeloNvramConfig_save();
    // Sorted as the store keeps them, escaped as the tool writes them.
    listing_ =
        "board_id=K40P118T77_VELTRIX\nbs_keywords=bar\\nfoo\ncfg_backup_key=Kx7pQ2m\nlan_ipaddr=192.168.1.1\n"
        "path=C:\\\\dir\nwla_ssid=Home = Net\n";
    // The same key the store holds under cfg_backup_key; the line break after it must not count as
    // part of the key.
    router_.write_file("/key", "Kx7pQ2m\n");
    std::unique_ptr<char[]> text(new char[kBackupTextSize]);
    int len = cfg_MakeBackupText(text.get());
    EXPECT_EQ(len, 174796);
    // A failed EXPECT does not stop the constructor, so a negative length is turned into 0 here
    // rather than into a huge size.
    daemon_text_.assign(text.get(), static_cast<std::size_t>(len > 0 ? len : 0));
    router_.write_file("/backup.txt", daemon_text_);
  }

  ToolRun tool(const std::string& args) {
    // The line goes through the shell, which does the redirection. Arguments are not quoted, so
    // paths in them must hold no spaces or shell characters.
    std::string cmd = build_dir() + "/tools/cfgbackup " + args + " >" + router_.path("/out") + " 2>" +
                      router_.path("/err");
    int status = std::system(cmd.c_str());
    // WEXITSTATUS means something only after a normal exit; -1 matches none of the statuses the
    // tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, router_.read_file("/out"), router_.read_file("/err")};
  }
  std::string options(const char* model = "M5300v3") const {
    return std::string(" --model ") + model + " --key-file " + router_.path("/key");
  }

  TempRouter router_;
  std::string listing_;
  std::string daemon_text_;
};

TEST_F(CfgBackup, DecodesTheDaemonsBackupAndBuildsTheSameBytes) {
  ToolRun decoded = tool("decode " + router_.path("/backup.txt") + options());
  EXPECT_EQ(decoded.status, 0) << decoded.err;
  EXPECT_EQ(decoded.out, listing_);

  // The listing, shuffled, with comments, a repeated key and an unset one.
  router_.write_file("/settings", "# from the operator\nwla_ssid=old\n" + listing_.substr(listing_.find("lan_")) +
                                      "\nunset_key=\n" + listing_.substr(0, listing_.find("lan_")));
  // The half from lan_ipaddr on comes first, so the tool has to sort. The later wla_ssid must win
  // over "old", and neither the blank line nor the empty unset_key may show up in the result.
  ToolRun built = tool("build " + router_.path("/settings") + options());
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_TRUE(built.out == daemon_text_) << "byte for byte the daemon's text";

  // Line breaks in the file do not matter.
  std::string broken;
  // 174796 characters make 2299 full lines of 76 and a last one of 72, which substr cuts short by
  // itself.
  for (std::size_t i = 0; i < daemon_text_.size(); i += 76) broken += daemon_text_.substr(i, 76) + "\n";
  router_.write_file("/broken.txt", broken);
  EXPECT_EQ(tool("decode " + router_.path("/broken.txt") + options()).out, listing_);
}

TEST_F(CfgBackup, RefusesWithTheReason) {
  std::string flipped = daemon_text_;
  // Puts in a letter sure to differ from the one there. The start of the text stays whole, so the
  // magic still matches and the checksum has to catch the change.
  flipped[120000] = flipped[120000] == 'A' ? 'B' : 'A';
  router_.write_file("/flipped.txt", flipped);
  router_.write_file("/empty.txt", "");
  router_.write_file("/bad.settings", "no equals sign here\n");
  router_.write_file("/other.key", "Qzpmuxe\n");
  struct Case {
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"decode " + router_.path("/backup.txt") + options("ZK480"), 1, "bad magic 0x3000437d (expected 0x38344b6a)"},
      {"decode " + router_.path("/flipped.txt") + options(), 1, "refused: bad checksum"},
      {"decode " + router_.path("/backup.txt") + " --model M5300v3 --key-file " + router_.path("/other.key"), 1,
       "refused: bad magic"},
      {"decode " + router_.path("/empty.txt") + options(), 1, "refused: bad magic"},
      {"decode " + router_.path("/missing.txt") + options(), 1, "refused: backup file can't be read"},
      {"decode " + router_.path("/backup.txt") + " --model M5300v3 --key-file " + router_.path("/none"), 1,
       "refused: no backup key"},
      {"build " + router_.path("/bad.settings") + options(), 1, "bad.settings:1: not a setting"},
      {"decode " + router_.path("/backup.txt"), 2, "usage:"},
  };
  for (const auto& c : cases) {
    ToolRun r = tool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    // Refused input must put nothing on standard output, where a caller could take it for
    // settings.
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
