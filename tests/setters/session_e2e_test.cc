// A whole configuration session against the real plind over TCP.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "app_session.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

// Drives a running plind through a login, a configuration session with PPPoE and MTU changes, and
// the session's end, then checks what was committed and in which order the router acted. Settings
// are sent between ConfigurationStarted and ConfigurationFinished, and the restart must wait for
// the latter. Since the final steps run after the last reply, the test polls the event log before
// it judges their order.
TEST(ConfigurationSession, PppoeLoginAndMtuCommittedThenRestarted) {
  TempRouter r;
  r.link_program("echo", "/bin/echo");
  prepare_app_router(r, {"arp", "killall", "tfmeter", "zelo_service", "restart_all_processes", "route", "rm"},
                     "wan_link=1\ntime_scale=1000\n", {{"upnp_turn_on", "1"}});

  AppSession plind(r);
  std::string login = plind.call("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>Adm1nPass</Password>");
  ASSERT_EQ(response_code(login), "000") << login;
  EXPECT_EQ(response_code(plind.call("DeviceConfig", "ConfigurationStarted", "<NewSessionID>58DEE6006A88A967E89A</NewSessionID>")), "000");
  std::string set_type = plind.call("WANIPConnection", "SetConnectionType",
                                    "<NewConnectionType>PPPoE</NewConnectionType>"
                                    "<NewISPLoginname>user@isp</NewISPLoginname>"
                                    "<NewISPPassword>Pppoe&amp;Secret9</NewISPPassword>");
  EXPECT_EQ(response_code(set_type), "000") << set_type;
  EXPECT_NE(set_type.find("<NewConnectionType>PPPoE</NewConnectionType>"), std::string::npos) << set_type;
  EXPECT_EQ(response_code(plind.call("WANIPConnection", "SetMaxMTUSize", "<NewMaxMTUSize>1400</NewMaxMTUSize>")), "000");
  std::string events_before_finish = r.events();
  EXPECT_EQ(events_before_finish.find("restart_all_processes"), std::string::npos) << "waits for the session's end";
  std::string finished = plind.call("DeviceConfig", "ConfigurationFinished", "<NewStatus>ChangesApplied</NewStatus>");
  EXPECT_EQ(response_code(finished), "000") << finished;

  // The committed configuration area holds the new settings.
  std::string committed = r.read_file("/dev/mtdblock1");
  // Each entry is matched together with its closing NUL, so wan_mtu=1400 would not match a longer
  // value such as 14000. The password was sent with &amp; and must be stored with a plain
  // ampersand.
  for (const char* entry : {"wan_proto=pppoe", "pppoe_username=user@isp", "pppoe_passwd=Pppoe&Secret9",
                            "wan_mtu=1400", "pppoe_mtu=1400", "http_timeout=5", "run_wiz=0"})
    EXPECT_NE(committed.find(std::string(entry) + '\0'), std::string::npos) << entry;

  // The last step runs after the reply has gone out.
  std::string ev = r.events();
  // Waits for the last expected event, for 15 seconds at most; a timeout then shows up as a
  // missing step below.
  for (long end = now_ms() + 15000; now_ms() < end && ev.find("call gwApi_blankstate_set") == std::string::npos;
       usleep(10000))
    ev = r.events();
  std::size_t at = 0;
  for (const char* step : {"exec tfmeter erase", "call setNewProtoMTU 0 pppoe", "nvram commit",
                           "system restart_all_processes", "nvram commit", "call gwApi_blankstate_set 0"}) {
    std::size_t found = ev.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << ev;
    // Searching on from the previous match enforces the order and makes the second "nvram commit"
    // a separate, later event than the first.
    at = found + 1;
  }
  // Searching for "Secret9" without the ampersand finds the password in both its escaped and its
  // plain form.
  for (const std::string& text : {ev, plind.output()}) {
    EXPECT_EQ(text.find("Secret9"), std::string::npos) << "the ISP password is never logged";
    EXPECT_EQ(text.find("Adm1nPass"), std::string::npos);
  }
  // Shows that setter logging was really captured, so the missing passwords above are not due to
  // empty output.
  EXPECT_NE(plind.output().find("sa_setWANConnectionType(): inStr = PPPoE"), std::string::npos);
}

}  // namespace
