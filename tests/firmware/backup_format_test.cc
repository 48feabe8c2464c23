// The backup file format on its own: Base64, the checksum, the board magic,
// the moving-key DES and the four checks of a restore.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup_format.h"
#include "base64.h"
#include "hd_cksum.h"

namespace {

// Tests the backup format in layers, from Base64, checksum, magic and cipher up to the finished
// text. The lower layers are held against fixed expected values, so an error made alike in both
// directions still shows. BackupText then builds a blob, seals it, optionally alters it, enciphers
// and encodes it, and open() takes the same way back and reports which check refused it. Its steps
// share one key, and the opened blob stays in buffer_ for comparison.
std::string hex(const std::uint8_t* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string encode(const std::string& data) {
  // Four characters for each group of three bytes begun, plus one for the NUL: 7 bytes need 4 * 3
  // + 1 = 13. The result is then cut to the length reported, which leaves the NUL out.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  std::size_t len = 0;
  EXPECT_EQ(cfg_Base64Encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), out.data(), out.size(), &len), 0);
  out.resize(len);
  return out;
}

// cap is the limit the decoder is told. The bytes it did store are returned even when it fails, so
// a caller who cares passes rc.
std::string decode(const std::string& text, std::size_t cap = 64, int* rc = nullptr) {
  std::vector<std::uint8_t> out(cap + 1);
  std::size_t len = 0;
  int r = sa_base64_decode(out.data(), cap, &len, text.data(), text.size());
  if (rc) *rc = r;
  return std::string(reinterpret_cast<const char*>(out.data()), len);
}

TEST(Base64, StandardVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [data, text] : vectors) {
    EXPECT_EQ(encode(data), text);
    EXPECT_EQ(decode(text), data) << text;
  }
}

TEST(Base64, EncoderTellsTheLengthWhenTheBufferIsTooSmall) {
  char out[8] = "xxxxxxx";
  std::size_t len = 0;
  const std::uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
  // 7 bytes need 12 characters and out has 8. The call returns 1 and still reports the 12, so a
  // caller can learn the size needed.
  EXPECT_EQ(cfg_Base64Encode(data, sizeof data, out, sizeof out, &len), 1);
  EXPECT_EQ(len, 12u);
  EXPECT_STREQ(out, "xxxxxxx") << "nothing written";
  char exact[4];
  EXPECT_EQ(cfg_Base64Encode(data, 3, exact, sizeof exact, &len), 0) << "no room for the NUL is fine";
  EXPECT_EQ(std::string(exact, 4), "AQID");
}

TEST(Base64, DecoderSkipsLineBreaksAndStopsAtThePadding) {
  std::string data;
  // 7 is odd, so the first 256 steps run through each byte value once. The 300 bytes give 400
  // characters, which are five full lines of 76 and one of 20.
  for (int i = 0; i < 300; ++i) data += static_cast<char>(i * 7);
  std::string text = encode(data);
  std::string broken;
  for (std::size_t i = 0; i < text.size(); i += 76) broken += text.substr(i, 76) + "\r\n";
  EXPECT_EQ(decode(broken, 1024), data);
  EXPECT_EQ(decode("Zm9vYg==</NewConfigFile>"), "foob") << "the closing tag after the padding";
  EXPECT_EQ(decode("Zg=Zm9v"), "f") << "nothing after the padding counts";
  int rc = 0;
  // Six bytes are encoded but four fit: the first four are kept, the length says 4 and the result
  // is -1.
  EXPECT_EQ(decode("Zm9vYmFy", 4, &rc), "foob");
  EXPECT_EQ(rc, -1) << "never past the buffer";
}

TEST(Checksum, ZeroOverDataThatHoldsItsOwnChecksum) {
  const std::uint8_t small[4] = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(hd_cksum(small, 4), 0xF9FB) << "~(0x0201 + 0x0403)";
  std::mt19937 rng(7);
  // 13 covers an odd length, where the last byte has no partner, and 131096 is the size of a whole
  // backup blob.
  for (std::size_t len : {12u, 13u, 100u, 131096u}) {
    std::vector<std::uint8_t> data(len);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    // The checksum field has to be zero while the sum is taken. Storing the inverted sum then
    // brings the total to 0xFFFF, whose inverse is 0.
    data[10] = data[11] = 0;
    std::uint16_t sum = hd_cksum(data.data(), len);
    // Low byte first, because the sum reads 16-bit words that way. The field sits at an even
    // offset, so it forms one word of its own.
    data[10] = static_cast<std::uint8_t>(sum);
    data[11] = static_cast<std::uint8_t>(sum >> 8);
    EXPECT_EQ(hd_cksum(data.data(), len), 0) << len;
    // Changes one bit of the last byte, which for length 13 also proves that the unpaired byte is
    // counted.
    data[len - 1] ^= 0x40;
    EXPECT_NE(hd_cksum(data.data(), len), 0) << len;
  }
  std::vector<std::uint8_t> zeros(24, 0);
  zeros[10] = zeros[11] = 0xFF;  // the checksum of all-zero data
  EXPECT_EQ(hd_cksum(zeros.data(), zeros.size()), 0);
}

TEST(BackupMagic, ModelNameWordsCombinedWithExclusiveOr) {
  // "M5100v2": 0x3031354D ^ 0x00327630; "ZK480": 0x38344B5A ^ 0x00000030.
  EXPECT_EQ(cfg_GetBackupMagic("M5100v2"), 0x3003437Du);
  EXPECT_EQ(cfg_GetBackupMagic("ZK480"), 0x38344B6Au);
  // Both changed digits meet in the same byte: 0x31 ^ 0x32 = 0x03 for M5100v2, 0x33 ^ 0x33 = 0x00
  // for M5300v3. The magics still differ.
  EXPECT_NE(cfg_GetBackupMagic("M5300v3"), cfg_GetBackupMagic("M5100v2"));
}

// Expected values from the openssl command line, independent of this code:
// for block n the key material is "Qzpmuxe" with its first four bytes, read
// little-endian, increased by 8n ("Yzpmuxe", "azpmuxe", "izpmuxe"), spread
// 7 bits per DES key byte; each block is then enciphered alone with
//   printf 'ABCDEFGH' | openssl enc -des-ecb -provider legacy
//     -provider default -nopad -K 58bc9c0cd6aae0ca | xxd -p
// (one command line)
// (keys 58bc9c0cd6aae0ca, 60bc9c0cd6aae0ca and 68bc9c0cd6aae0ca).
TEST(BackupCipher, KnownAnswerWithTheMovingKey) {
  BackupKey key = backup_key_from_text("Qzpmuxe");
  BackupKey first = key;
  // The step comes before the first block, so that block already uses the increased key: Q is
  // 0x51, and 0x51 + 8 = 0x59 is Y.
  backup_key_step(first);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.bytes), 7), "Yzpmuxe");
  std::uint8_t des_key[8];
  backup_des_key(first, des_key);
  // Each DES byte carries seven key bits above a zero low bit. Y is 01011001, so its upper seven
  // bits 0101100 give 0x58, and the bit left over begins the next byte.
  EXPECT_EQ(hex(des_key, 8), "58aca9546bb9aee8");

  std::uint8_t data[24];
  std::memcpy(data, "ABCDEFGHABCDEFGH", 16);
  for (int i = 0; i < 8; ++i) data[16 + i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(cfg_DesBlockCipher(data, sizeof data, key, CipherDirection::kEncipher), 0);
  EXPECT_EQ(hex(data, 8), "2b1188edf690ac65");
  // Same text as the first block, but the key has moved on by another 8.
  EXPECT_EQ(hex(data + 8, 8), "99a59e3d939e2705") << "an equal block enciphers differently";
  EXPECT_EQ(hex(data + 16, 8), "141bde7f69a2888a");
  // Deciphering moves the key forward in the same order, so it has to start from the same key as
  // enciphering did.
  ASSERT_EQ(cfg_DesBlockCipher(data, sizeof data, key, CipherDirection::kDecipher), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 16), "ABCDEFGHABCDEFGH");
}

// The increase carries into the following key bytes:
// fc ff ff ff 41 42 43 + 8 = 04 00 00 00 42 42 43 (DES key 0400000004120886,
// openssl gives 7257a96f70227291 for "ABCDEFGH").
TEST(BackupCipher, KeyIncreaseCarriesIntoTheFollowingBytes) {
  BackupKey key{{0xfc, 0xff, 0xff, 0xff, 0x41, 0x42, 0x43}};
  std::uint8_t block[8];
  std::memcpy(block, "ABCDEFGH", 8);
  ASSERT_EQ(cfg_DesBlockCipher(block, 8, key, CipherDirection::kEncipher), 0);
  EXPECT_EQ(hex(block, 8), "7257a96f70227291");
}

TEST(BackupCipher, LengthNotAMultipleOf8IsRefusedUntouched) {
  std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::uint8_t before[12];
  std::memcpy(before, data, sizeof data);
  testing::internal::CaptureStderr();
  // 12 bytes hold one whole block and a half. The length is checked before any work, otherwise the
  // first 8 bytes would already be changed.
  EXPECT_EQ(cfg_DesBlockCipher(data, sizeof data, backup_key_from_text("Qzpmuxe"), CipherDirection::kEncipher), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "can't do des encrypt, the length has to be the multiple of 8 bytes.\n");
  EXPECT_EQ(std::memcmp(data, before, sizeof data), 0);
}

// Backups made from an area, tampered with after sealing where a case asks.
class BackupText : public ::testing::Test {
 protected:
  // The area is filled from a fixed seed, so the same backup text comes out in each test.
  BackupText() : area_(backup::kAreaSize), buffer_(backup::kRestoreBufferSize) {
    std::mt19937 rng(3);
    for (auto& b : area_) b = static_cast<std::uint8_t>(rng());
  }
  std::string make(std::uint32_t magic, void (*tamper)(std::uint8_t* blob) = nullptr) {
    std::vector<std::uint8_t> blob(backup::kBlobSize);
    std::memcpy(blob.data() + backup::kHeaderSize, area_.data(), backup::kAreaSize);
    backup::seal_blob(blob.data(), magic);
    // Runs after sealing and before enciphering. The change thus hits known header or data bytes
    // in the clear, and the stored checksum no longer fits unless tamper computes it again.
    if (tamper) tamper(blob.data());
    cfg_DesBlockCipher(blob.data(), blob.size(), key_, CipherDirection::kEncipher);
    std::string text(backup::kTextSize, '\0');
    std::size_t len = 0;
    cfg_Base64Encode(blob.data(), blob.size(), text.data(), text.size(), &len);
    text.resize(len);
    return text;
  }
  // Decodes and deciphers into buffer_, which a later call overwrites. Compare its contents before
  // opening another text.
  backup::CheckResult open(const std::string& text, std::uint32_t expected) {
    std::size_t decoded = 0;
    return backup::open_text(text.data(), text.size(), expected, key_, buffer_.data(), &decoded);
  }
  std::string why(const backup::CheckResult& r) {
    char text[96];
    backup::describe(r, text, sizeof text);
    return text;
  }
  BackupKey key_ = backup_key_from_text("Qzpmuxe");
  std::vector<std::uint8_t> area_;
  std::vector<std::uint8_t> buffer_;
};

TEST_F(BackupText, RoundTripGivesTheAreaBackAndMatchesTheSharedMaker) {
  std::uint32_t magic = cfg_GetBackupMagic("M5100v2");
  std::string text = make(magic);
  EXPECT_EQ(text.size(), 174796u);
  std::string made(backup::kTextSize, '\0');
  ASSERT_EQ(backup::make_text(area_.data(), magic, key_, made.data(), made.size()), 174796);
  // c_str() ends the comparison at the first NUL, so unused room at the end of made does not
  // count.
  EXPECT_EQ(made.c_str(), text);
  backup::CheckResult r = open(text, magic);
  EXPECT_TRUE(r.ok()) << why(r);
  EXPECT_EQ(std::memcmp(buffer_.data() + backup::kHeaderSize, area_.data(), backup::kAreaSize), 0);
  std::string small(1000, '\0');
  EXPECT_EQ(backup::make_text(area_.data(), magic, key_, small.data(), small.size()), -1);
}

TEST_F(BackupText, EachCheckRefusesWithItsReason) {
  std::uint32_t mine = cfg_GetBackupMagic("M5100v2");
  // The length lies in bytes 4 to 7, high byte first, so 0, 0, 0, 23 reads 0x17. Bytes 10 and 11
  // hold the checksum and byte 15 is the low byte of the version. The version and length cases
  // leave the checksum stale and still report their own reason, so those checks come before it.
  // The last case cuts off the final group of 4 with its padding, which would have stopped the
  // decoder ahead of the added text.
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {make(cfg_GetBackupMagic("ZK480")), "bad magic 0x38344b6a (expected 0x3003437d)"},
      {make(mine, [](std::uint8_t* b) { b[10] ^= 1; }), "bad checksum"},
      {make(mine, [](std::uint8_t* b) { b[500] ^= 1; }), "bad checksum"},
      {make(mine, [](std::uint8_t* b) { b[15] = 2; }), "bad version 0x2"},
      {make(mine, [](std::uint8_t* b) { b[4] = b[5] = b[6] = 0; b[7] = 23; }), "bad length 0x17"},
      {make(mine, [](std::uint8_t* b) { b[5] = 0x02; b[6] = 0x40; b[7] = 0x19; }), "bad length 0x24019"},
      {make(mine).substr(0, 100000), "bad length 0x20018"},
      // Decodes to more than the restore buffer holds.
      {make(mine).substr(0, 174792) + std::string(2000, 'A'), "bad length 0x20018"},
  };
  for (const auto& c : cases) EXPECT_EQ(why(open(c.text, mine)), c.reason) << c.reason;
  EXPECT_EQ(why(open(make(mine), mine)), "checksum OK");
}

TEST_F(BackupText, ShorterLengthThanAWholeAreaIsRefused) {
  std::uint32_t mine = cfg_GetBackupMagic("M5100v2");
  // A checksum over the first 1,000 bytes only would vouch for none of the rest.
  std::string text = make(mine, [](std::uint8_t* b) {
    // Writes 0x000003E8, which is 1000, as the length.
    b[4] = b[5] = 0;
    b[6] = 0x03;
    b[7] = 0xE8;
    b[10] = b[11] = 0;
    // The new sum is valid for those 1000 bytes, so the checksum cannot be what refuses this text.
    // The length itself has to be rejected.
    std::uint16_t sum = hd_cksum(b, 1000);
    b[10] = static_cast<std::uint8_t>(sum);
    b[11] = static_cast<std::uint8_t>(sum >> 8);
  });
  EXPECT_EQ(why(open(text, mine)), "bad length 0x3e8");
}

TEST_F(BackupText, LineBrokenTextOpensLikeTheSingleLine) {
  std::uint32_t magic = cfg_GetBackupMagic("ZK480");
  std::string text = make(magic);
  std::string broken;
  // Lines end in a bare newline here, so the decoder has to skip it without a carriage return as
  // well.
  for (std::size_t i = 0; i < text.size(); i += 76) broken += text.substr(i, 76) + "\n";
  EXPECT_TRUE(open(broken, magic).ok());
  EXPECT_EQ(std::memcmp(buffer_.data() + backup::kHeaderSize, area_.data(), backup::kAreaSize), 0);
}

}  // namespace
