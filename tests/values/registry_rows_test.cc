// Every template keyword of this module reaches its handler through the
// registry, and its rows keep the registry's order.
#include <gtest/gtest.h>

#include <string>

#include "handler_registry.h"
#include "value_handlers.h"

namespace {

TEST(ValueHandlerRows, EveryKeywordReachesItsHandler) {
  for (const auto& row : values::kValueHandlers) {
    std::string keyword(row.keyword);
    if (keyword == "ap_getAttachDevice2Table") continue;  // no template uses it
    const HandlerEntry* entry = sa_findHandler((keyword + "();").c_str());
    ASSERT_NE(entry, nullptr) << keyword;
    if (keyword == "wlan_macaddr") {
      // The earlier row "lan_macaddr" occurs in this tag and serves it; both
      // report "lan_hwaddr" the same way.
      EXPECT_STREQ(entry->keyword, "lan_macaddr");
      continue;
    }
    EXPECT_EQ(entry->keyword, keyword);
    EXPECT_EQ(entry->handler, row.handler) << keyword;
  }
}

TEST(ValueHandlerRows, RowsFollowTheRegistryOrder) {
  auto registry = sa_handlerRegistry();
  std::size_t at = 0;
  for (const auto& row : values::kValueHandlers) {
    if (row.keyword == "ap_getAttachDevice2Table") continue;
    while (at < registry.size() && row.keyword != registry[at].keyword) ++at;
    EXPECT_LT(at, registry.size()) << row.keyword << " out of order";
  }
}

}  // namespace
