// Every template keyword of the feature services reaches its handler
// through the registry, in the registry's order.
#include <gtest/gtest.h>

#include <string>

#include "feature_handlers.h"
#include "handler_registry.h"

namespace {

TEST(FeatureRows, EveryKeywordReachesItsHandler) {
  for (const auto& row : features::kValueHandlers) {
    std::string keyword(row.keyword);
    const HandlerEntry* entry = sa_findHandler((keyword + "();").c_str());
    ASSERT_NE(entry, nullptr) << keyword;
    EXPECT_EQ(entry->keyword, keyword) << "a shorter keyword took the tag";
    EXPECT_EQ(entry->handler, row.handler) << keyword;
  }
  const HandlerEntry* xml = sa_findHandler("getSupportFeatureListXML();");
  ASSERT_NE(xml, nullptr);
  EXPECT_STREQ(xml->keyword, "getSupportFeatureListXML") << "not the plain feature list";
  const HandlerEntry* stats = sa_findHandler("tmStatistics(week,avgupvol);");
  ASSERT_NE(stats, nullptr);
  EXPECT_STREQ(stats->keyword, "tmStatistics");
}

TEST(FeatureRows, RowsFollowTheRegistryOrder) {
  auto registry = sa_handlerRegistry();
  std::size_t at = 0;
  for (const auto& row : features::kValueHandlers) {
    while (at < registry.size() && row.keyword != registry[at].keyword) ++at;
    EXPECT_LT(at, registry.size()) << row.keyword << " out of order";
  }
}

}  // namespace
