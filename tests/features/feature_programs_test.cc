// The feature services with the simulated router's programs: the speed
// test, the traffic meter daemon, "uptime", kernel modules.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "api/admission.h"
#include "api/vocabulary.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "feature_test_support.h"
#include "parental_control.h"
#include "router_fixture.h"
#include "speed_test.h"
#include "system_info.h"
#include "traffic_meter.h"

namespace {

using feature_test::run;

// Drives the speed test, traffic meter, processor load and filtering handlers inside the test
// process, while the programs they launch are links to one simulator binary in a temporary router
// tree. A test writes /sim/settings to choose how a program behaves, calls the handler, then
// follows the outcome through nvram keys, the event log and the reply value. Launched programs run
// on their own, so a test waits for an event or a key before it reads results. r_ is built before
// the constructor body and destroyed after the destructor body, so the links still exist for the
// final killall.
class FeaturePrograms : public ::testing::Test {
 protected:
  FeaturePrograms() {
    for (const char* p : {"killall", "nslookup", "ookla", "speedtest", "tfmeter", "uptime", "insmod", "rmmod", "cp", "rm"})
      r_.link_program(p, build_dir() + "/sim/simtool");
    r_.write_file("/sim/hosts", "127.0.0.9 speedtest.example\n");
    zeloNvramConfig_set("speedtest_host", "speedtest.example");
    zeloNvramConfig_set("speedtest_config_url", "https://speedtest.example/config");
  }
  // The traffic meter segment is detached as well, so that the next test does not start out
  // attached to this one's figures.
  ~FeaturePrograms() override {
    platform_system("killall ookla tfmeter");
    tm_detachSegment();
  }
  static std::string key(const char* name) { return zeloNvramConfig_get(name); }
  // Waits by the clock (generously, up to 15 s) until done() holds.
  template <class Done>
  static bool eventually(Done done) {
    // The condition is tested before the first sleep, so one that already holds costs no waiting.
    for (int i = 0; i < 300; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static bool wait_key(const char* name, const char* value) {
    return eventually([&] { return key(name) == value; });
  }
  bool wait_event(const std::string& text) {
    return eventually([&] { return r_.events().find(text) != std::string::npos; });
  }
  TempRouter r_;
};

TEST_F(FeaturePrograms, FirstGenerationRunsATestAndReportsIt) {
  r_.write_file("/sim/settings", "speedtest_uplink=1250000\nspeedtest_downlink=12500000\nspeedtest_ping=9.5\n");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), 0);
  EXPECT_EQ(NewErrorCode, 1) << "started";
  EXPECT_EQ(key("speedtest_cancel"), "0");
  ASSERT_TRUE(wait_event("ookla done 1250000 12500000 9.5")) << r_.events();
  // The program's event and the cleared flag are separate signs of the end, so both are awaited
  // before the results are read.
  ASSERT_TRUE(wait_key("speedtest_running", "0"));
  EXPECT_EQ(run(getOOKLASpeedTestResult_ErrorCode).value, "0");
  // A reported rate is the stored one times 8 over a million: 1250000 gives 10.00 and 12500000
  // gives 100.00. The ping comes through unchanged.
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_Uplink).value, "10.00");
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_Downlink).value, "100.00");
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_AveragePing).value, "9.5");
  EXPECT_NE(r_.read_file(kSpeedTestResultLog).find("download 12500000"), std::string::npos);
  std::string ev = r_.events();
  EXPECT_NE(ev.find("daemon /usr/sbin/ookla --configurl=https://speedtest.example/config --tracelevel=1"),
            std::string::npos)
      << ev;
  EXPECT_NE(ev.find("nslookup speedtest.example -> 127.0.0.9"), std::string::npos) << ev;
}

TEST_F(FeaturePrograms, FirstGenerationWhileATestRuns) {
  r_.write_file("/sim/settings", "speedtest_outcome=hang\n");
  ASSERT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), 0);
  ASSERT_TRUE(wait_key("speedtest_running", "1"));
  ASSERT_TRUE(wait_event("ookla"));
  EXPECT_EQ(run(getOOKLASpeedTestResult_ErrorCode).value, "1") << "running";

  // A start during a run answers by what is stored so far: 1 while results are missing, 2 once the
  // uplink, downlink and ping keys are filled.
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), 0);
  EXPECT_EQ(NewErrorCode, 1) << "still running, nothing new started";
  zeloNvramConfig_set("qos_bw_uplink", "1");
  zeloNvramConfig_set("qos_bw_downlink", "2");
  zeloNvramConfig_set("qos_bw_tmp_ping", "3");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), 0);
  EXPECT_EQ(NewErrorCode, 2) << "all results present";
  std::string ev = r_.events();
  // Equal first and last positions mean that the start was logged no more than once.
  EXPECT_EQ(ev.find("daemon /usr/sbin/ookla"), ev.rfind("daemon /usr/sbin/ookla")) << "one start only\n" << ev;

  // The stop answers with a failure code and still takes effect: the running flag falls to 0 and
  // the cancel key rises to 1.
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, false), rc::kActionFailed) << "no Action: stop";
  EXPECT_EQ(NewErrorCode, 2);
  EXPECT_EQ(key("speedtest_running"), "0");
  EXPECT_EQ(key("speedtest_cancel"), "1");
  EXPECT_EQ(key("qos_Uplinkompleteprogress"), "0");
  // The program ends some time after the stop has returned, so the result checks have to wait for
  // it.
  ASSERT_TRUE(wait_event("ended early")) << "the hanging test gave up";
  EXPECT_NE(r_.events().find("speedtest reset https://speedtest.example/config"), std::string::npos);
  EXPECT_EQ(run(getOOKLASpeedTestResult_ErrorCode).value, "0");
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_Downlink).value, "0.00");
  EXPECT_EQ(NewErrorCode, 0);
}

TEST_F(FeaturePrograms, UnreachableServiceStartsNothing) {
  r_.write_file("/sim/settings", "nslookup_reachable=0\n");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), rc::kActionFailed);
  EXPECT_EQ(NewErrorCode, 2);
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart2, false), rc::kActionFailed);
  EXPECT_EQ(ooklaStatus, 2);
  // Without an address for the host no test program is launched. The nslookup events cannot match
  // here, since that name contains "ookup" and not "ookla".
  EXPECT_EQ(r_.events().find("ookla"), std::string::npos);
  EXPECT_EQ(run(getOOKLASpeedTestResult_ErrorCode).value, "2") << "no result log";
}

TEST_F(FeaturePrograms, SecondGenerationKeepsTheLastResults) {
  r_.write_file("/sim/settings", "speedtest_uplink=2500000\nspeedtest_downlink=5000000\n");
  // Values left by an earlier test. The start keeps them as the last results, 125000 * 8 / 1000000
  // = 1.00 and likewise 2.00, before the new run stores its own.
  zeloNvramConfig_set("qos_bw_uplink", "125000");
  zeloNvramConfig_set("qos_bw_downlink", "250000");
  // The flag works the other way round from the first generation: false starts a test here and
  // true stops it.
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart2, false), 0);
  EXPECT_EQ(ooklaStatus, 0);
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_LastUplink).value, "1.00");
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_LastDownlink).value, "2.00");
  ASSERT_TRUE(wait_event("ookla done"));
  ASSERT_TRUE(wait_key("speedtest_running", "0"));
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_Downlink).value, "40.00");
  EXPECT_EQ(run(aQoS_SetOOKLASpeedTestStart_Status).value, "0");

  r_.write_file("/sim/settings", "speedtest_outcome=hang\n");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart2, false), 0);
  ASSERT_TRUE(wait_key("speedtest_running", "1"));
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart2, true), 0) << "Action 1 stops";
  EXPECT_EQ(ooklaStatus, 2);
  EXPECT_EQ(key("speedtest_running"), "0");
  // The stop has cleared the flag, so it is set by hand to look like a running test. A start in
  // that state reports status 1 instead of 0.
  zeloNvramConfig_set("speedtest_running", "1");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart2, false), 0);
  EXPECT_EQ(ooklaStatus, 1) << "a running test is stopped";
}

TEST_F(FeaturePrograms, FailedTestLeavesNoResults) {
  r_.write_file("/sim/settings", "speedtest_outcome=fail\n");
  EXPECT_EQ(sa_speedTestStart(action::SetOOKLASpeedTestStart, true), 0);
  ASSERT_TRUE(wait_event("ookla failed"));
  ASSERT_TRUE(wait_key("speedtest_running", "0"));
  // Code 0 says that the test is over, not that it succeeded; the failure shows in the rate of
  // 0.00.
  EXPECT_EQ(run(getOOKLASpeedTestResult_ErrorCode).value, "0");
  EXPECT_EQ(run(aQoS_GetOOKLASpeedTestResult_Uplink).value, "0.00");
}

TEST_F(FeaturePrograms, TrafficMeterDaemonFillsItsSegment) {
  zeloNvramConfig_set("wan_ifname", "eth0");
  zeloNvramConfig_set("wan_proto", "pppoe");
  // The first figure after the colon is bytes received and the ninth is bytes sent: 1073741824 /
  // 1048576 = 1024 down and 524288 / 1048576 = 0.50 up.
  r_.write_file("/proc/net/dev",
                "Inter-|   Receive                                                |  Transmit\n"
                " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs drop fifo colls "
                "carrier compressed\n"
                "  eth0: 1073741824 10 0 0 0 0 0 0 524288 20 0 0 0 0 0 0\n");
  EXPECT_EQ(run(tmStatistics, "today", "upvol").value, "") << "no meter yet";
  ASSERT_EQ(platform_system("tfmeter run"), 0);
  // There is no wait here, so the figures must be in the segment by the time the start command
  // returns.
  EXPECT_EQ(run(tmStatistics, "today", "upvol").value, "0.50");
  EXPECT_EQ(run(tmStatistics, "today", "dnvol").value, "1024");
  EXPECT_EQ(run(tmStatistics, "month", "dnvol").value, "1024");
  EXPECT_EQ(run(tmStatistics, "yest", "dnvol").value, "0.00");
  EXPECT_EQ(run(tmStatistics, "today", "ctime").value.size(), 5u);
  ASSERT_EQ(platform_system("tfmeter erase"), 0);
  // The erase may take effect after the command returns, hence the polling. Its result is dropped
  // because the next line repeats the check and prints the value on failure.
  eventually([] { return run(tmStatistics, "today", "dnvol").value == "0.00"; });
  EXPECT_EQ(run(tmStatistics, "today", "dnvol").value, "0.00") << "erased";
  EXPECT_EQ(platform_system("killall tfmeter"), 0);
  ASSERT_TRUE(wait_event(" stopped")) << r_.events();
}

TEST_F(FeaturePrograms, ProcessorLoadFromUptime) {
  r_.write_file("/sim/settings", "load_average=0.10 0.25 0.42\n");
  // The third load figure times 100 is the percentage: 0.42 gives 42, and 1.50 below gives 150.
  EXPECT_EQ(run(sa_getCPUUtilization).value, "42");
  r_.write_file("/sim/settings", "load_average=3.00 2.00 1.50\n");
  EXPECT_EQ(run(sa_getCPUUtilization).value, "150");
  // 12.50 loses its leading 1 in the cut and is read as 2.50, hence 250.
  r_.write_file("/sim/settings", "load_average=3.00 2.00 12.50\n");
  EXPECT_EQ(run(sa_getCPUUtilization).value, "250") << "the last five characters only";
}

TEST_F(FeaturePrograms, FilteringLoadsAndUnloadsTheModule) {
  NewEnable = '1';
  run(enableParentalControl);
  EXPECT_EQ(r_.read_file("/sim/modules"), "opendns\n");
  NewEnable = '0';
  run(enableParentalControl);
  EXPECT_EQ(r_.read_file("/sim/modules"), "");
  // Signal 1 is SIGHUP, on which dnsmasq clears its cache, so names resolved before the switch are
  // looked up again.
  EXPECT_NE(r_.events().find("exec killall -1 dnsmasq"), std::string::npos) << r_.events();
}

}  // namespace
