// User options: the analytics keys and the analytics agent of the sim.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "device_setters.h"
#include "platform.h"
#include "setters_test_support.h"

namespace {

using namespace setters_test;

// Links the simulated programs into the router, so that the setter can really start or signal the
// analytics agent.
class UserOptions : public SetterRouter {
 protected:
  UserOptions() {
    link_sim_programs();
    router_.link_program("aws_json", build_dir() + "/sim/simtool");
  }
};

// Each digit stands for one key, in the order given below. Only a key at 0 changes: option "1"
// makes it 1 and option "0" makes it 2, so "010" with "1" gives "111", while "111" with "0" stays.
// The unknown option "7" changes none of the three, yet it returns 0 and the two RA_ keys checked
// below are still written.
TEST_F(UserOptions, KeysFollowTheChoiceWhileOff) {
  struct Case {
    const char* before;  // router_TC_enable, auto_update_enable, RA_enable
    const char* option;
    const char* after;
  };
  const Case cases[] = {{"000", "1", "111"}, {"000", "0", "222"}, {"111", "0", "111"}, {"010", "1", "111"},
                        {"100", "7", "100"}};
  for (const auto& c : cases) {
    const char* keys[3] = {"router_TC_enable", "auto_update_enable", "RA_enable"};
    for (int i = 0; i < 3; ++i) zeloNvramConfig_set(keys[i], std::string(1, c.before[i]).c_str());
    router_.write_file("/tmp/aws_json_dir/alive", "");  // the agent runs: it is only told
    EXPECT_EQ(sa_setUserOptions(c.option), 0);
    std::string after = get(keys[0]) + get(keys[1]) + get(keys[2]);
    EXPECT_EQ(after, c.after) << c.before << " " << c.option;
    EXPECT_EQ(get("RA_installByGuiApp"), "APP");
    EXPECT_EQ(get("RA_useroption_report"), "0");
  }
  EXPECT_NE(events().find("system killall -SIGUSR1 aws_json"), std::string::npos) << events();
}

TEST_F(UserOptions, StartTheAnalyticsAgent) {
  EXPECT_EQ(sa_setUserOptions("1"), 0);
  std::string ev;
  // The agent starts in the background, so its event is polled for up to about 10 seconds (500
  // times 20 ms).
  for (int i = 0; i < 500 && ev.find("aws_json started") == std::string::npos; ++i, usleep(20000)) ev = events();
  EXPECT_NE(ev.find("system cd /tmp/media/nand/router-analytics/; export PATH=.:$PATH; ./aws_json"),
            std::string::npos) << ev;
  EXPECT_NE(ev.find("aws_json started"), std::string::npos) << ev;
  EXPECT_TRUE(std::filesystem::exists(router_.path("/tmp/aws_json_dir")));
  // Stops the agent, which would otherwise outlive the test.
  platform_system("killall aws_json");
}

// With this board setting the user's "1" is accepted but RA_enable goes from 0 to 2, the value
// that option "0" gives elsewhere. The report key stays unset and no event names the agent, so it
// was neither started nor signalled.
TEST_F(UserOptions, RegionBuildKeepsAnalyticsOff) {
  router_.write_file("/sim/settings", "china_specific=1\n");
  zeloNvramConfig_set("RA_enable", "0");
  EXPECT_EQ(sa_setUserOptions("1"), 0);
  EXPECT_EQ(get("RA_enable"), "2");
  EXPECT_EQ(get("RA_useroption_report"), "");
  EXPECT_EQ(events().find("aws_json"), std::string::npos);
}

}  // namespace
