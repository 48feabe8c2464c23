#pragma once
// WAN-side platform calls: the BPA login client's state, the PPPoE default
// route, the LAN subnet test, and signalling a WAN client by its pid file.
//
// In the simulated router the BPA client keeps its state in "/sim/bpa.state"
// under the router root (a number; missing reads 0).

// State of the BPA login client: 1 connecting, 2 logged in, 3 logging out,
// anything else not connected.
int bpaloginGetConnectionStatus();

// Adds the WAN default route through ppp0 after a manual PPPoE connect.
int pppoe_add_wan_default_route();

// Non-zero when the dotted address lies in the LAN subnet ("lan_ipaddr",
// "lan_netmask").
int isLanSubnet(const char* ip);

// kill(2) for a process a daemon knows by its pid file. In the simulated
// router only processes this router started and registered may be
// signalled; anything else is refused (-1) and logged.
int platform_kill(int pid, int sig);

inline constexpr const char* kSimBpaState = "/sim/bpa.state";
