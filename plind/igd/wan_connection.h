#pragma once
// The WAN connection services WANIPConnection ("Public_UPNP_C3") and
// WANPPPConnection ("Public_UPNP_C5"): state, type and address of the
// Internet connection, bringing it up or down, and the shared port-mapping
// actions.

#include <span>

#include "soap_frame.h"

// Connection status as the services name it.
enum WanStatus : int {
  kWanUnconfigured = 0,
  kWanConnecting = 1,
  kWanAuthenticating = 2,
  kWanConnected = 3,
  kWanPendingDisconnect = 4,
  kWanDisconnecting = 5,
  kWanDisconnected = 6,
};

// Read afresh from "wan_proto" and the state of its client at every call.
int wan_connection_status();
const char* wan_connection_status_name(int status);
// True for the routed connection types ("dhcp", "static", "pppoe").
bool wan_connection_routed();
// "wan_ipaddr" for a routed connection, else "0.0.0.0".
const char* wan_external_ip();
// True while the interface statistics list "ppp0".
bool ppp0_is_up();

// Manual PPP connects and the PPP shutdown.
void pppoe_connect();
void pptp_connect();
void l2tp_connect();
void ppp_disconnect();

// Service handlers (PostReceivers::igd[2] and igd[4]).
int soap_WANIPConnection(char* request, int sock, unsigned int client_addr, int request_len);
int soap_WANPPPConnection(char* request, int sock, unsigned int client_addr, int request_len);

// The actions of the service at control path index 2 or 4, in match order;
// empty for any other index.
std::span<const SoapAction> wan_connection_actions(int service);
