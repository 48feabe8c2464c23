// An update server that hangs or cuts the firmware image: the update gives
// up with 501 and the flash keeps what it held. Nothing half-downloaded is
// ever written.
#include <gtest/gtest.h>

#include <string>

#include "firmware_entry.h"
#include "fw_check.h"
#include "fw_flash.h"
#include "fw_router.h"
#include "fw_state.h"
#include "own_transfers.h"
#include "response.h"
#include "tcp_client.h"

namespace {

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
    ASSERT_EQ(run(apNewVersion), "1.0.3.80") << how;
    f.server().misbehave("/zk480/main/ZK480-V1.0.3.80.chk", how);
    long start = now_ms();
    EXPECT_EQ(sa_updateNewFirmware("1"), 501) << how;
    EXPECT_LT(now_ms() - start, 120000) << how << ": the download gives up";
    EXPECT_FALSE(fw_downloadedImageReady()) << how;
    EXPECT_TRUE(f.erased("/dev/mtd2")) << how << ": kernel partition untouched";
    EXPECT_TRUE(f.erased("/dev/mtd3")) << how << ": rootfs partition untouched";
    EXPECT_EQ(f.router().events().find("call mtd_"), std::string::npos) << how;
    transfer_forget_all();
  }
}

}  // namespace
