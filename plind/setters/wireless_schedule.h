#pragma once
// Weekly wireless-off periods of the 2.4 GHz ("2G") and 5 GHz ("5G")
// radios, and the switches that enable them.
//
// Each band has a table of 21 periods {start, end, weekday mask} kept in
// memory and stored in "wifi_2g_onoff_sche" / "wifi_5g_onoff_sche" as
// "start,end,mask,#" records in table order; a period whose mask is 0 is
// free and ends the list. Times are half-hour indexes (0 "00:00" to 47
// "23:30"); mask bits Sunday 1 to Saturday 64. While "sche_tmp_set" is "1"
// the tables in memory are the working copy and are not reloaded.
//
// A period action stashes its start and end (kept for later requests that
// omit them) and its weekdays (this request only); the completion adds the
// period once. Setters answer 0, or 402 for a refused value (702 for a
// switch).

enum class OffBand { k2G = 0, k5G = 1 };

int sa_setWlanOffScheduleEnableOrDisable(const char* value);
int sa_set5GWlanOffScheduleEnableOrDisable(const char* value);

int sa_setPeriodStartTime(const char* value);
int sa_setPeriodEndTime(const char* value);
int sa_setPeriodWeekDayAll(const char* value);
// day: 0 Sunday to 6 Saturday.
int sa_setPeriodWeekDay(int day, const char* value);
// Starts a request: no weekday chosen yet.
void sa_periodBeginRequest();

// Reloads both tables from the store unless "sche_tmp_set" is "1".
void loadWirelessOffPeriods();
// The period completion: a period already in the table answers 0 and is not
// stored again; an end before the start gives 402; a full table drops the
// period and answers 0.
int sa_completeWirelessOffPeriod(OffBand band);
// Adds the pending period and stores the table.
int sa_setWiFiSche(OffBand band);
// Index 0 to 20; the periods after it move up. Anything else gives 402.
int sa_deleteWirelessPeriodByIndex(OffBand band, const char* value);
// Empties the band's table and its stored key.
int sa_deleteWirelessPeriodAll(OffBand band);

// The band's table as loaded or changed last (for tests and readers).
struct OffPeriod {
  int start;
  int end;
  int weekdays;
};
inline constexpr int kOffPeriodCount = 21;
const OffPeriod* sa_wirelessOffPeriods(OffBand band);
