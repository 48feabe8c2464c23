// The version file, the version comparison, the release notes and the
// image checksum, against a throw-away router store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fw_check.h"
#include "fw_state.h"
#include "fw_test_support.h"
#include "fw_version.h"
#include "nvram.h"
#include "router_fixture.h"

namespace {

// Checks how the version file is parsed, how versions compare, which release notes are shown and
// how the checksum adds up. Parsing fills the caller's entry and the global fileMD5; a test then
// copies the entry to the global fwVersionInfo, which the version and release note functions work
// from. The notes also need two files in the temporary router, the version file and the string
// table, so those must be written before apReleaseNote is called. Host name and board id come from
// the configuration store and decide whether an entry is accepted at all.
class VersionFileTest : public ::testing::Test {
 protected:
  VersionFileTest() {
    fw_resetState();
    // An empty server name makes parsing fail, so each test starts with one set.
    zeloNvramConfig_set("ver_check_ftp_svr1", "ftp.example.invalid");
    r_.write_file("/sim/settings", "time_scale=1000\n");
  }
  int parse(const std::string& text, LatestFwVersionInfo* entry) {
    // The length passed includes the terminating NUL: "header only" has 11 characters and is
    // passed as 12.
    return parseLatestFwVersionInfo2(text.c_str(), entry, static_cast<int>(text.size()) + 1);
  }
  TempRouter r_;
};

TEST(VersionCompare, BuildFieldsAndSubBuilds) {
  struct Case {
    const char* running;
    const char* candidate;
    bool newer;
  } cases[] = {
      {"V1.0.3.72", "1.0.3.72", false},
      {"V1.0.3.72", "1.0.3.73", true},
      {"V1.0.3.72", "1.0.3.71", false},
      {"V1.0.3.72", "1.0.3.72001", true},  // build 72, sub-build 1 against sub-build -1
      {"V1.0.3.72", "1.0.3.72000", true},  // sub-build 0 is still above -1
      {"V1.0.3.72001", "1.0.3.72", false},
      {"V1.0.3.72002", "1.0.3.72001", false},
      {"V1.0.3.72001", "1.0.3.72002", true},
      {"V1.0.3.72", "1.0.4.0", true},
      {"V1.0.3.72", "1.0.2.99", false},
      {"V1.0.3.72", "2", true},        // unread fields count as 0
      {"V1.0.3.72", "garbage", false},
      {"V1.0.3", "1.0.3.99", false},   // three running fields: the third is the build field
      {"V1.0.3", "1.0.4", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ver_IsNewerThan(c.running, c.candidate), c.newer) << c.running << " vs " << c.candidate;
}

TEST_F(VersionFileTest, ParsesTheEntryAndTheDigest) {
  LatestFwVersionInfo e{};
  std::string md5(32, 'A');
  // The CR after the file name and the blank after the size must not end up in the parsed values.
  ASSERT_EQ(parse("[header]\nfile=ZK480-V1.0.3.80.chk\r\nmd5=" + md5 + "\nsize=4096 \nnotes\n", &e), 0);
  EXPECT_STREQ(e.boardID, "ZK480");
  EXPECT_STREQ(e.filename, "ZK480-V1.0.3.80.chk");
  EXPECT_STREQ(e.host, "ftp.example.invalid");
  EXPECT_EQ(e.filesize, 4096u);
  EXPECT_EQ(std::string(fileMD5, 32), md5);
  // The two calls below take no entry and look at this global, so the parsed entry has to be
  // copied there first.
  fwVersionInfo = e;
  char version[64];
  ASSERT_EQ(verCgi_GetFwVersion(version, sizeof version), 0);
  // The version is the part of the file name between "-V" and ".chk".
  EXPECT_STREQ(version, "1.0.3.80");
  EXPECT_TRUE(ver_IsNewer());
}

// Reading ends once both file and size are known, so an md5 line counts only if it comes before
// the later of the two.
TEST_F(VersionFileTest, EdgeCasesOfTheFile) {
  struct Case {
    const char* name;
    std::string text;
    const char* ftp_server;
    int result;
    std::uint32_t size;
    const char* md5;
  } cases[] = {
      {"first line is never read", "file=ZK480-V1.0.3.80.chk\nsize=10\n", "s", -1, 0, ""},
      {"single line", "header only", "s", -1, 0, ""},
      {"missing size gives the default", "h\nfile=ZK480-V1.0.3.80.chk\nmd5=ABC\n", "s", 0, 0x750000, "ABC"},
      {"md5 after file and size is never seen", "h\nfile=ZK480-V1.0.3.80.chk\nsize=10\nmd5=ABC\n", "s", 0, 10, ""},
      {"md5 between them is seen", "h\nfile=ZK480-V1.0.3.80.chk\nmd5=ABC\nsize=10\n", "s", 0, 10, "ABC"},
      {"empty update server name", "h\nfile=ZK480-V1.0.3.80.chk\nsize=10\n", "", -1, 0, ""},
      {"another product stops the reading", "h\nfile=M5100v2-V1.0.3.80.chk\nmd5=ABC\nsize=10\n", "s", -1, 0, ""},
      {"product found case-insensitively", "h\nFILE=zk480-v1.0.3.80.chk\nsize=7\n", "s", 0, 7, ""},
      {"no -V: no board id", "h\nfile=ZK480_1.0.3.80.chk\nsize=7\n", "s", -1, 0, ""},
      {"blank lines give no lines", "h\n\n\nfile=ZK480-V1.0.3.80.chk\n\n\nsize=7\n", "s", 0, 7, ""},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("ver_check_ftp_svr1", c.ftp_server);
    LatestFwVersionInfo e{};
    EXPECT_EQ(parse(c.text, &e), c.result) << c.name;
    // The failing rows carry a size of 0 only to fill the table, so it is not compared for them.
    if (c.result == 0) {
      EXPECT_EQ(e.filesize, c.size) << c.name;
    }
    // Checked for failing rows too. Nothing resets the digest between cases, so the "ABC" of one
    // row must be cleared by the next parse, even when that parse fails. The digest is read with a
    // bound because it may fill its array without a NUL.
    EXPECT_EQ(std::string(fileMD5, strnlen(fileMD5, sizeof fileMD5)), c.md5) << c.name;
  }
}

TEST_F(VersionFileTest, LengthLimits) {
  LatestFwVersionInfo e{};
  std::string long_id(64, 'Z');
  EXPECT_EQ(parse("h\nfile=" + long_id + "-V1.chk\nsize=1\n", &e), -1) << "an id of 64 characters is too long";
  zeloNvramConfig_set("ver_check_ftp_svr1", std::string(64, 'h').c_str());
  EXPECT_EQ(parse("h\nfile=ZK480-V1.0.3.80.chk\nsize=1\n", &e), -1) << "host of 64 characters";
  // Back to a short host, so that the next failure can come only from the file name.
  zeloNvramConfig_set("ver_check_ftp_svr1", "s");
  // The name has 9 + 190 + 4 = 203 characters.
  EXPECT_EQ(parse("h\nfile=ZK480-V1." + std::string(190, '0') + ".chk\nsize=1\n", &e), -1) << "file name of 192+";
  EXPECT_EQ(parse("h\nfile=ZK480-V1.0.3.80.chk\nsize=1\n", &e), 0);
}

// The board id decides which model name the file line must carry: with K40P118T20_VELTRIX an
// M5100v2 file parses and a ZK480 file gives -1.
TEST_F(VersionFileTest, ModelNameFollowsTheBoard) {
  struct Case {
    const char* board_id;
    const char* file;
    int result;
  } cases[] = {
      {"K40P118T20_VELTRIX", "M5100v2-V1.0.3.80.chk", 0},
      {"K40P118T30_VELTRIX", "M5100v2-V1.0.3.80.chk", 0},
      {"K40P118T77_VELTRIX", "M5300v3-V1.0.3.80.chk", 0},
      {"K40P118T78_VELTRIX", "ZK480-V1.0.3.80.chk", 0},
      {"K40P118T20_VELTRIX", "ZK480-V1.0.3.80.chk", -1},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("board_id", c.board_id);
    LatestFwVersionInfo e{};
    EXPECT_EQ(parse(std::string("h\nfile=") + c.file + "\nsize=1\n", &e), c.result) << c.board_id << " " << c.file;
  }
}

// ---- Release notes ----------------------------------------------------------

class ReleaseNotesTest : public VersionFileTest {
 protected:
  void publish(const std::string& notes, const std::string& table) {
    LatestFwVersionInfo e{};
    // A fatal assertion here leaves only publish(), and the calling test goes on.
    ASSERT_EQ(parse("h\nfile=ZK480-V1.0.3.80.chk\nsize=1\n", &e), 0);
    fwVersionInfo = e;
    // The note lines go only into the stored file; the entry parsed above needs no more than the
    // file name and size.
    r_.write_file("/tmp/firmwareCfg", utf16_version_file("h\nfile=ZK480-V1.0.3.80.chk\nsize=1\n" + notes));
    r_.write_file("/tmp/stringtable.dat", utf16_version_file(table));
  }
  std::string notes() {
    std::vector<char> out(kValueBufferSize);
    HandlerArgs args{};
    apReleaseNote(0, args, out.data());
    return out.data();
  }
};

// A line counts when running < number <= new, in the field its letter selects. o72 drops out
// because 72 < 72 is false, o81 because 81 is above 80, and x75 although 75 lies in the range,
// because x selects no field. Only the lines kept are numbered, so MSG002 becomes item 1.
TEST_F(ReleaseNotesTest, FieldSelectionAndNumbering) {
  publish("o72=<MSG001>\no74=<MSG002>\no80=<MSG003>\no81=<MSG004>\nc1=<MSG005>\nx75=<MSG006>\nr3=<MSG007>\n",
          "<MSG001>=old\n<MSG002>=two\n<MSG003>=three\n<MSG004>=future\n<MSG005>=never\n<MSG006>=x\n<MSG007>=r\n");
  // Running 1.0.3.72, new 1.0.3.80: o73..o80 apply, c1 needs second field 0 < 1 <= 0 (no), r3 needs 3 < 3 (no).
  EXPECT_EQ(notes(), "&nbsp;1. &nbsp two&nbsp;2. &nbsp three");
}

TEST_F(ReleaseNotesTest, SecondFieldLine) {
  LatestFwVersionInfo e{};
  ASSERT_EQ(parse("h\nfile=ZK480-V1.1.0.1.chk\nsize=1\n", &e), 0);
  fwVersionInfo = e;
  r_.write_file("/tmp/firmwareCfg", utf16_version_file("h\nc1=<MSG010>\n"));
  // A blank after the tag separates the text just as an equals sign does.
  r_.write_file("/tmp/stringtable.dat", utf16_version_file("<MSG010> new look\n"));
  EXPECT_EQ(notes(), "&nbsp;1. &nbsp new look");
}

TEST_F(ReleaseNotesTest, BackslashesSplitItemsAndDoubledOnesStay) {
  // Unescaped, the table text is first\second\\third: the single backslash starts a new item, and
  // the doubled one comes out as one backslash inside the second item.
  publish("o74=<MSG003>\n", "<MSG003>=first\\second\\\\third\n");
  EXPECT_EQ(notes(), "&nbsp;1. &nbsp first&nbsp;2. &nbsp second\\third");
}

TEST_F(ReleaseNotesTest, RepeatedRequestsGiveTheSameNotes) {
  publish("o74=<MSG003>\n", "<MSG003>=one\\two\n");
  std::string first = notes();
  EXPECT_EQ(first, "&nbsp;1. &nbsp one&nbsp;2. &nbsp two");
  EXPECT_EQ(notes(), first) << "the version file rewritten as 8-bit text reads the same";
}

TEST_F(ReleaseNotesTest, CutAt511Characters) {
  // Each item takes 15 characters of numbering and 400 of text, so the two would need 830.
  publish("o74=<MSG003>\no75=<MSG004>\n", "<MSG003>=" + std::string(400, 'a') + "\n<MSG004>=" + std::string(400, 'b') + "\n");
  EXPECT_EQ(notes().size(), 511u);
}

TEST_F(ReleaseNotesTest, MissingFilesGiveNoNotes) {
  publish("o74=<MSG003>\n", "<MSG003>=x\n");
  // The o74 line still applies, 72 < 74 <= 80, so the empty answer comes from the empty table.
  r_.write_file("/tmp/stringtable.dat", "");
  EXPECT_EQ(notes(), "");
  fwVersionInfo.filename[0] = '\0';
  EXPECT_EQ(notes(), "") << "no version to compare";
}

// ---- Checksum --------------------------------------------------------------------

TEST(Checksum, IsCrc32AndRuns) {
  // This is the standard check value of CRC-32 for these nine digits.
  EXPECT_EQ(crc_of("123456789"), 0xCBF43926u);
  // The running sum is kept between calls, so a new sum has to start with a reset; reset and
  // result calls pass no data.
  calculate_checksum(kChecksumReset, nullptr, 0);
  calculate_checksum(kChecksumAdd, reinterpret_cast<const unsigned char*>("1234"), 4);
  calculate_checksum(kChecksumAdd, reinterpret_cast<const unsigned char*>("56789"), 5);
  EXPECT_EQ(calculate_checksum(kChecksumResult, nullptr, 0), 0xCBF43926u) << "pieces give the same sum";
}

}  // namespace
