#pragma once
// Setters of the LAN, its DHCP server and the time zone. Same contract as
// the WAN setters: one value in, the engine's status out.
#include "api/set_rows.h"
#include "api/vocabulary.h"

int sa_setConfigLANIP(const char* value);
int sa_setConfigLANSubnet(const char* value);
int sa_setConfigDHCPEnabled(const char* value);
int sa_setConfigStartIP(const char* value);
int sa_setConfigEndIP(const char* value);
int sa_setTimeZone(const char* value);
int sa_setDaylightSaving(const char* value);
// An index outside the table is refused with 702 and changes nothing.
int sa_setTimeZoneByIndex(const char* value);

namespace lan_time_rows {
using setrows::for_any_action;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewLANSubnet, sa_setConfigLANSubnet),
    for_any_action(keyword::NewLANIP, sa_setConfigLANIP),
    for_any_action(keyword::NewDHCPEnabled, sa_setConfigDHCPEnabled),
    for_any_action(keyword::NewStartIP, sa_setConfigStartIP),
    for_any_action(keyword::NewEndIP, sa_setConfigEndIP),
    for_any_action(keyword::NewTimeZone, sa_setTimeZone),
    for_any_action(keyword::NewDaylightSaving, sa_setDaylightSaving),
    for_any_action(keyword::NewIndexValue, sa_setTimeZoneByIndex),
};
}  // namespace lan_time_rows

inline constexpr setrows::Module kLanTimeSetterModule{lan_time_rows::kSetters};
