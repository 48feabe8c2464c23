#pragma once
// Deferred work of the set engine: raised by setters, carried out when the
// client closes its configuration session or right after the reply.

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

// The reboot asked for by the client is the reply composer's
// rebootRequiredByClient.

// Arguments of the web-server family wait in http_cmd_data.
extern int httpApiPending;
// NewAddressingType asked for a static WAN address in this call.
extern int staticWanRequested;
