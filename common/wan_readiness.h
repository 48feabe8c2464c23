#pragma once
// What both daemons ask before they fetch from the update server: is NAT
// up, is a DNS server set, is the router a client or access point, and the
// ping that wakes a dial-on-demand link.

// NAT is running (the NAT library answered and reports it on).
bool wan_nat_running();
// A DNS server is set: not both "wan_dns" "0.0.0.0" and "wan_dns1" empty.
bool wan_dns_configured();
// "enable_sta_mode" or "enable_ap_mode" is "1".
bool wan_client_or_access_point();
// Runs ping with fixed options and a target from the installation settings
// (at most 30 seconds); its exit status, 0 when it was answered.
int wan_ping(char* const argv[]);
// Wakes a dial-on-demand link: a ping to the limited-broadcast address when
// NAT is down or the WAN has no address, else for "bpa" links a ping to the
// address in "bpa_wake_addr".
void wan_wake_link();
