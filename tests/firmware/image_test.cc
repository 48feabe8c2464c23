// Image headers, the image branch of the completion step, the simulated
// flash and the two writers (download and upload), in a throw-away router.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base64.h"
#include "firmware_entry.h"
#include "fw_flash.h"
#include "fw_image.h"
#include "fw_state.h"
#include "fw_test_support.h"
#include "fw_transfer.h"
#include "mtd.h"
#include "nvram.h"
#include "engine_state.h"
#include "router_fixture.h"

namespace {

// 512 KiB and 1 MiB, whole multiples of the 65536-byte erase block that the simulated flash
// reports by default.
constexpr std::size_t kKernelPart = 0x80000;
constexpr std::size_t kRootfsPart = 0x100000;

class ImageTest : public ::testing::Test {
 protected:
  ImageTest() {
    // The firmware state and the reboot flag are globals that outlive a test, so each test clears
    // them before it relies on them.
    fw_resetState();
    zeloNvramConfig_set("board_id", "K40P118T20_VELTRIX");
    r_.write_file("/sim/settings", "time_scale=1000\n");
    make_partition(r_, "/dev/mtd2", kKernelPart);
    make_partition(r_, "/dev/mtd3", kRootfsPart);
    rebootRequiredByClient = 0;
  }
  ~ImageTest() override { rebootRequiredByClient = 0; }

  // The completion step on a downloaded image announced with size.
  int downloaded(const std::string& image, std::uint32_t announced) {
    r_.write_file("/tmp/image.chk", image);
    gFwVerionInfo.filesize = announced;
    // ftpc_GotFile() takes the image branch because of this status, so it is set again before
    // every call. The outcome is left in gFtpcGetImgStatus.
    currentFtpcStatus = kFtpcImage;
    ftpc_GotFile();
    return gFtpcGetImgStatus;
  }
  bool erased(const std::string& device) {
    std::string data = r_.read_file(device);
    return data.find_first_not_of('\xFF') == std::string::npos;
  }
  // Replaces the whole file, so an empty argument removes the faults that an earlier call put in.
  void settings(const std::string& s) { r_.write_file("/sim/settings", "time_scale=1000\n" + s); }

  TempRouter r_;
};

TEST_F(ImageTest, HeaderChecksOfDownloadedAndUploadedImages) {
  std::string kernel = pattern(1000, 1);
  struct Case {
    const char* name;
    const char* router_id;
    std::string image;
    // 0 accepts and -1 refuses. A T20 image on a T78 router gives 0 and -1: a download may match
    // by board family or predecessor, an upload needs the exact id. The last two cases bracket the
    // header length, with 96 accepted and 100 refused.
    int downloaded, uploaded;
  } cases[] = {
      {"own id", "K40P118T20_VELTRIX", make_image("K40P118T20_VELTRIX", kernel, ""), 0, 0},
      {"family id", "K40P118T78_VELTRIX", make_image("K40P118T20_VELTRIX", kernel, ""), 0, -1},
      {"family of T30", "K40P118T30_VELTRIX", make_image("xK40P118zz", kernel, ""), 0, -1},
      {"outside the family", "K40P999T20_VELTRIX", make_image("K40P118T20_VELTRIX", kernel, ""), -1, -1},
      {"predecessor board", "K40P221T70_VELTRIX", make_image("K40P221T00_VELTRIX", kernel, ""), 0, -1},
      {"predecessor reversed", "K40P221T00_VELTRIX", make_image("K40P221T70_VELTRIX", kernel, ""), -1, -1},
      {"header length 100", "K40P118T20_VELTRIX", make_image("K40P118T20_VELTRIX", kernel, "", 100), -1, -1},
      {"header length 96", "K40P118T20_VELTRIX", make_image("K40P118T20_VELTRIX", kernel, "", 96), 0, 0},
  };
  for (const auto& c : cases) {
    zeloNvramConfig_set("board_id", c.router_id);
    // Both checks take a writable pointer, so each gets a copy of its own and can't affect the
    // other's result.
    std::string a = c.image, b = c.image;
    EXPECT_EQ(ver_CheckImageHeader(reinterpret_cast<unsigned char*>(a.data()), a.size()), c.downloaded) << c.name;
    EXPECT_EQ(sa_checkImageHeader(reinterpret_cast<unsigned char*>(b.data()), b.size()), c.uploaded) << c.name;
  }
  std::string bad = make_image("K40P118T20_VELTRIX", kernel, "");
  zeloNvramConfig_set("board_id", "K40P118T20_VELTRIX");
  std::string byte4 = bad;
  byte4[4] = 1;  // a header length of 2^24 + ...: the magic is no longer a 4-character text
  EXPECT_EQ(ver_CheckImageHeader(reinterpret_cast<unsigned char*>(byte4.data()), byte4.size()), -1);
  std::string sum = bad;
  sum[41] ^= 1;
  EXPECT_EQ(ver_CheckImageHeader(reinterpret_cast<unsigned char*>(sum.data()), sum.size()), -1) << "header checksum";
}

TEST_F(ImageTest, ImageBranchStatus) {
  std::string kernel = pattern(3000, 2), rootfs = pattern(5000, 3);
  std::string good = make_image("K40P118T20_VELTRIX", kernel, rootfs);
  std::uint32_t size = static_cast<std::uint32_t>(good.size());
  std::string corrupted = good;
  // Flips one bit of the last byte, which belongs to the kernel since the kernel ends the image.
  // The header stays valid, so the payload checksum has to catch it.
  corrupted[corrupted.size() - 1] ^= 0x40;
  std::string foreign = make_image("K50P000T00_OTHER", kernel, rootfs);
  std::string truncated = good.substr(0, good.size() - 10);
  struct Case {
    const char* name;
    std::string image;
    // Works as an upper limit and not as an exact size: the good image has 60 + 3000 + 5000 = 8060
    // bytes, so 8160 passes and 8059 is refused.
    std::uint32_t announced;
    int status;
    int header_len;
  } cases[] = {
      {"verified", good, size, kImageVerified, static_cast<int>(good.size() - kernel.size() - rootfs.size())},
      {"announced larger is fine", good, size + 100, kImageVerified, 60},
      {"no size line: default 7,667,712", good, kDefaultImageSize, kImageVerified, 60},
      {"announced smaller", good, size - 1, kImageRejected, 0},
      {"corrupted payload", corrupted, size, kImageRejected, 0},
      {"file ends early", truncated, size, kImageRejected, 0},
      {"foreign board", foreign, size, kImageRejected, 0},
      {"empty file", "", size, kImageMissing, 0},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the 0 expected after a refusal can't be a length left by a
    // verified image.
    imageHeaderLen = 0;
    EXPECT_EQ(downloaded(c.image, c.announced), c.status) << c.name;
    EXPECT_EQ(imageHeaderLen, c.header_len) << c.name;
  }
  ::unlink(r_.path("/tmp/image.chk").c_str());
  currentFtpcStatus = kFtpcImage;
  ftpc_GotFile();
  EXPECT_EQ(gFtpcGetImgStatus, kImageMissing) << "no file";
}

TEST_F(ImageTest, ImagesAboveTheDefaultSizeNeedASizeLine) {
  // The payload alone is as large as the default limit, so the 60 header bytes push the image past
  // it. Below, the payload is 60 bytes shorter and the image fits exactly.
  std::string big = make_image("K40P118T20_VELTRIX", pattern(kDefaultImageSize, 4), "");
  EXPECT_EQ(downloaded(big, kDefaultImageSize), kImageRejected);
  std::string fits = make_image("K40P118T20_VELTRIX", pattern(kDefaultImageSize - 60, 4), "");
  ASSERT_EQ(fits.size(), kDefaultImageSize);
  EXPECT_EQ(downloaded(fits, kDefaultImageSize), kImageVerified);
}

// ---- Simulated flash -------------------------------------------------------------

TEST_F(ImageTest, SimulatedFlashBehavesAsNor) {
  int fd = mtd_open("/dev/mtd2");
  ASSERT_GE(fd, 0);
  MtdInfo info{};
  ASSERT_EQ(mtd_getinfo(fd, &info), 0);
  EXPECT_EQ(info.size, kKernelPart);
  EXPECT_EQ(info.erasesize, 65536u);
  ASSERT_EQ(mtd_write(fd, "\x0F\xF0", 2), 2);
  // Reads and writes move the position, so it goes back to 0 before each access to the same two
  // bytes.
  mtd_seek(fd, 0, SEEK_SET);
  // Programming keeps just the bits set in both values: 0x0F and 0xF3 leave 0x03, 0xF0 and 0x3F
  // leave 0x30. Only an erase brings bits back to 1.
  ASSERT_EQ(mtd_write(fd, "\xF3\x3F", 2), 2);
  unsigned char back[2];
  mtd_seek(fd, 0, SEEK_SET);
  ASSERT_EQ(mtd_read(fd, back, 2), 2);
  EXPECT_EQ(back[0], 0x03) << "a write over unerased bytes only clears bits";
  EXPECT_EQ(back[1], 0x30);
  EXPECT_EQ(mtd_erase(fd, 100, 65536), -1) << "unaligned";
  EXPECT_EQ(mtd_erase(fd, 0, 65536), 0);
  mtd_seek(fd, 0, SEEK_SET);
  mtd_read(fd, back, 2);
  EXPECT_EQ(back[0], 0xFF);
  // One byte is left before the end, so a write of two is cut short and returns 1 instead of
  // failing.
  mtd_seek(fd, kKernelPart - 1, SEEK_SET);
  EXPECT_EQ(mtd_write(fd, "ab", 2), 1) << "the partition ends";
  mtd_close(fd);

  settings("mtd_erasesize=4096\nmtd_fail=erase\nmtd_fail_device=/dev/mtd3\n");
  fd = mtd_open("/dev/mtd2");
  ASSERT_EQ(mtd_getinfo(fd, &info), 0);
  EXPECT_EQ(info.erasesize, 4096u);
  EXPECT_EQ(mtd_erase(fd, 4096, 4096), 0) << "the fault is for another partition";
  mtd_close(fd);
  fd = mtd_open("/dev/mtd3");
  EXPECT_EQ(mtd_erase(fd, 0, 4096), -1);
  mtd_close(fd);
}

TEST_F(ImageTest, ConfigurationAreaIsNotAFlashPartition) {
  r_.write_file("/dev/mtdblock1", "committed store");
  // The link leads to a file that exists, so this open is refused for what the area is, unlike
  // mtd9 below, which has no file at all.
  ASSERT_EQ(::symlink("mtdblock1", r_.path("/dev/mtd1").c_str()), 0);
  EXPECT_EQ(mtd_open("/dev/mtd1"), -1) << "the store replaces that file by rename; nothing writes it in place";
  EXPECT_EQ(mtd_open("/dev/mtd9"), -1) << "no such partition";
  EXPECT_EQ(r_.read_file("/dev/mtdblock1"), "committed store");
}

// ---- Writing a downloaded image ---------------------------------------------------

class DownloadedFlashTest : public ImageTest {
 protected:
  // Brings about what ftpc_WriteImgToFlash() needs: an image that passed the completion step and a
  // digest that matches it. Tests then spoil one of the two, or the flash.
  void verified(const std::string& kernel, const std::string& rootfs) {
    image_ = make_image("K40P118T20_VELTRIX", kernel, rootfs);
    ASSERT_EQ(downloaded(image_, static_cast<std::uint32_t>(image_.size())), kImageVerified);
    std::string md5 = md5_upper(image_);
    // Copies the 32 hex digits without the terminating NUL.
    std::memcpy(fileMD5, md5.data(), 32);
  }
  std::string image_;
};

TEST_F(DownloadedFlashTest, WritesRootfsThenKernel) {
  // Both parts span several 65536-byte erase blocks, two for the kernel and three for the rootfs,
  // so an erase of the first block alone would not do.
  std::string kernel = pattern(70000, 5), rootfs = pattern(150000, 6);
  verified(kernel, rootfs);
  // What an earlier image left behind: the writer erases before it writes.
  r_.write_file("/dev/mtd2", std::string(kKernelPart, '\x5A'));
  EXPECT_EQ(ftpc_WriteImgToFlash(), 0);
  EXPECT_EQ(gWriteImg2FlashStatus, kFlashWritten);
  EXPECT_EQ(r_.read_file("/dev/mtd3").substr(0, rootfs.size()), rootfs);
  EXPECT_EQ(r_.read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
  EXPECT_NE(r_.read_file("/sim/events.log").find("call create_upgrade_file"), std::string::npos);
  EXPECT_TRUE(fw_flashWriteCompleted());
}

TEST_F(DownloadedFlashTest, RootfsZeroWritesOnlyTheKernelRightAfterTheHeader) {
  std::string kernel = pattern(4000, 7);
  verified(kernel, "");
  EXPECT_EQ(ftpc_WriteImgToFlash(), 0);
  // Without a rootfs the kernel starts at offset 60, right behind the header. A wrong offset would
  // show in the first bytes of the partition.
  EXPECT_EQ(r_.read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
  EXPECT_TRUE(erased("/dev/mtd3"));
}

TEST_F(DownloadedFlashTest, DigestMustMatchInUpperCase) {
  verified(pattern(4000, 8), pattern(4000, 9));
  std::string lower = md5_upper(image_);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::memcpy(fileMD5, lower.data(), 32);
  EXPECT_EQ(ftpc_WriteImgToFlash(), 501);
  // Refused means that the digest stopped the write before the flash was touched; compare
  // kFlashStarted, which a fault during the writing leaves behind.
  EXPECT_EQ(gWriteImg2FlashStatus, kFlashRefused);
  std::memset(fileMD5, 0, sizeof fileMD5);  // the md5 line came too late in the version file
  EXPECT_EQ(ftpc_WriteImgToFlash(), 501);
  EXPECT_EQ(gWriteImg2FlashStatus, kFlashRefused);
  EXPECT_TRUE(erased("/dev/mtd2"));
  EXPECT_TRUE(erased("/dev/mtd3"));
}

TEST_F(DownloadedFlashTest, FlashFaultsEndInFailure) {
  for (const char* fault : {"erase", "write", "verify"}) {
    verified(pattern(4000, 10), pattern(4000, 11));
    settings(std::string("mtd_fail=") + fault + "\n");
    EXPECT_EQ(ftpc_WriteImgToFlash(), 501) << fault;
    // The digest was accepted and the writing had begun, so the status stays at started and never
    // reaches kFlashWritten.
    EXPECT_EQ(gWriteImg2FlashStatus, kFlashStarted) << fault;
    EXPECT_FALSE(fw_flashWriteCompleted()) << fault;
    // Takes the fault out again, so the next pass verifies its image under normal settings.
    settings("");
  }
}

TEST_F(DownloadedFlashTest, PartLargerThanItsPartitionFails) {
  // 524289 bytes, one more than the partition holds. The completion step still verifies such an
  // image, so the writer is the one that has to fail.
  verified(pattern(kKernelPart + 1, 12), "");
  EXPECT_EQ(ftpc_WriteImgToFlash(), 501);
}

TEST_F(DownloadedFlashTest, OnlyAnImageVerifiedByThisRequestIsWritten) {
  verified(pattern(4000, 13), "");
  EXPECT_FALSE(fw_downloadedImageReady()) << "verified by an earlier completion step, not by UpdateNewFirmware";
  EXPECT_EQ(sa_updateNewFirmware("0"), 0);
  EXPECT_FALSE(fw_downloadedImageReady()) << "YesOrNo 0 does nothing";
}

// ---- SetFirmware --------------------------------------------------------------------

std::string base64(const std::string& data) {
  // Room for 4 characters per started group of 3 bytes and one to spare: 100 bytes need 4 * 34 + 1
  // = 137. The resize then cuts the text to the length the encoder reports.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  std::size_t len = 0;
  cfg_Base64Encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size(), out.data(), out.size(), &len);
  out.resize(len);
  return out;
}

class UploadTest : public ImageTest {
 protected:
  int upload(const std::string& image) {
    std::string text = base64(image);
    return sa_setFirmware(text.data(), text.size());
  }
  // The last 8 bytes of the kernel partition, from offset 524280: the kernel's length and then its
  // checksum, each with the low byte first.
  std::string trailer() { return r_.read_file("/dev/mtd2").substr(kKernelPart - 8); }
};

// The opposite order of put_be32(), which the image header uses: 200000 is 0x00030D40 and becomes
// 40 0D 03 00.
std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

TEST_F(UploadTest, WritesTheKernelAndItsTrailer) {
  std::string kernel = pattern(200000, 14), rootfs = pattern(3000, 15);
  // Old content that has to be erased first. A write can only clear bits, so the kernel written
  // over 0x11 bytes would not read back as itself.
  r_.write_file("/dev/mtd2", std::string(kKernelPart, '\x11'));
  EXPECT_EQ(upload(make_image("K40P118T20_VELTRIX", kernel, rootfs)), 0);
  EXPECT_EQ(r_.read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
  EXPECT_EQ(trailer(), le32(static_cast<std::uint32_t>(kernel.size())) + le32(crc_of(kernel)));
  EXPECT_TRUE(erased("/dev/mtd3")) << "the rootfs of an upload is not written";
  EXPECT_EQ(rebootRequiredByClient, 1);
}

TEST_F(UploadTest, LineBrokenBase64IsTheSameImage) {
  std::string kernel = pattern(70000, 18);
  std::string text = base64(make_image("K40P118T20_VELTRIX", kernel, ""));
  // Breaks the text after every 76 characters. The step is 78 because each pass also has to skip
  // the two characters just inserted.
  for (std::size_t at = 76; at < text.size(); at += 78) text.insert(at, "\r\n");
  EXPECT_EQ(sa_setFirmware(text.data(), text.size()), 0);
  EXPECT_EQ(r_.read_file("/dev/mtd2").substr(0, kernel.size()), kernel);
}

TEST_F(UploadTest, RefusalsWriteNothing) {
  std::string kernel = pattern(5000, 16);
  std::string corrupted = make_image("K40P118T20_VELTRIX", kernel, "");
  // With no rootfs the image ends in the kernel, so this damages a kernel byte and leaves the
  // header intact.
  corrupted[corrupted.size() - 3] ^= 1;
  // The cases fail at different points. The short one keeps 3000 of its 5060 bytes, so its header
  // is whole and still promises a kernel of 5000.
  struct Case {
    const char* name;
    std::string image;
  } cases[] = {
      {"family id is not enough", make_image("K40P118T30_VELTRIX", kernel, "")},
      {"not an image", "hello world, this is not a firmware image at all........."},
      {"kernel over 4 MiB", make_image("K40P118T20_VELTRIX", pattern(0x400001, 1), "")},
      {"shorter than its header says", make_image("K40P118T20_VELTRIX", kernel, "").substr(0, 3000)},
      {"corrupted kernel", corrupted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upload(c.image), 702) << c.name;
    // The partition is not reset between cases, so a write by any earlier case would show here
    // too.
    EXPECT_TRUE(erased("/dev/mtd2")) << c.name;
    EXPECT_EQ(rebootRequiredByClient, 0) << c.name;
  }
  EXPECT_NE(r_.read_file("/sim/events.log").find("httpd"), std::string::npos) << "the web server is started again";
  EXPECT_EQ(upload(make_image("K40P118T20_VELTRIX", "", pattern(100, 1))), 702) << "kernel length 0";
  EXPECT_TRUE(erased("/dev/mtd2"));
}

TEST_F(UploadTest, FlashFaultsAnswerFailureWithoutReboot) {
  std::string image = make_image("K40P118T20_VELTRIX", pattern(150000, 17), "");
  for (const char* fault : {"erase", "write", "verify"}) {
    settings(std::string("mtd_fail=") + fault + "\n");
    EXPECT_EQ(upload(image), 702) << fault;
    // A successful upload sets this flag to 1. After a fault it has to stay 0, or the router would
    // be restarted on a kernel that was not written properly.
    EXPECT_EQ(rebootRequiredByClient, 0) << fault;
  }
  // The faults go first, so that the last upload fails for the missing partition and nothing else.
  settings("");
  ::unlink(r_.path("/dev/mtd2").c_str());
  EXPECT_EQ(upload(image), 702) << "no kernel partition";
}

}  // namespace
