#pragma once
// Setters of the Internet (WAN) connection, remote management and the blank
// state. Each takes one argument value (never empty, at most 71 bytes) and
// returns the set engine's status: 0, 1, or a response code.
#include "api/set_rows.h"
#include "api/vocabulary.h"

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

// Completion of every action: a static WAN address asked for in this
// request is forgotten.
int sa_forgetStaticWanRequest(int status);

namespace wan_rows {
using setrows::for_any_action;
using setrows::for_service;
inline constexpr setrows::SetterRow kSetters[] = {
    for_any_action(keyword::NewConnectionType, sa_setWANConnectionType),
    for_any_action(keyword::NewISPLoginname, sa_setISPLoginname),
    for_any_action(keyword::NewISPPassword, sa_setISPPassword),
    for_any_action(keyword::Newidletimer, sa_setIdleTime),
    for_any_action(keyword::NewPPTPMyIP, sa_setPPTPUserIP),
    for_any_action(keyword::NewPPTPServerIP, sa_setPPTPServiceIP),
    for_any_action(keyword::NewBigpondAuthServer, sa_setBpaAuthServer),
    for_any_action(keyword::NewAddressingType, sa_setWANAddressingType),
    for_any_action(keyword::NewExternalIPAddress, sa_setWANExternalIPAddress),
    for_any_action(keyword::NewSubnetMask, sa_setWANSubnetMask),
    for_any_action(keyword::NewDefaultGateway, sa_setWANDefaultGateway),
    for_any_action(keyword::NewPrimaryDNS, sa_setWANPrimaryDNS),
    for_any_action(keyword::NewSecondaryDNS, sa_setWANSecondaryDNS),
    for_any_action(keyword::NewMACAddress, sa_setWANMACAddress),
    for_any_action(keyword::NewMACAddressOverride, sa_setWANMACAddressOverride),
    for_any_action(keyword::NewMaxMTUSize, sa_setWANMaxMTUSize),
    for_any_action(keyword::NewConnectionMode, sa_setWANConnectionMode),
    for_any_action(keyword::NewConnectionID, sa_setWANConnectionID),
    for_any_action(keyword::NewWANRelease, sa_setWANRelease),
    for_any_action(keyword::NewWANRenew, sa_setWANRenew),
    for_any_action(keyword::NewISP2Loginname, sa_setISP2Loginname),
    for_any_action(keyword::NewISP2Password, sa_setISP2Password),
    for_any_action(keyword::NewNATEnable, sa_setNATEnable),
    for_any_action(keyword::NewNAT2Enable, sa_setNATEnable),
    for_any_action(keyword::NewPort, sa_setRemoteManagementPort),
    for_service(keyword::NewEnable, kServiceDeviceConfig, sa_setBlankStateEnableOrDisable),
    for_service(keyword::NewEnable, kServiceWANIPConnection, sa_setRemoteManagementEnableOrDisable),
};
inline constexpr setrows::CompletionRow kCompletions[] = {{setrows::kAnyAction, sa_forgetStaticWanRequest}};
}  // namespace wan_rows

inline constexpr setrows::Module kWanSetterModule{wan_rows::kSetters, wan_rows::kCompletions};
