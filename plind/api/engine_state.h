#pragma once
// State of configuration sessions and the set engine's deferred work. It is
// shared by the API core, the setters and the firmware module, and owned
// here: nothing else defines it, and a test resets it by assigning these
// variables their starting values.
//
// Who writes and who reads:
// - sa_configSessionId: written by the ConfigurationStarted setter (the
//   session id argument, cut to 32 bytes); read and cleared by the reply
//   composer, which holds later changes to that session.
// - rebootRequiredByClient: raised by ConfigurationFinished
//   ("RebootRequired") and by the reply composer; the post-reply step
//   reboots the router and lowers it.
// - applyFlags: raised by setters and the factory reset; carried out and
//   lowered by ConfigurationFinished ("ChangesApplied") or right after the
//   reply.
// - httpApiPending, httpsetfunIndex, sa_httpHandOff: arguments of the
//   web-server family wait in http_cmd_data for ConfigurationFinished,
//   which hands them over through sa_httpHandOff.
// - staticWanRequested: raised by the WAN addressing-type setter for the
//   rest of one request.
// - check_duration_time: written by the reply composer from
//   CheckDurationSecond; read by the firmware check.
#include <cstddef>

struct ApplyFlags {
  int wirelessChanged = 0;         // a wireless key changed
  int wirelessApplied = 0;         // radios to reconfigure after the reply
  int restartAllPending = 0;       // "restart_all_processes" at ChangesApplied
  int wanRestartPending = 0;       // traffic meter changed: WAN restart
  int remoteMgmtChanged = 0;       // remote-management listen port
  int adminPasswordChanged = 0;    // web server to be told
  int accessControlChanged = 0;    // access-control module to reload
  int factoryResetPending = 0;     // reboot after the reply
};
extern ApplyFlags applyFlags;

inline constexpr std::size_t kConfigSessionIdSize = 100;
// Identifier named by ConfigurationStarted; cleared after ConfigurationFinished.
extern char sa_configSessionId[kConfigSessionIdSize];
// Reboot once the reply has been sent.
extern int rebootRequiredByClient;

// Arguments of the web-server family wait in http_cmd_data.
extern int httpApiPending;
// Action id whose arguments wait in http_cmd_data for the web server.
extern int httpsetfunIndex;
// The web server's hand-off of the waiting arguments (installed with that
// module); without it ConfigurationFinished can't hand them over (501).
extern int (*sa_httpHandOff)(int actionId);

// NewAddressingType asked for a static WAN address in this call.
extern int staticWanRequested;

// Polling budget in seconds of CheckAppNewFirmware (its CheckDurationSecond).
extern int check_duration_time;
