/*
 * Runs the bandwidth test in outside programs and answers requests about it from configuration
 * keys and two globals. A start request enters at sa_speedTestStart, which picks one of two state
 * machines; each checks for a running test, looks up the service's host, empties the old results
 * and calls speedtest_start. The value handlers then read the keys, converting speeds to Mbit/s.
 * The key "speedtest_running" decides whether a request starts, stops or polls, and
 * "speedtest_cancel" lets the result handler tell a stopped test from one with no result yet.
 */
#include "speed_test.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api/vocabulary.h"
#include "common/nvram.h"
#include "common/platform.h"
#include "common/router_root.h"
#include "common/strutil.h"
#include "frame/log.h"

int NewErrorCode = 0;
int ooklaStatus = 0;

namespace {

constexpr int kTraceLevel = 1;
constexpr std::size_t kUrlSize = 256;
constexpr const char* kSpeedTestPidFile = "/var/run/speedtest.pid";
constexpr const char* kUnreachable = "**********Unreach Speedtest Server **********\n";

bool router_file_exists(const char* router_path) {
  router::Path p(router_path);
  struct stat st {};
  return p.ok() && ::stat(p, &st) == 0;
}

void remove_router_file(const char* router_path) {
  router::Path p(router_path);
  if (p.ok()) ::unlink(p);
}

bool is_running() { return zeloNvramConfig_match("speedtest_running", "1") != 0; }

// An empty value counts as no result; this is why the start functions set result keys to "" before
// a new run.
bool key_filled(const char* key) { return zeloNvramConfig_get(key)[0] != '\0'; }

// "nslookup" of the service's host; a failing lookup means unreachable.
bool service_reachable() {
  char host[kUrlSize];
  zeloNvramConfig_read("speedtest_host", host, sizeof host);
  char nslookup[] = "nslookup";
  char* const argv[] = {nslookup, host, nullptr};
  return _eval(argv, nullptr, 0, nullptr) == 0;
}

// Sets NewErrorCode to 1 while a test is under way and to 2 when it is finished, stopped or can't
// be reached. With flag false a running test is stopped; with flag true the same request works as
// a poll.
int start_first_generation(bool flag) {
  if (!flag && is_running()) {
    speedtest_stop();
    NewErrorCode = 2;
    return rc::kActionFailed;
  }
  if (!service_reachable()) {
    NewErrorCode = 2;
    dbg_print(3, "%s", kUnreachable);
    return rc::kActionFailed;
  }
  // Only a request with flag set gets here while a test runs, since the first check returns
  // otherwise. If the log doesn't exist yet, the code falls through and starts the test again.
  if (is_running() && router_file_exists(kSpeedTestResultLog)) {
    bool finished = key_filled("qos_bw_uplink") && key_filled("qos_bw_downlink") && key_filled("qos_bw_tmp_ping");
    NewErrorCode = finished ? 2 : 1;
    return rc::kSuccess;
  }
  zeloNvramConfig_set("qos_bw_uplink", "");
  zeloNvramConfig_set("qos_bw_downlink", "");
  speedtest_start();
  NewErrorCode = 1;
  return rc::kSuccess;
}

// Stopping is a success here, unlike in the first generation, and comes before the lookup, so it
// works without a reachable service. ooklaStatus becomes 2 for an explicit stop and 1 when a start
// request met a running test.
int start_second_generation(bool flag) {
  if (flag || is_running()) {
    speedtest_stop();
    ooklaStatus = flag ? 2 : 1;
    return rc::kSuccess;
  }
  if (!service_reachable()) {
    ooklaStatus = 2;
    dbg_print(3, "%s", kUnreachable);
    return rc::kActionFailed;
  }
  ooklaStatus = 0;
  // The old pair has to be copied before the keys are emptied below. Both must be filled, so a run
  // that left one empty doesn't replace the last complete pair.
  if (key_filled("qos_bw_uplink") && key_filled("qos_bw_downlink")) {
    char up[64], down[64];
    zeloNvramConfig_read("qos_bw_uplink", up, sizeof up);
    zeloNvramConfig_read("qos_bw_downlink", down, sizeof down);
    zeloNvramConfig_set("last_qos_bw_uplink", up);
    zeloNvramConfig_set("last_qos_bw_downlink", down);
  }
  zeloNvramConfig_set("qos_bw_uplink", "");
  zeloNvramConfig_set("qos_bw_downlink", "");
  zeloNvramConfig_save();
  speedtest_start();
  return rc::kSuccess;
}

// Bytes per second of the key as Mbit/s.
int write_mbits(char* value, const char* key) {
  // A key of "1250000" gives 1250000 / 1000000 * 8 = "10.00"; an empty key gives "0.00", because
  // atof finds no number.
  std::snprintf(value, kValueBufferSize, "%.2f", std::atof(zeloNvramConfig_get(key)) / 1000000 * 8);
  return 0;
}

}  // namespace

// Ends an earlier "ookla" first, so that two measurements don't write the same log. The new one
// runs as a daemon and the caller doesn't wait for its result.
void speedtest_start() {
  platform_system("killall ookla");
  char url[kUrlSize];
  zeloNvramConfig_read("speedtest_config_url", url, sizeof url);
  char program[] = "/usr/sbin/ookla";
  // The prefix "--configurl=" takes 12 characters and the URL at most 255, so with the NUL 268 of
  // the 272 bytes are used.
  char config[sizeof url + 16];
  std::snprintf(config, sizeof config, "--configurl=%s", url);
  char trace[32];
  std::snprintf(trace, sizeof trace, "--tracelevel=%d", kTraceLevel);
  char* const argv[] = {program, config, trace, nullptr};
  char output[64];
  std::snprintf(output, sizeof output, ">%s", kSpeedTestResultLog);
  _eval_daemon(argv, output, 0, nullptr, 1);
  platform_system("killall -SIGALRM speedtest");
  zeloNvramConfig_set("speedtest_cancel", "0");
}

// Marks the test as not running before the process is killed, then removes its files and temporary
// results. The final keys "qos_bw_uplink" and "qos_bw_downlink" stay as they are.
void speedtest_stop() {
  zeloNvramConfig_set("speedtest_running", "0");
  remove_router_file(kSpeedTestPidFile);
  platform_system("killall -9 speedtest");
  remove_router_file(kSpeedTestResultLog);
  for (const char* key : {"qos_bw_tmp_downlink", "qos_bw_tmp_ping", "qos_bw_tmp_uplink"}) zeloNvramConfig_set(key, "");
  zeloNvramConfig_set("qos_Uplinkompleteprogress", "0");
  zeloNvramConfig_set("qos_DownlinkCompleteprogress", "0");
  char url[kUrlSize];
  zeloNvramConfig_read("speedtest_config_url", url, sizeof url);
  char program[] = "/usr/sbin/speedtest";
  char trace[16];
  std::snprintf(trace, sizeof trace, "%d", kTraceLevel);
  char* const argv[] = {program, url, trace, nullptr};
  _eval(argv, nullptr, 0, nullptr);
  // With this key at "1" the result handler answers 0 although the log has just been removed;
  // speedtest_start sets it back to "0".
  zeloNvramConfig_set("speedtest_cancel", "1");
}

int sa_speedTestStart(int action, bool flag) {
  if (action == action::SetOOKLASpeedTestStart2) return start_second_generation(flag);
  return start_first_generation(flag);
}

void sa_speedTestClearError() { NewErrorCode = 0; }

int aQoS_GetOOKLASpeedTestResult_Uplink(int, HandlerArgs&, char* value) {
  return write_mbits(value, "qos_bw_tmp_uplink");
}

int aQoS_GetOOKLASpeedTestResult_Downlink(int, HandlerArgs&, char* value) {
  return write_mbits(value, "qos_bw_tmp_downlink");
}

int aQoS_GetOOKLASpeedTestResult_LastUplink(int, HandlerArgs&, char* value) {
  return write_mbits(value, "last_qos_bw_uplink");
}

int aQoS_GetOOKLASpeedTestResult_LastDownlink(int, HandlerArgs&, char* value) {
  return write_mbits(value, "last_qos_bw_downlink");
}

int aQoS_GetOOKLASpeedTestResult_AveragePing(int, HandlerArgs&, char* value) {
  copy_text(value, kValueBufferSize, zeloNvramConfig_get("qos_bw_tmp_ping"));
  return 0;
}

int aQoS_SetOOKLASpeedTestStart_ErrorCode(int, HandlerArgs&, char* value) {
  std::snprintf(value, kValueBufferSize, "%d", NewErrorCode);
  return 0;
}

int aQoS_SetOOKLASpeedTestStart_Status(int, HandlerArgs&, char* value) {
  std::snprintf(value, kValueBufferSize, "%d", ooklaStatus);
  return 0;
}

// Reading the result also changes state: once no test is running, NewErrorCode goes back to 0, so
// a later read of it no longer shows the last start's outcome.
int getOOKLASpeedTestResult_ErrorCode(int, HandlerArgs&, char* value) {
  int status = 0;
  if (is_running()) {
    dbg_print(3, "speedtest is running\n");
    status = 1;
  } else {
    status = zeloNvramConfig_match("speedtest_cancel", "1") || router_file_exists(kSpeedTestResultLog) ? 0 : 2;
    NewErrorCode = 0;
  }
  dbg_print(3, "%s(%d), status = %d\n", "getOOKLASpeedTestResult_ErrorCode", __LINE__, status);
  std::snprintf(value, kValueBufferSize, "%d", status);
  return 0;
}
