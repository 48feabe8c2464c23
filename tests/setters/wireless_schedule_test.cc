// Weekly wireless-off periods and their switches, through the engine.
#include <gtest/gtest.h>

#include <string>

#include "setters_test_support.h"
#include "vocabulary.h"
#include "wireless_schedule.h"

namespace {

using namespace setters_test;
constexpr int kWlan = kServiceWLANConfiguration;

// Fixture for the off periods. Requests go through the engine, which keeps a working table per
// band and writes it to NVRAM as records "start,end,weekdays,#". Times are half-hour indexes, so
// 08:00 is 16 and 23:30 is 47. Weekdays are a bit mask from Sunday = 1 to Saturday = 64.
class OffPeriods : public SetterRouter {
 protected:
  OffPeriods() {
    // With "0" the engine loads the stored list before it changes it, which lets tests seed NVRAM
    // directly; "1" makes it go on with the table in memory.
    zeloNvramConfig_set("sche_tmp_set", "0");
    // Earlier tests of the process may have left a period pending.
    sa_deleteWirelessPeriodAll(OffBand::k2G);
    sa_deleteWirelessPeriodAll(OffBand::k5G);
  }
  // Puts the times first and the weekdays after them in one request, and returns the engine's
  // result code.
  int add(int action, const char* start, const char* end, Args days) {
    Args args = {{"NewPeriodStartTime", start}, {"NewPeriodEndTime", end}};
    args.insert(args.end(), days.begin(), days.end());
    return apply(kWlan, action, args);
  }
};

TEST_F(OffPeriods, WorkdaysAreStoredAsIndexesAndMask) {
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "08:00", "17:00",
                {{"NewPeriodWeekDayMonday", "1"}, {"NewPeriodWeekDayTuesday", "1"}, {"NewPeriodWeekDayWednesday", "1"},
                 {"NewPeriodWeekDayThursday", "1"}, {"NewPeriodWeekDayFriday", "1"}, {"NewPeriodWeekDaySunday", "0"}}),
            0);
  // 08:00 is 8 * 2 = 16 and 17:00 is 34; Monday to Friday is 2 + 4 + 8 + 16 + 32 = 62, and the
  // Sunday sent as "0" adds nothing.
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "16,34,62,#");
  EXPECT_EQ(add(action::Set5GTurnWirelessOffPeriod, "00:00", "23:30", {{"NewPeriodWeekDayAll", "1"}}), 0);
  // All seven days give 127, and 23:30, the last half hour of the day, is 47.
  EXPECT_EQ(get("wifi_5g_onoff_sche"), "0,47,127,#");
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "16,34,62,#");
}

TEST_F(OffPeriods, RefusedValuesStoreNoHalfPeriod) {
  struct Case {
    const char* start;
    const char* end;
    const char* friday;
  };
  // One wrong part per row: no leading zero, a time off the half hour, an hour past 23, and a
  // weekday that is not a number. In the last row the times and Monday are valid, so a setter that
  // stored as it went would leave a record behind.
  const Case cases[] = {{"8:00", "09:00", "1"}, {"08:15", "09:00", "1"}, {"08:00", "24:00", "1"}, {"08:00", "09:00", "x"}};
  for (const auto& c : cases) {
    EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, c.start, c.end, {{"NewPeriodWeekDayMonday", "1"}, {"NewPeriodWeekDayFriday", c.friday}}),
              402)
        << c.start << " " << c.end << " " << c.friday;
  }
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "");
  // Called directly, the single setters refuse on their own too: a switch takes 0 or 1, a time
  // must be on the half hour.
  EXPECT_EQ(sa_setPeriodWeekDayAll("2"), 402);
  EXPECT_EQ(sa_setPeriodEndTime("23:45"), 402);
}

TEST_F(OffPeriods, EndBeforeStartIsRefused) {
  // 22:00 is 44 and 06:00 is 12. A period across midnight therefore cannot be one record.
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "22:00", "06:00", {{"NewPeriodWeekDayAll", "1"}}), 402);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "");
}

TEST_F(OffPeriods, TheSamePeriodTwiceIsStoredOnce) {
  // The repeat is answered with success, not as an error.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "01:00", "05:30", {{"NewPeriodWeekDaySaturday", "1"}}), 0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "2,11,64,#");
}

TEST_F(OffPeriods, WeekdaysBelongToOneRequestTimesAreKept) {
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "02:00", "03:00", {{"NewPeriodWeekDayTuesday", "1"}}), 0);
  // This request has no times, so 4 and 6 from the one before are used again. Had the weekdays
  // been kept as well, the mask would be 2 + 4 = 6 instead of 2.
  EXPECT_EQ(apply(kWlan, action::SetTurnWirelessOffPeriod, {{"NewPeriodWeekDayMonday", "1"}}), 0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "4,6,4,#4,6,2,#") << "Monday only, with the earlier times";
}

TEST_F(OffPeriods, ARecordInsideAnotherIsStillStored) {
  zeloNvramConfig_set("wifi_2g_onoff_sche", "16,34,62,#");
  // 03:00 gives 6, so the new record's text is the tail of the stored one. A duplicate check by
  // plain text search would drop it; records have to be compared whole.
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "03:00", "17:00", {{"NewPeriodWeekDayMonday", "1"},
                                                                     {"NewPeriodWeekDayTuesday", "1"},
                                                                     {"NewPeriodWeekDayWednesday", "1"},
                                                                     {"NewPeriodWeekDayThursday", "1"},
                                                                     {"NewPeriodWeekDayFriday", "1"}}),
            0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "16,34,62,#6,34,62,#") << "\"6,34,62,#\" is part of the first text";
}

TEST_F(OffPeriods, DeleteByIndex) {
  zeloNvramConfig_set("wifi_5g_onoff_sche", "0,2,1,#4,6,2,#8,10,4,#");
  // Indexes count from 0, and the records behind the deleted one move up.
  EXPECT_EQ(apply(kWlan, action::Delete5GTurnWirelessOffPeriodByIndex, {{"NewIndex", "0"}}), 0);
  EXPECT_EQ(get("wifi_5g_onoff_sche"), "4,6,2,#8,10,4,#");
  const OffPeriod* t = sa_wirelessOffPeriods(OffBand::k5G);
  EXPECT_EQ(t[0].start, 4);
  // A weekday mask of 0 marks an unused slot; the third one became free when the others moved up.
  EXPECT_EQ(t[2].weekdays, 0);
  for (const char* bad : {"-1", "21", "x"})
    EXPECT_EQ(apply(kWlan, action::Delete5GTurnWirelessOffPeriodByIndex, {{"NewIndex", bad}}), 402) << bad;
  // 20 is the highest index accepted. It points past the two stored records, which is no error and
  // removes nothing.
  EXPECT_EQ(apply(kWlan, action::Delete5GTurnWirelessOffPeriodByIndex, {{"NewIndex", "20"}}), 0);
  EXPECT_EQ(apply(kWlan, action::DeleteTurnWirelessOffPeriodByIndex, {{"NewIndex", "1"}}), 0);
  EXPECT_EQ(get("wifi_5g_onoff_sche"), "4,6,2,#8,10,4,#") << "the 2.4 GHz action leaves the 5 GHz list";
}

TEST_F(OffPeriods, DeleteAllEmptiesTheBand) {
  zeloNvramConfig_set("wifi_2g_onoff_sche", "0,2,1,#");
  zeloNvramConfig_set("wifi_5g_onoff_sche", "4,6,2,#");
  // Deleting must also set this back to "0", or the next request would not load the stored list.
  zeloNvramConfig_set("sche_tmp_set", "1");
  EXPECT_EQ(apply(kWlan, action::DeleteTurnWirelessOffPeriodAll, {}), 0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "");
  EXPECT_EQ(get("sche_tmp_set"), "0");
  EXPECT_EQ(get("wifi_5g_onoff_sche"), "4,6,2,#");
  EXPECT_EQ(apply(kWlan, action::Delete5GTurnWirelessOffPeriodAll, {}), 0);
  EXPECT_EQ(get("wifi_5g_onoff_sche"), "");
}

TEST_F(OffPeriods, WorkingCopyIsNotReloaded) {
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "01:00", "02:00", {{"NewPeriodWeekDaySunday", "1"}}), 0);
  zeloNvramConfig_set("sche_tmp_set", "1");
  // Emptied behind the engine's back: if it loaded the list again, the first period would be
  // missing from the result.
  zeloNvramConfig_set("wifi_2g_onoff_sche", "");
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "03:00", "04:00", {{"NewPeriodWeekDaySunday", "1"}}), 0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), "2,4,1,#6,8,1,#");
}

TEST_F(OffPeriods, AFullTableDropsTheNewPeriod) {
  std::string full;
  // Fills each slot with a different Sunday record. The period added next has mask 127, so it
  // cannot pass for a duplicate and really meets a full table.
  for (int i = 0; i < kOffPeriodCount; ++i) full += std::to_string(i) + "," + std::to_string(i + 1) + ",1,#";
  zeloNvramConfig_set("wifi_2g_onoff_sche", full.c_str());
  // The client gets 0 although nothing is stored.
  EXPECT_EQ(add(action::SetTurnWirelessOffPeriod, "23:00", "23:30", {{"NewPeriodWeekDayAll", "1"}}), 0);
  EXPECT_EQ(get("wifi_2g_onoff_sche"), full);
}

TEST_F(OffPeriods, ScheduleSwitches) {
  zeloNvramConfig_set("wla_onoff", "Enable");
  EXPECT_EQ(apply(kWlan, action::SetTurnWirelessOffBySchedule, {{"NewEnable", "0"}}), 0);
  EXPECT_EQ(get("wla_onoff"), "Disable");
  EXPECT_EQ(applyFlags.wirelessChanged, 1);
  EXPECT_EQ(apply(kWlan, action::Set5GTurnWirelessOffBySchedule, {{"NewEnable", "1"}}), 0);
  EXPECT_EQ(get("wlg_onoff"), "Enable");
  // The switches refuse with 702, where the period arguments answer 402.
  EXPECT_EQ(apply(kWlan, action::Set5GTurnWirelessOffBySchedule, {{"NewEnable", "2"}}), 702);
  EXPECT_EQ(get("wla_wlanstate"), "") << "not the radio switch";
}

}  // namespace
