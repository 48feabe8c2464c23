// Every template keyword of the feature services reaches its handler
// through the assembled registry (the order itself is checked where the
// registry is assembled).
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>

#include "api/handler_registry.h"
#include "features/parental_control.h"
#include "features/speed_test.h"
#include "features/system_info.h"
#include "features/traffic_meter.h"

namespace {

// Looks up the keywords of four handler tables in the assembled registry and checks that each
// lookup ends at the row's own handler.
constexpr std::array<std::span<const ValueHandlerRow>, 4> kFeatureModules{
    kParentalControlValueHandlers, kTrafficMeterValueHandlers, kSpeedTestValueHandlers, kSystemInfoValueHandlers};

TEST(FeatureRows, EveryKeywordReachesItsHandler) {
  for (auto rows : kFeatureModules) {
    for (const auto& row : rows) {
      std::string keyword(row.keyword);
      const HandlerEntry* entry = sa_findHandler((keyword + "();").c_str());
      ASSERT_NE(entry, nullptr) << keyword;
      // A keyword that begins with another one can be caught by the shorter entry, so the matched
      // keyword is compared before the handler.
      EXPECT_EQ(entry->keyword, keyword) << "a shorter keyword took the tag";
      EXPECT_EQ(entry->handler, row.handler) << keyword;
    }
  }
  const HandlerEntry* xml = sa_findHandler("getSupportFeatureListXML();");
  ASSERT_NE(xml, nullptr);
  EXPECT_STREQ(xml->keyword, "getSupportFeatureListXML") << "not the plain feature list";
  // Arguments between the brackets must not disturb the match on the name.
  const HandlerEntry* stats = sa_findHandler("tmStatistics(week,avgupvol);");
  ASSERT_NE(stats, nullptr);
  EXPECT_STREQ(stats->keyword, "tmStatistics");
}

}  // namespace
