#include "guest_schedule.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/clock.h"
#include "frame/log.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "api/vocabulary.h"
#include "stored_number.h"

namespace {

struct GuestScheduleKeys {
  const char* end_time;  // seconds since the epoch when the guest network goes off
  const char* user_set;  // the duration the client asked for
  const char* onoff;
};

// By band; the second 5 GHz radio keeps its own switch here, unlike its
// other guest settings.
constexpr GuestScheduleKeys kGuestScheduleKeys[] = {
    {"wifi_2g_guest_onoff_sche", "wifi_2g_guest_user_set_sche", "wla_onoff_2"},
    {"wifi_5g_guest_onoff_sche", "wifi_5g_guest_user_set_sche", "wlg_onoff_2"},
    {"wifi_5g_2_guest_onoff_sche", "wifi_5g_2_guest_user_set_sche", "wlh_onoff_2"},
};

// The scheduler reads the stored end time as a 32-bit unsigned number.
constexpr std::uint64_t kStoredTimeMax = 0xFFFFFFFFu;

bool parse_seconds(const char* text, std::uint64_t* seconds) {
  std::size_t digits = std::strspn(text, "0123456789");
  if (digits == 0 || text[digits] != '\0' || digits > 10) return false;
  std::uint64_t v = 0;
  for (const char* p = text; *p; ++p) v = v * 10 + static_cast<std::uint64_t>(*p - '0');
  *seconds = v;
  return true;
}

}  // namespace

int sa_setGuestWiFiSche(int band, const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setGuestWiFiSche", value);
  if (band < 0 || band > 2) band = 0;
  std::uint64_t seconds = 0;
  if (!parse_seconds(value, &seconds)) return rc::kInvalidValue;
  std::time_t now_signed = router_time();
  std::uint64_t now = now_signed > 0 ? static_cast<std::uint64_t>(now_signed) : 0;
  if (seconds > kStoredTimeMax || now + seconds > kStoredTimeMax) return rc::kInvalidValue;
  const GuestScheduleKeys& keys = kGuestScheduleKeys[band];
  // Both fit kStoredTimeMax, checked above.
  store_number(keys.end_time, static_cast<long long>(now + seconds));
  store_number(keys.user_set, static_cast<long long>(seconds));
  zeloNvramConfig_set(keys.onoff, seconds != 0 ? "Enable" : "Disable");
  platform_system("killall -SIGUSR1 scheact");
  return rc::kSuccess;
}
