#pragma once
// The small IGD services: Layer3Forwarding ("Public_UPNP_C1"),
// WANCommonInterfaceConfig ("Public_UPNP_C2") with the WAN traffic
// counters, and WANEthernetLinkConfig ("Public_UPNP_C4").

int soap_Layer3Forwarding(char* request, int sock, unsigned int client_addr, int request_len);
int soap_WANCommonInterfaceConfig(char* request, int sock, unsigned int client_addr, int request_len);
int soap_WANEthernetLinkConfig(char* request, int sock, unsigned int client_addr, int request_len);
