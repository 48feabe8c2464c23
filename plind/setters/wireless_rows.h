/*
 * Builds, at compile time, the table that tells the set engine which function handles a keyword
 * under a given action or service. Plain rows are copied as they stand, while radio and guest
 * keywords are multiplied out over the actions, with the band of each action picking the column of
 * the setter. A compile-time check then rejects two rows with the same keyword, scope and target.
 * The finished array goes into one module together with the completion functions, the actions that
 * take no argument, the band table and a request hook, so nothing here runs before the engine
 * calls through those pointers.
 */
#pragma once
// The set-engine rows of the wireless setters, the wireless-off schedules
// and the guest networks: one setrows::Module for the composition root.
//
// The band tables below are the irregular part: which setter a keyword
// reaches depends on the band of the action (kActionBands), and the guest
// actions have setters of their own. Rows are generated from these tables,
// so a reader checks the tables, not the generated rows.
#include <array>
#include <cstddef>
#include <cstdint>

#include "guest_schedule.h"
#include "guest_wifi.h"
#include "api/set_rows.h"
#include "api/vocabulary.h"
#include "wireless_schedule.h"
#include "wireless_security.h"
#include "wireless_setters.h"

namespace wireless_rows {

using setrows::Scope;
using setrows::Setter;
using setrows::SetterRow;

// A setter that takes its band or key index as first argument, bound to N.
template <int (*F)(int, const char*), int N>
int bound(const char* value) {
  // N is part of the type of the instantiation, so every pair of F and N is a separate plain
  // function that fits the one-argument Setter. bound<sa_setWEPKey, 3> called with a value runs
  // sa_setWEPKey(3, value).
  return F(N, value);
}
// Same binding for setters whose first argument is an OffBand; bound takes an int there, and an
// enumerator such as OffBand::k5G needs a template parameter of its own type.
template <int (*F)(OffBand, const char*), OffBand B>
int bound_off(const char* value) {
  return F(B, value);
}

// The band of an action: 1 the 5 GHz radio, 2 the second 5 GHz radio;
// every other action works on band 0 (Set5G1WLANWEPByKeys included).
inline constexpr setrows::BandRow kActionBands[] = {
    {action::Set5GSSID, 1},
    {action::Set5GChannel, 1},
    {action::Set5GWLANNoSecurity, 1},
    {action::Set5GWLANWEPByKeys, 1},
    {action::Set5GWLANWEPByPassphrase, 1},
    {action::Set5GWLANWPAPSKByPassphrase, 1},
    {action::Set5GEnable, 1},
    {action::Set5GGuestAccessEnabled, 1},
    {action::Set5GGuestAccessEnabled2, 1},
    {action::Set5GGuestAccessNetwork, 1},
    {action::Set5G1SSID, 2},
    {action::Set5G1Channel, 2},
    {action::Set5G1WLANNoSecurity, 2},
    {action::Set5G1WLANWEPByPassphrase, 2},
    {action::Set5G1WLANWPAPSKByPassphrase, 2},
    {action::Set5G1Enable, 2},
    {action::Set5G1GuestAccessEnabled, 2},
    {action::Set5G1GuestAccessEnabled2, 2},
    {action::Set5G1GuestAccessNetwork, 2},
};

// The guest actions; their keywords reach the guest setters.
inline constexpr int kGuestActions[] = {
    action::SetGuestAccessEnabled,    action::SetGuestAccessEnabled2,    action::SetGuestAccessNetwork,
    action::Set5GGuestAccessEnabled,  action::Set5GGuestAccessEnabled2,  action::Set5GGuestAccessNetwork,
    action::Set5G1GuestAccessEnabled, action::Set5G1GuestAccessEnabled2, action::Set5G1GuestAccessNetwork,
};

// A keyword's setter on band 0, 1 and 2.
struct ByBand {
  std::int32_t keyword;
  // Indexed directly by the band number of kActionBands, so the order of the columns is fixed and
  // a band above 2 would read past the end. Where the radios share a setter it is repeated in each
  // column, because build_rows copies the chosen entry without a fallback to another band.
  Setter band[3];
};

// Keywords of the main networks (WLANConfiguration actions that are not
// guest actions).
inline constexpr ByBand kRadioKeywords[] = {
    // keyword                  2.4 GHz                              5 GHz                                  second 5 GHz
    {keyword::NewEnable,        {sa_setWLANEnableOrDisable,          sa_setWLAN5GEnableOrDisable,           sa_setWLAN5GEnableOrDisable}},
    {keyword::NewSSID,          {sa_setWLANSSID,                     bound<sa_set5GWLANSSID, 1>,            bound<sa_set5GWLANSSID, 2>}},
    {keyword::NewWirelessMode,  {sa_setWirelessMode,                 bound<sa_set5GWirelessMode, 1>,        bound<sa_set5GWirelessMode, 2>}},
    {keyword::NewChannel,       {sa_setChannel,                      sa_set5GChannel_5GOnly,                sa_set5GChannel_5GOnly}},
    {keyword::NewWEPLength,     {bound<sa_setWEPLength, 0>,          bound<sa_setWEPLength, 1>,             bound<sa_setWEPLength, 2>}},
    {keyword::NewKey1,          {bound<sa_setWEPKey, 1>,             bound<sa_set5GWEPKey, 1>,              bound<sa_setWEPKey, 1>}},
    {keyword::NewKey2,          {bound<sa_setWEPKey, 2>,             bound<sa_set5GWEPKey, 2>,              bound<sa_setWEPKey, 2>}},
    {keyword::NewKey3,          {bound<sa_setWEPKey, 3>,             bound<sa_set5GWEPKey, 3>,              bound<sa_setWEPKey, 3>}},
    {keyword::NewKey4,          {bound<sa_setWEPKey, 4>,             bound<sa_set5GWEPKey, 4>,              bound<sa_setWEPKey, 4>}},
    {keyword::NewWEPPassphrase, {sa_setWEPPassphrase,                sa_set5GWEPPassphrase,                 sa_setWEPPassphrase}},
    {keyword::NewWPAPassphrase, {sa_setWPAPassphrase,                bound<sa_set5GWPAPassphrase, 1>,       bound<sa_set5GWPAPassphrase, 2>}},
    {keyword::NewWEPAuthType,   {sa_setWEPAuthType,                  sa_set5GWEPAuthType,                   sa_setWEPAuthType}},
    {keyword::NewWPAEncryptionModes, {sa_setWPAEncryptionMode,       bound<sa_set5GWPAEncryptionMode, 1>,   bound<sa_set5GWPAEncryptionMode, 2>}},
};

// Keywords of the guest actions.
inline constexpr ByBand kGuestKeywords[] = {
    {keyword::NewGuestAccessEnabled, {sa_setGuestAccessEnableOrDisable, sa_set5GGUESTACCESSEnableOrDisable, sa_set5GGUESTACCESSEnableOrDisable}},
    {keyword::NewSSID,          {bound<sa_setGuestSSID, 0>,          bound<sa_setGuestSSID, 1>,             bound<sa_setGuestSSID, 2>}},
    {keyword::NewSecurityMode,  {sa_setGuestSecurityMode,            sa_set5GGuestSecurityMode,             sa_set5GGuestSecurityMode}},
    {keyword::NewKey1,          {bound<sa_setGuestWEPKey, 1>,        bound<sa_setGuest5GWEPKey, 1>,         bound<sa_setGuest5G1WEPKey, 1>}},
    {keyword::NewKey2,          {bound<sa_setGuestWEPKey, 2>,        bound<sa_setGuest5GWEPKey, 2>,         bound<sa_setGuest5G1WEPKey, 2>}},
    {keyword::NewKey3,          {bound<sa_setGuestWEPKey, 3>,        bound<sa_setGuest5GWEPKey, 3>,         bound<sa_setGuest5G1WEPKey, 3>}},
    {keyword::NewKey4,          {bound<sa_setGuestWEPKey, 4>,        bound<sa_setGuest5GWEPKey, 4>,         bound<sa_setGuest5G1WEPKey, 4>}},
    {keyword::Schedule,         {bound<sa_setGuestWiFiSche, 0>,      bound<sa_setGuestWiFiSche, 1>,         bound<sa_setGuestWiFiSche, 2>}},
};

using setrows::for_action;
using setrows::for_service;
// A row tied to no particular action or service. The same keyword may also have narrower rows, as
// Schedule does for the guest actions, since the scopes differ.
constexpr SetterRow any(std::int32_t kw, Setter s) { return setrows::for_any_action(kw, s); }
// Takes the action first so that the table reads by action, and swaps the two for for_action,
// which wants the keyword first. Both are integers, so a swapped pair would compile without
// complaint and produce a row for the wrong keyword.
constexpr SetterRow in_action(int a, std::int32_t kw, Setter s) { return for_action(kw, a, s); }

// Keywords with one setter whatever the band.
inline constexpr SetterRow kPlainRows[] = {
    in_action(action::SetWMMEnable, keyword::NewEnable, sa_setWMMEnableOrDisable),
    in_action(action::Set5GWMMEnable, keyword::NewEnable, sa_set5GWMMEnableOrDisable),
    in_action(action::SetTurnWirelessOffBySchedule, keyword::NewEnable, sa_setWlanOffScheduleEnableOrDisable),
    in_action(action::Set5GTurnWirelessOffBySchedule, keyword::NewEnable, sa_set5GWlanOffScheduleEnableOrDisable),
    any(keyword::New5GSSID, sa_setWLANGSSID_5GOnly),
    any(keyword::New5G1SSID, sa_setWLANGSSID_5G1Only),
    any(keyword::NewSSIDBroadcast, sa_setWLANBroadcast),
    any(keyword::New5GSSIDBroadcast, sa_set5GWLANBroadcast),
    any(keyword::NewRegion, sa_setWLANRegion),
    any(keyword::New5GChannel, sa_set5GChannel_5GOnly),
    any(keyword::New5G1Channel, sa_set5GChannel_5GOnly),
    any(keyword::NewWPSEnable, sa_setWPSEnableOrDisable),
    any(keyword::NewSmartConnectEnable, sa_setSmartConnectEnable),
    any(keyword::New2040MHzCoexistence, sa_set2040MHzCoexistence),
    any(keyword::NewCTSRTSThreshold, sa_setCTSRTSThreshold),
    any(keyword::New5GCTSRTSThreshold, sa_set5GCTSRTSThreshold),
    any(keyword::SetPreambleMode, sa_setPreambleMode),
    any(keyword::Set5GPreambleMode, sa_set5GPreambleMode),
    any(keyword::NewTransmitPower, sa_setTransmitPower),
    any(keyword::New5GTransmitPower, sa_set5GTransmitPower),
    any(keyword::NewImplicitBeamforming, sa_setImplicitBeamforming),
    any(keyword::NewMultiUserMIMO, sa_setMultiUserMIMO),
    any(keyword::NewPeriodStartTime, sa_setPeriodStartTime),
    any(keyword::NewPeriodEndTime, sa_setPeriodEndTime),
    any(keyword::NewPeriodWeekDayAll, sa_setPeriodWeekDayAll),
    any(keyword::NewPeriodWeekDaySunday, bound<sa_setPeriodWeekDay, 0>),
    any(keyword::NewPeriodWeekDayMonday, bound<sa_setPeriodWeekDay, 1>),
    any(keyword::NewPeriodWeekDayTuesday, bound<sa_setPeriodWeekDay, 2>),
    any(keyword::NewPeriodWeekDayWednesday, bound<sa_setPeriodWeekDay, 3>),
    any(keyword::NewPeriodWeekDayThursday, bound<sa_setPeriodWeekDay, 4>),
    any(keyword::NewPeriodWeekDayFriday, bound<sa_setPeriodWeekDay, 5>),
    any(keyword::NewPeriodWeekDaySaturday, bound<sa_setPeriodWeekDay, 6>),
    in_action(action::DeleteTurnWirelessOffPeriodByIndex, keyword::NewIndex,
              bound_off<sa_deleteWirelessPeriodByIndex, OffBand::k2G>),
    in_action(action::Delete5GTurnWirelessOffPeriodByIndex, keyword::NewIndex,
              bound_off<sa_deleteWirelessPeriodByIndex, OffBand::k5G>),
    // The access-list actions' Schedule reaches the 2.4 GHz guest schedule.
    any(keyword::Schedule, bound<sa_setGuestWiFiSche, 0>),
};

// Linear search, used only while the rows are built. Set5G1GuestAccessNetwork gives 2;
// SetGuestAccessNetwork is not listed and gives 0.
constexpr int band_of(int action) {
  for (const auto& b : kActionBands)
    if (b.action == action) return b.band;
  // A new 5 GHz guest action that is left out of kActionBands ends up here and silently gets the
  // 2.4 GHz setters.
  return 0;
}

// Separates the two keyword tables: NewSSID and NewKey1 to NewKey4 occur in both, and this test
// keeps a guest action from receiving the main network's row for them.
constexpr bool is_guest_action(int action) {
  for (int a : kGuestActions)
    if (a == action) return true;
  return false;
}

// Number of actions in kActionBands that are not guest actions: 19 entries less 6 guest ones
// leaves 13. The test must stay the same as the one in build_rows, because the array size depends
// on it.
constexpr std::size_t kRadioBandActions = [] {
  std::size_t n = 0;
  for (const auto& b : kActionBands) n += is_guest_action(b.action) ? 0 : 1;
  return n;
}();

// Worked out from the tables: 35 plain rows, 13 radio keywords times 1 + 13 rows, and 8 guest
// keywords times 9 actions, so 35 + 182 + 72 = 289.
inline constexpr std::size_t kRowCount = std::size(kPlainRows) + std::size(kRadioKeywords) * (1 + kRadioBandActions) +
                                         std::size(kGuestKeywords) * std::size(kGuestActions);

// Radio keywords: the WLANConfiguration row serves band 0, one row per 5 GHz
// action serves its band. Guest keywords: one row per guest action.
consteval std::array<SetterRow, kRowCount> build_rows() {
  // The size has to match what the loops write. One row too many is an out-of-range write, which
  // stops the compilation; two or more rows too few leave identical default rows, which
  // rows_unique rejects. A single missing row would pass unnoticed.
  std::array<SetterRow, kRowCount> rows{};
  std::size_t n = 0;
  for (const auto& row : kPlainRows) rows[n++] = row;
  for (const auto& k : kRadioKeywords) {
    rows[n++] = for_service(k.keyword, kServiceWLANConfiguration, k.band[0]);
    // For example NewSSID under Set5G1SSID takes column 2, bound<sa_set5GWLANSSID, 2>. The row is
    // made for every pairing of keyword and action, whether or not that action normally carries
    // the keyword.
    for (const auto& b : kActionBands)
      if (!is_guest_action(b.action)) rows[n++] = in_action(b.action, k.keyword, k.band[b.band]);
  }
  // Guest keywords get no service-wide row, so each guest action needs its own, the three 2.4 GHz
  // actions included; band_of gives those column 0.
  for (const auto& k : kGuestKeywords)
    for (int a : kGuestActions) rows[n++] = in_action(a, k.keyword, k.band[band_of(a)]);
  return rows;
}

inline constexpr auto kSetterRows = build_rows();

// Compares every pair of rows once. The setter is left out of the comparison, so two rows that
// agree on keyword, scope and target are refused even when they name the same function. Rows of
// other modules are not looked at.
consteval bool rows_unique() {
  for (std::size_t i = 0; i < kSetterRows.size(); ++i)
    for (std::size_t j = i + 1; j < kSetterRows.size(); ++j)
      if (kSetterRows[i].keyword == kSetterRows[j].keyword && kSetterRows[i].scope == kSetterRows[j].scope &&
          kSetterRows[i].which == kSetterRows[j].which)
        return false;
  return true;
}
static_assert(rows_unique(), "two wireless rows for one keyword and scope");

// A refused period argument stops the request before its other arguments:
// storing what came before it would keep half a period and answer success.
inline int complete_period_2g(int status) {
  // Statuses 0 and 1 go on to store the period, and its result becomes the answer. A response code
  // such as 702 is above 1 and is returned unchanged, with nothing stored.
  return status > 1 ? status : sa_completeWirelessOffPeriod(OffBand::k2G);
}
// Same rule as complete_period_2g, for the 5 GHz schedule.
inline int complete_period_5g(int status) {
  return status > 1 ? status : sa_completeWirelessOffPeriod(OffBand::k5G);
}
// A row for an action without arguments holds a function without parameters, so the band is fixed
// here.
inline int delete_periods_2g() { return sa_deleteWirelessPeriodAll(OffBand::k2G); }
inline int delete_periods_5g() { return sa_deleteWirelessPeriodAll(OffBand::k5G); }

// sa_setWLANsettings is entered directly, so unlike the period actions it receives refused
// statuses too and has to deal with them itself.
inline constexpr setrows::CompletionRow kCompletions[] = {
    {action::SetTurnWirelessOffPeriod, complete_period_2g},
    {action::Set5GTurnWirelessOffPeriod, complete_period_5g},
    {action::SetAdvancedWirelessSettings, sa_setWLANsettings},
};

inline constexpr setrows::NoArgumentRow kWithoutArguments[] = {
    {action::DeleteTurnWirelessOffPeriodAll, delete_periods_2g},
    {action::Delete5GTurnWirelessOffPeriodAll, delete_periods_5g},
};

// The module passes one function in this slot, so the begin functions of the advanced settings and
// of the period setters are chained here. Another setter group with state per request would add
// its call here.
inline void begin_request() {
  sa_advancedWirelessBeginRequest();
  sa_periodBeginRequest();
}

}  // namespace wireless_rows

// The engine gets the same kActionBands that selected the setters above, so an edit to that table
// changes both together. The second request hook is left empty.
inline constexpr setrows::Module kWirelessSetterModule{
    .setters = wireless_rows::kSetterRows,
    .completions = wireless_rows::kCompletions,
    .without_arguments = wireless_rows::kWithoutArguments,
    .bands = wireless_rows::kActionBands,
    .request = {wireless_rows::begin_request, nullptr},
};
