#pragma once
// Setters of the Internet (WAN) connection, remote management and the blank
// state. Each takes one argument value (never empty, at most 71 bytes) and
// returns the set engine's status: 0, 1, or a response code.

// LAN DHCP server hands out the router itself as DNS, WAN DNS from the ISP.
void resetLanDnsRelay();

int sa_setWANConnectionType(const char* value);
int sa_setISPLoginname(const char* value);
int sa_setISPPassword(const char* value);
int sa_setISP2Loginname(const char* value);
int sa_setISP2Password(const char* value);
int sa_setIdleTime(const char* value);
int sa_setWANConnectionMode(const char* value);
int sa_setWANConnectionID(const char* value);
int sa_setPPTPUserIP(const char* value);
int sa_setPPTPServiceIP(const char* value);
int sa_setBpaAuthServer(const char* value);
int sa_setNATEnable(const char* value);
int sa_setWANAddressingType(const char* value);
int sa_setWANExternalIPAddress(const char* value);
int sa_setWANSubnetMask(const char* value);
int sa_setWANDefaultGateway(const char* value);
int sa_setWANPrimaryDNS(const char* value);
int sa_setWANSecondaryDNS(const char* value);
int sa_setWANMACAddress(const char* value);
int sa_setWANMACAddressOverride(const char* value);
int sa_setWANMaxMTUSize(const char* value);
int sa_setWANRelease(const char* value);
int sa_setWANRenew(const char* value);
int sa_setRemoteManagementEnableOrDisable(const char* value);
int sa_setRemoteManagementPort(const char* value);
int sa_setBlankStateEnableOrDisable(const char* value);

// WAN-type detection of SetSetupPilotDetection: 0 (no link, or still
// running), 1 static, 2 DHCP, 3 PPPoE, 4 PPTP, 5 BigPond.
int sa_detectWanType();
