#pragma once
// The small IGD services: Layer3Forwarding ("Public_UPNP_C1"),
// WANCommonInterfaceConfig ("Public_UPNP_C2") with the WAN traffic
// counters, and WANEthernetLinkConfig ("Public_UPNP_C4").

#include <span>

#include "soap_frame.h"

int soap_Layer3Forwarding(char* request, int sock, unsigned int client_addr, int request_len);
int soap_WANCommonInterfaceConfig(char* request, int sock, unsigned int client_addr, int request_len);
int soap_WANEthernetLinkConfig(char* request, int sock, unsigned int client_addr, int request_len);

// The actions of the service at control path index 0, 1 or 3, in match
// order; empty for any other index.
std::span<const SoapAction> link_service_actions(int service);
