#pragma once
// WAN, PPP and LAN-port calls of the platform library: those used when the
// WAN settings change or the router goes down for a reboot, and those of the
// WAN connection services.
#include <cstddef>

inline constexpr std::size_t kLinkStateSize = 32;

// Writes the link state of an Ethernet port ("eth0" is the WAN port) into
// state (kLinkStateSize bytes): a text that contains "Down" without a link.
int get_eth_link_status(const char* port, char* state);
// Sets the default MTU of a WAN protocol ("dhcp", "pppoe", ...); which 0 is
// the primary WAN.
int setNewProtoMTU(int which, const char* proto);
// Gives the DHCP client's lease back, or asks for a new one (the client
// named by "/var/run/udhcpc0.pid" is signalled).
int dhcp_lease_release();
int dhcp_lease_renew();
// Non-zero when the dotted address lies in the secondary WAN link's subnet.
int isSecWanSubnet(const char* address);
// Waits until the PPP daemon has ended and its link is down.
int wait_for_ppp_to_terminate();
// Keeps the LAN reachable when a PPTP/L2TP tunnel address clashes with it.
int qxLanIpWorkaround(const char* lan_address);
// Takes the LAN switch ports down before a restart.
int qxDisableLanEthernetPort();

inline constexpr const char* kSimPppLink = "/tmp/ppp/link.ppp0";

// The BPA login client's state, the PPPoE default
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
