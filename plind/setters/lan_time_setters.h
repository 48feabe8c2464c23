#pragma once
// Setters of the LAN, its DHCP server and the time zone. Same contract as
// the WAN setters: one value in, the engine's status out.

int sa_setConfigLANIP(const char* value);
int sa_setConfigLANSubnet(const char* value);
int sa_setConfigDHCPEnabled(const char* value);
int sa_setConfigStartIP(const char* value);
int sa_setConfigEndIP(const char* value);
int sa_setTimeZone(const char* value);
int sa_setDaylightSaving(const char* value);
// An index outside the table is refused with 702 and changes nothing.
int sa_setTimeZoneByIndex(const char* value);
