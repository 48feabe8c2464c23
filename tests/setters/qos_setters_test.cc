// QoS switches, the uplink bandwidth and the QoS-rule arguments that wait
// for the web server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qos_setters.h"
#include "setters_test_support.h"
#include "vocabulary.h"

namespace {

using namespace setters_test;

// Calls the QoS setters directly and checks their return codes, the configuration keys they write
// and the entries they rewrite in http_cmd_data, the web server's copy of the arguments. That
// table and the count of rule arguments are shared by the setters and outlive a request, so the
// constructor clears both before a test body runs. The rule tests first fill the table through
// web_server_copy, then call a setter and read the entry back. Setters for a rule's arguments run
// before the matching qos_setters::complete function, which decides on the whole rule.
class QoSSetters : public SetterRouter {
 protected:
  QoSSetters() {
    std::memset(http_cmd_data, 0, sizeof http_cmd_data);
    qos_setters::begin_request();
  }
  // The web server's copy as the engine makes it for a QoS-rule action.
  static void web_server_copy(std::initializer_list<std::pair<std::int32_t, const char*>> entries) {
    // Entries go in from slot 0 and the rest of the table is left as it was, so a shorter copy
    // keeps the tail of a longer one. There is no bounds check; the list must fit the table.
    int i = 0;
    for (auto [kw, v] : entries) {
      http_cmd_data[i].index = kw;
      std::snprintf(http_cmd_data[i].data, sizeof http_cmd_data[i].data, "%s", v);
      ++i;
    }
  }
  static std::string web_server_value(std::int32_t kw) {
    // The first slot with the keyword wins, so a stale duplicate further down does not show.
    for (const auto& e : http_cmd_data)
      if (e.index == kw) return e.data;
    return "(none)";
  }
};

TEST_F(QoSSetters, UplinkOfTenMegabits) {
  EXPECT_EQ(sa_setQoSUplinkBandwidth("10"), 1);
  EXPECT_EQ(get("qos_bw_uplink"), "10000000");
  const char* minimums[4] = {"1000000", "1500000", "3000000", "4500000"};
  // The four minimums are 10, 15, 30 and 45 percent of the uplink and add up to all of it, while
  // each maximum is the full uplink. For 0.5 megabits the first minimum is 10 percent of 500000,
  // which is 50000.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(get(("qos_bw_max_" + std::to_string(i)).c_str()), "10000000") << i;
    EXPECT_EQ(get(("qos_bw_min_" + std::to_string(i)).c_str()), minimums[i]) << i;
  }
  EXPECT_EQ(sa_setQoSUplinkBandwidth("0.5"), 1);
  EXPECT_EQ(get("qos_bw_uplink"), "500000");
  EXPECT_EQ(get("qos_bw_min_0"), "50000");
}

TEST_F(QoSSetters, UplinkThatIsNoBandwidthIsRefused) {
  ASSERT_EQ(sa_setQoSUplinkBandwidth("20"), 1);
  // "nan" and "inf" are words that C's floating-point parsing accepts, so a check for leftover
  // text alone would let them through. "5000" is a proper number but too large.
  for (const char* v : {"fast", "-5", "5000", "nan", "inf"}) EXPECT_EQ(sa_setQoSUplinkBandwidth(v), 402) << v;
  EXPECT_EQ(get("qos_bw_uplink"), "20000000") << "unchanged";
}

TEST_F(QoSSetters, Switches) {
  struct Case {
    int (*setter)(const char*);
    const char* key;
    const char* before;
    const char* value;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {sa_setQoSEnableStatus, "qos_bw_enable", "0", "1", 1, "1"},
      {sa_setQoSEnableStatus, "qos_bw_enable", "1", "1", 0, "1"},
      {sa_setQoSEnableStatus, "qos_bw_enable", "1", "on", 402, "1"},
      {sa_setQoSBandwidthControlOption, "qos_bw_set_sel", "2", "UplinkBandwidth", 1, "1"},
      {sa_setQoSBandwidthControlOption, "qos_bw_set_sel", "1", "AutoBandwidth", 1, "2"},
      {sa_setQoSBandwidthControlOption, "qos_bw_set_sel", "2", "AutoBandwidth", 0, "2"},
      {sa_setQoSBandwidthControlOption, "qos_bw_set_sel", "2", "autobandwidth", 402, "2"},
      {sa_setQoSEnable, "qos_enable", "0", "1", 0, "1"},  // the old value equals qos_bw_enable's
      {sa_setQoSEnable, "qos_enable", "1", "2", 402, "1"},
  };
  for (const auto& c : cases) {
    // Goes before the row's own key: sa_setQoSEnable's result depends on qos_bw_enable, and in
    // rows where that is the key under test the second write must win.
    zeloNvramConfig_set("qos_bw_enable", "0");
    zeloNvramConfig_set(c.key, c.before);
    EXPECT_EQ(c.setter(c.value), c.result) << c.key << " " << c.value;
    EXPECT_EQ(get(c.key), c.after) << c.key << " " << c.value;
  }
  zeloNvramConfig_set("qos_bw_enable", "0");
  zeloNvramConfig_set("qos_enable", "1");
  EXPECT_EQ(sa_setQoSEnable("0"), 1) << "the old value differs from qos_bw_enable's";
}

TEST_F(QoSSetters, PriorityAndProtocolWordsReachTheWebServerAsCodes) {
  struct Case {
    const char* word;
    const char* code;
  };
  for (auto [word, code] : {Case{"Highest", "3"}, Case{"High", "2"}, Case{"Normal", "1"}, Case{"Low", "0"},
                            Case{"highest", "0"}}) {
    // The name sits beside the priority to show that only the entry with the matching keyword is
    // rewritten. A word that is not matched exactly, such as "highest", becomes code 0, the same
    // as "Low".
    web_server_copy({{keyword::NewQoSName, "game"}, {keyword::NewPriority, word}});
    EXPECT_EQ(sa_setQoSPriority(word), 0);
    EXPECT_EQ(web_server_value(keyword::NewPriority), code) << word;
    EXPECT_EQ(web_server_value(keyword::NewQoSName), "game");
  }
  for (auto [word, code] : {Case{"TCP/UDP", "0"}, Case{"TCP", "1"}, Case{"UDP", "2"}, Case{"ICMP", "0"}}) {
    web_server_copy({{keyword::NewConnectionType, word}});
    EXPECT_EQ(sa_setQoSConnectionType(word), 1);
    EXPECT_EQ(web_server_value(keyword::NewConnectionType), code) << word;
  }
  EXPECT_EQ(httpApiPending, 1);
}

TEST_F(QoSSetters, MacBecomesSixByteEntriesAfterTheArguments) {
  web_server_copy({{keyword::NewQoSName, "tv"},
                   {keyword::NewPriority, "3"},
                   {keyword::NewMACAddress, "00:11:22:33:44:55"},
                   {keyword::NewDeviceName, "tv"}});
  EXPECT_EQ(sa_setQoSMACAddress("00:11:22:33:44:55"), 1);
  const std::int32_t mac_keywords[6] = {keyword::NewMac1, keyword::NewMac2, keyword::NewMac3,
                                        keyword::NewMac4, keyword::NewMac5, keyword::NewMac6};
  const char* bytes[6] = {"00", "11", "22", "33", "44", "55"};
  // The four arguments occupy slots 0 to 3, so the bytes land in slots 4 to 9 and slot 10 must
  // still be free.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(http_cmd_data[4 + i].index, mac_keywords[i]) << i;
    EXPECT_STREQ(http_cmd_data[4 + i].data, bytes[i]) << i;
  }
  EXPECT_EQ(http_cmd_data[10].index, 0);

  web_server_copy({{keyword::NewMACAddress, "a0b1c2d3e4f5"}});
  // Slots 1 to 9 still hold the first half's entries; without clearing them the new bytes would
  // not start at slot 1.
  std::memset(http_cmd_data + 1, 0, sizeof http_cmd_data - sizeof http_cmd_data[0]);
  EXPECT_EQ(sa_setQoSMACAddress("a0b1c2d3e4f5"), 1);
  EXPECT_STREQ(http_cmd_data[1].data, "A0") << "upper-case digits";
  EXPECT_STREQ(http_cmd_data[6].data, "F5");
}

TEST_F(QoSSetters, MacWithoutRoomOrOfWrongLengthGives10002) {
  // Every slot is taken first, so that slot 15 is the only free one.
  for (auto& e : http_cmd_data) e.index = keyword::NewQoSName;
  http_cmd_data[15].index = 0;  // five entries after it: not enough
  EXPECT_EQ(sa_setQoSMACAddress("00:11:22:33:44:55"), 10002);
  EXPECT_EQ(http_cmd_data[15].index, 0) << "nothing written";
  // With the whole table free again, 10002 can only come from the address having five bytes
  // instead of six.
  std::memset(http_cmd_data, 0, sizeof http_cmd_data);
  EXPECT_EQ(sa_setQoSMACAddress("00:11:22:33:44"), 10002);
  EXPECT_EQ(http_cmd_data[0].index, 0);
}

TEST_F(QoSSetters, RuleActionsNeedAllTheirArguments) {
  sa_setQoSName("a");
  sa_setQoSPriority("High");
  sa_setQoSConnectionType("TCP");
  sa_setQoSStartingPort("1");
  EXPECT_EQ(qos_setters::complete_add_rule(1), 402) << "four of five";
  EXPECT_EQ(httpApiPending, 0) << "a refused rule does not reach the web server";
  sa_setQoSEndingPort("2");
  EXPECT_EQ(qos_setters::complete_add_rule(1), 1);
  EXPECT_EQ(httpApiPending, 1);
  // An error status from an earlier argument is handed through unchanged and takes back the
  // pending web server call, even though all five arguments are present.
  EXPECT_EQ(qos_setters::complete_add_rule(10002), 10002);
  EXPECT_EQ(httpApiPending, 0);
  EXPECT_EQ(qos_setters::complete_add_rule_by_mac(0), 402);
  // Starts the count again from 0, so arguments of one request cannot complete a rule in the next.
  qos_setters::begin_request();
  EXPECT_EQ(sa_qosItemCount(), 0);
  EXPECT_EQ(qos_setters::complete_add_rule_by_port(0), 402) << "its arguments are never permitted";
}

}  // namespace
