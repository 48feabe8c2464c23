// The guest networks' timed-on schedule.
#include <gtest/gtest.h>

#include "guest_schedule.h"
#include "setters_test_support.h"

namespace {

using namespace setters_test;

// Checks that a guest network's time limit, given in seconds from now, is stored as an absolute
// end time, switches the network on or off and signals the scheduler. The clock is fixed at
// 1700000000, so sums are exact: 3600 gives 1700003600.
class GuestSchedule : public SetterRouter {
 protected:
  GuestSchedule() { router_.write_file("/sim/settings", "clock=1700000000\n"); }
};

TEST_F(GuestSchedule, KeepsTheGuestNetworkOnFromNowAndTellsTheScheduler) {
  struct Case {
    int band;
    const char* end_key;
    const char* user_key;
    const char* onoff_key;
  };
  const Case cases[] = {{0, "wifi_2g_guest_onoff_sche", "wifi_2g_guest_user_set_sche", "wla_onoff_2"},
                        {1, "wifi_5g_guest_onoff_sche", "wifi_5g_guest_user_set_sche", "wlg_onoff_2"},
                        {2, "wifi_5g_2_guest_onoff_sche", "wifi_5g_2_guest_user_set_sche", "wlh_onoff_2"}};
  for (const auto& c : cases) {
    EXPECT_EQ(sa_setGuestWiFiSche(c.band, "3600"), 0);
    EXPECT_EQ(get(c.end_key), "1700003600") << c.band;
    EXPECT_EQ(get(c.user_key), "3600");
    EXPECT_EQ(get(c.onoff_key), "Enable");
    // Zero ends the period at the current second and switches the network off.
    EXPECT_EQ(sa_setGuestWiFiSche(c.band, "0"), 0);
    EXPECT_EQ(get(c.end_key), "1700000000");
    EXPECT_EQ(get(c.user_key), "0");
    EXPECT_EQ(get(c.onoff_key), "Disable");
  }
  EXPECT_EQ(get("wlg_onoff_2"), "Disable") << "the second radio keeps its own switch";
  std::string ev = events();
  std::size_t runs = 0;
  for (std::size_t at = ev.find("killall -SIGUSR1 scheact"); at != std::string::npos;
       at = ev.find("killall -SIGUSR1 scheact", at + 1))
    ++runs;
  // Three bands with two calls each; switching off signals too.
  EXPECT_EQ(runs, 6u) << ev;
}

TEST_F(GuestSchedule, RefusesWhatIsNotASecondCount) {
  zeloNvramConfig_set("wla_onoff_2", "Enable");
  // Signs, units, blanks and empty text are refused, and so is a count whose end time passes 32
  // bits.
  for (const char* bad : {"-1", "1h", " 60", "", "4294967295", "99999999999"}) {
    EXPECT_EQ(sa_setGuestWiFiSche(0, bad), 702) << bad;
  }
  EXPECT_EQ(get("wla_onoff_2"), "Enable");
  EXPECT_EQ(get("wifi_2g_guest_onoff_sche"), "");
  // 1700000000 + 2594967295 = 4294967295, the largest unsigned 32-bit value.
  EXPECT_EQ(sa_setGuestWiFiSche(0, "2594967295"), 0) << "the last second that fits";
  EXPECT_EQ(get("wifi_2g_guest_onoff_sche"), "4294967295");
}

}  // namespace
