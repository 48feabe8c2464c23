/*
 * Turns the text values of schedule requests into half-hour periods, keeps them in one table per
 * band and writes each table to NVRAM as text. A request first clears the pending weekdays, the
 * time and weekday setters then fill in the pending period, and the completion reloads the tables,
 * looks for a duplicate and puts the period in the first free slot. Deleting closes the gap it
 * makes, because searching and storing both stop at the first free slot. The pending period and
 * the tables are global and shared by these calls.
 */
#include "wireless_schedule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "common/strutil.h"
#include "api/vocabulary.h"
#include "wireless_keys.h"

using namespace wireless;

namespace {

constexpr int kTimeIndexes = 48;
constexpr int kAllDays = 127;
// "%d,%d,%d,#" of the largest period, with room to spare.
constexpr std::size_t kRecordSize = 24;
constexpr std::size_t kStoredSize = kOffPeriodCount * kRecordSize;

struct BandKeys {
  const char* name;  // "2G" / "5G" in the log
  const char* stored;
  const char* onoff;
};
// Indexed by the numeric value of OffBand, so the 2.4 GHz row has to stay first.
constexpr BandKeys kBandKeys[] = {{"2G", "wifi_2g_onoff_sche", "wla_onoff"}, {"5G", "wifi_5g_onoff_sche", "wlg_onoff"}};

OffPeriod g_tables[2][kOffPeriodCount];
// The period being added: start and end survive between requests, the
// weekdays belong to one request.
int g_pending_start = 0;
int g_pending_end = 0;
int g_pending_weekdays = 0;

OffPeriod* table(OffBand band) { return g_tables[static_cast<int>(band)]; }
const BandKeys& keys(OffBand band) { return kBandKeys[static_cast<int>(band)]; }
// A zero mask marks a free slot, so filling a slot with zeros frees it.
bool is_free(const OffPeriod& p) { return p.weekdays == 0; }
bool same(const OffPeriod& a, const OffPeriod& b) {
  return a.start == b.start && a.end == b.end && a.weekdays == b.weekdays;
}

// "HH:MM" on the half hour to its index, -1 for anything else.
int time_index(const char* text) {
  // Formats every index and compares the whole text: "07:30" gives 15 (15 / 2 = 7, 15 % 2 * 30 =
  // 30), while "7:30", "07:15" and "24:00" match nothing.
  for (int i = 0; i < kTimeIndexes; ++i) {
    char t[6];
    std::snprintf(t, sizeof t, "%02d:%02d", i / 2, i % 2 * 30);
    if (std::strcmp(text, t) == 0) return i;
  }
  return -1;
}

int set_time(const char* log_name, const char* value, int* slot) {
  dbg_print(3, "%s\n", log_name);
  int index = time_index(value);
  // The slot keeps its earlier time when the text is refused.
  if (index < 0) return rc::kUnknownArgument;
  *slot = index;
  return rc::kSuccess;
}

// Only sets bits: Monday (2) and Wednesday (8) switched on give 10, and a day switched off after
// "all" leaves 127 as it is. Clearing is left to sa_periodBeginRequest.
int add_weekdays(const char* log_name, const char* value, int bits) {
  dbg_print(3, "%s\n", log_name);
  bool on = false;
  if (!parse_switch(value, &on)) return rc::kUnknownArgument;
  if (on) g_pending_weekdays |= bits;
  return rc::kSuccess;
}

void load_band(OffBand band) {
  OffPeriod* t = table(band);
  // Cleared first, so that slots past the last stored record are free instead of keeping old
  // periods.
  std::memset(t, 0, sizeof(OffPeriod) * kOffPeriodCount);
  TokenRow records[kOffPeriodCount];
  int n = getTokens(zeloNvramConfig_get(keys(band).stored), "#", records, kOffPeriodCount);
  for (int i = 0; i < n; ++i) {
    if (records[i][0] == '\0') continue;  // after the last "#"
    // Zeroed so that a field missing from the record reads as empty text, which atoi turns into 0.
    TokenRow fields[3] = {};
    getTokens(records[i], ",", fields, 3);
    dbg_print(3, "%s: %s || %s || %s\n", keys(band).name, fields[0], fields[1], fields[2]);
    // "16,44,62,#" becomes 08:00 to 22:00 from Monday to Friday (2 + 4 + 8 + 16 + 32 = 62).
    t[i] = {std::atoi(fields[0]), std::atoi(fields[1]), std::atoi(fields[2])};
  }
}

// Writes the records up to the first free period, each record once.
void store_band(OffBand band) {
  const OffPeriod* t = table(band);
  char text[kStoredSize] = "";
  std::size_t used = 0;
  for (int i = 0; i < kOffPeriodCount && !is_free(t[i]); ++i) {
    bool earlier = false;
    // A repeated period is left out of the text only; its slot in memory stays.
    for (int j = 0; j < i && !earlier; ++j) earlier = same(t[j], t[i]);
    if (earlier) continue;
    int n = std::snprintf(text + used, sizeof text - used, "%d,%d,%d,#", t[i].start, t[i].end, t[i].weekdays);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text - used) break;
    used += static_cast<std::size_t>(n);
  }
  set(keys(band).stored, text);
}

bool already_listed(OffBand band, const OffPeriod& period) {
  const OffPeriod* t = table(band);
  for (int i = 0; i < kOffPeriodCount; ++i) {
    dbg_print(3, "i: %d, schedule->block_weekdays: %d, schedule->start_time: %d, schedule->end_time: %d\n", i,
              t[i].weekdays, t[i].start, t[i].end);
    if (same(t[i], period)) return true;
    if (is_free(t[i])) break;
  }
  return false;
}

// Index 0 to 20 in decimal digits; -1 for anything else.
int period_index(const char* value) {
  // Two digits at most keep atoi far from overflow. "07" gives 7; "21" passes here and is refused
  // by the range test below.
  if (value[0] == '\0' || std::strspn(value, "0123456789") != std::strlen(value) || std::strlen(value) > 2) return -1;
  int i = std::atoi(value);
  return i < kOffPeriodCount ? i : -1;
}

int set_off_switch(const char* log_name, const char* key, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", log_name, value);
  bool changed = false;
  int r = apply_switch({key, "Enable", "Disable"}, value, &changed);
  // Raised only if apply_switch reports a change; its status is passed on either way.
  if (changed) raise_changed();
  return r;
}

constexpr const char* kWeekDayLogNames[] = {"sa_setPeriodWeekDaySunday",   "sa_setPeriodWeekDayMonday",
                                            "sa_setPeriodWeekDayTuesday",  "sa_setPeriodWeekDayWednesday",
                                            "sa_setPeriodWeekDayThursday", "sa_setPeriodWeekDayFriday",
                                            "sa_setPeriodWeekDaySaturday"};

}  // namespace

int sa_setWlanOffScheduleEnableOrDisable(const char* value) {
  return set_off_switch("sa_setWlanOffScheduleEnableOrDisable", "wla_onoff", value);
}
int sa_set5GWlanOffScheduleEnableOrDisable(const char* value) {
  return set_off_switch("sa_set5GWlanOffScheduleEnableOrDisable", "wlg_onoff", value);
}

int sa_setPeriodStartTime(const char* value) { return set_time("sa_setPeriodStartTime", value, &g_pending_start); }
int sa_setPeriodEndTime(const char* value) { return set_time("sa_setPeriodEndTime", value, &g_pending_end); }
int sa_setPeriodWeekDayAll(const char* value) { return add_weekdays("sa_setPeriodWeekDayAll", value, kAllDays); }
int sa_setPeriodWeekDay(int day, const char* value) {
  // Guards both the shift and the index into the name table below.
  if (day < 0 || day > 6) return rc::kUnknownArgument;
  return add_weekdays(kWeekDayLogNames[day], value, 1 << day);
}
void sa_periodBeginRequest() { g_pending_weekdays = 0; }

void loadWirelessOffPeriods() {
  if (is("sche_tmp_set", "1")) return;
  load_band(OffBand::k2G);
  load_band(OffBand::k5G);
}

// Loads before it searches, so the duplicate test sees the stored periods unless a working copy is
// in use. A duplicate is answered before the end is compared with the start.
int sa_completeWirelessOffPeriod(OffBand band) {
  loadWirelessOffPeriods();
  if (already_listed(band, {g_pending_start, g_pending_end, g_pending_weekdays})) return rc::kSuccess;
  return sa_setWiFiSche(band);
}

// Works on the table as it stands in memory, without a reload or a duplicate test;
// sa_completeWirelessOffPeriod does both before it calls this.
int sa_setWiFiSche(OffBand band) {
  dbg_print(3, "%s\n", "sa_setWiFiSche");
  // A period cannot run past midnight: 22:00 to 06:00 is 44 to 12 and is refused. An end equal to
  // the start is accepted.
  if (g_pending_end < g_pending_start) return rc::kUnknownArgument;
  OffPeriod* t = table(band);
  for (int i = 0; i < kOffPeriodCount; ++i) {
    if (!is_free(t[i])) continue;
    t[i] = {g_pending_start, g_pending_end, g_pending_weekdays};
    break;
  }
  store_band(band);
  return rc::kSuccess;
}

int sa_deleteWirelessPeriodByIndex(OffBand band, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_deleteWirelessPeriodByIndex", value);
  loadWirelessOffPeriods();
  int i = period_index(value);
  dbg_print(3, "Delete %s sche: %d\n", keys(band).name, i);
  if (i < 0) return rc::kUnknownArgument;
  OffPeriod* t = table(band);
  // Moves the 20 - i later slots up by one: index 3 moves 17 of them, index 20 none.
  std::memmove(&t[i], &t[i + 1], sizeof(OffPeriod) * static_cast<std::size_t>(kOffPeriodCount - 1 - i));
  // The move leaves the old period in the last slot, which has to be freed.
  t[kOffPeriodCount - 1] = {};
  store_band(band);
  return rc::kSuccess;
}

int sa_deleteWirelessPeriodAll(OffBand band) {
  dbg_print(3, "%s()\n", band == OffBand::k2G ? "sa_deleteTurnWirelessOffPeriodAll" : "sa_delete5GTurnWirelessOffPeriodAll");
  // With "sche_tmp_set" back at "0" below, the next load reads the stored keys again.
  std::memset(table(band), 0, sizeof(OffPeriod) * kOffPeriodCount);
  set("sche_tmp_set", "0");
  set(keys(band).stored, "");
  return rc::kSuccess;
}

// Points into the static table of kOffPeriodCount slots, so a later load, add or delete changes
// what the caller sees.
const OffPeriod* sa_wirelessOffPeriods(OffBand band) { return table(band); }
