#pragma once
// The set-command engine: applies the arguments of one changing action,
// closes configuration sessions and runs the work deferred until after the
// reply.
#include <cstdint>

// Applies the action's arguments in cmd_data. 0 or 1 on success (the reply's
// response code), or a response code of 2 or more; earlier arguments stay
// applied when a later one is refused.
int needSignalHttpd(int serviceIndex, int actionId);

// ConfigurationFinished: "RebootRequired" asks for a reboot after the
// reply, "ChangesApplied" commits the store and runs the pending restarts.
// 0, or 702 for any other status.
int sa_setDeviceReboot(const char* statusText);

// After a reply of 0 or 1: access control, radios, reboot.
void sa_postReplyActions(int clientSocket);

// Radio an action works on: 0 the 2.4 GHz radio, 1 the 5 GHz radio, 2 the
// second 5 GHz radio.
int actionBand(int actionId);

// Action id whose arguments wait in http_cmd_data for the web server.
extern int httpsetfunIndex;
// The web server's hand-off of the waiting arguments (installed with that
// module); without it ConfigurationFinished can't hand them over (501).
extern int (*sa_httpHandOff)(int actionId);
