#pragma once
// WAN, PPP and LAN-port calls of the platform library used when the WAN
// settings change or the router goes down for a reboot.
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
