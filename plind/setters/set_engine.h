#pragma once
// The set-command engine: applies the arguments of one changing action by
// walking the rows of the installed setter modules, closes configuration
// sessions and runs the work deferred until after the reply. It knows no
// feature: the composition root (plind/wiring) installs the modules.
#include <cstdint>
#include <span>

#include "api/engine_state.h"
#include "api/set_rows.h"
#include "api/vocabulary.h"

// ConfigurationStarted: the session id (its first 32 bytes) is kept and
// stored in "upnp_sa_uuid".
int sa_setDeviceSessionID(const char* value);
// ConfigurationFinished: hands waiting web-server arguments over, or
// closes the session (sa_setDeviceReboot).
int sa_configRouter(const char* value);

// The engine's own rows: the configuration session's id and its closing.
inline constexpr setrows::SetterRow kSessionSetters[] = {
    setrows::for_any_action(keyword::NewSessionID, sa_setDeviceSessionID),
    setrows::for_any_action(keyword::NewStatus, sa_configRouter),
};
inline constexpr setrows::Module kSessionSetterModule{kSessionSetters};

// The modules whose rows the engine walks, in this order, and their setter
// rows ordered by keyword (setrows::by_keyword of the same modules). The
// composition root installs plind's tables at start-up; until then no
// argument has a setter.
void sa_installSetModules(std::span<const setrows::Module> modules,
                          std::span<const setrows::SetterRow> setters_by_keyword);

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

// Radio an action works on (the modules' band rows): 0 the 2.4 GHz radio,
// 1 the 5 GHz radio, 2 the second 5 GHz radio.
int actionBand(int actionId);

// WPS switched off on every radio: it can't be used with shared-key WEP.
void wps_mode_disable();
