#pragma once
// Parental control through the filtering DNS service, and the blocked-site
// values. Every handler works on the ParentalControl arguments that
// admission took from the request (NewMACAddress, NewDeviceID, NewEnable,
// NewUsername, NewPassword, ClientIP) and reports trouble by overwriting the
// reply's response code; the changing ones write no text.
//
// Device-id table "ParentalCtrl_MAC_ID_tbl" (mirrored to "/tmp/opendns.tbl"):
// entries "MAC ID#", the MAC 12 upper-case hex digits or "DEFAULT", the id
// 16 upper-case hex digits, at most 32 entries.
// Authenticated clients "/tmp/opendns_auth.tbl": "MAC UPTIME" lines that
// admission reads; a failed Authenticate counts as an authentication
// failure of the client, like a failed login.
#include <array>
#include "api/value_handler.h"

inline constexpr int kDeviceIdEntriesMax = 32;
inline constexpr const char* kOpenDnsServers = "208.67.222.222 208.67.220.220";
inline constexpr const char* kDefaultDeviceId = "0000111111111111";
inline constexpr const char* kAuthClientsPath = "/tmp/opendns_auth.tbl";

int getEnableStatus(int argc, HandlerArgs& args, char* value);
int enableParentalControl(int argc, HandlerArgs& args, char* value);
int getallMACaddresses(int argc, HandlerArgs& args, char* value);
int getDNSMasqDeviceID(int argc, HandlerArgs& args, char* value);
int setDNSMasqDeviceID(int argc, HandlerArgs& args, char* value);
int deleteMACAddress(int argc, HandlerArgs& args, char* value);
int Authenticate(int argc, HandlerArgs& args, char* value);
int block_site_status(int argc, HandlerArgs& args, char* value);
int block_site_name(int argc, HandlerArgs& args, char* value);

// This module's rows of the template registry, in the registry's order.
inline constexpr std::array<ValueHandlerRow, 9> kParentalControlValueHandlers{{
    {"block_site_status", block_site_status},
    {"block_site_name", block_site_name},
    {"getallMACaddresses", getallMACaddresses},
    {"enableParentalControl", enableParentalControl},
    {"setDNSMasqDeviceID", setDNSMasqDeviceID},
    {"getDNSMasqDeviceID", getDNSMasqDeviceID},
    {"deleteMACAddress", deleteMACAddress},
    {"getEnableStatus", getEnableStatus},
    {"Authenticate", Authenticate},
}};
