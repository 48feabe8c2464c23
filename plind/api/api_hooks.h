#pragma once
// Work of other modules that the management API core calls: the set engine,
// its post-reply step and the speed test. plind's main installs whatever
// exists; a missing set engine makes every change answer 501, a missing
// post-reply step does nothing.

struct ApiHooks {
  // Applies one SET action from cmd_data: 0 or 1 on success (the reply's
  // code), or a response code of 2 or more.
  int (*need_signal_httpd)(int service, int action) = nullptr;
  // Runs after a reply whose result was 0 or 1 has been sent; may close the
  // client socket before a reboot.
  void (*post_reply_actions)(int client_sock) = nullptr;
  // WAN type detection of SetSetupPilotDetection: a connection-type number.
  int (*detect_wan_type)() = nullptr;
  // Open-security settings after SetWLANNoSecurity and its 5 GHz forms.
  void (*apply_open_security)(int action) = nullptr;
  // Speed-test start of SetOOKLASpeedTestStart and ...Start2; flag is true
  // when argument extraction returned non-zero. 0, or a response code.
  int (*speedtest_start)(int action, bool flag) = nullptr;
  // The "Action" argument clears the speed test's error value.
  void (*speedtest_clear_error)() = nullptr;
};

void sa_setApiHooks(const ApiHooks& hooks);
const ApiHooks& sa_apiHooks();
