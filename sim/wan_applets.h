#pragma once
// The simulated router's WAN clients: the PPP daemon, the DHCP client and
// the BPA login client. Each runs as a real process, registered so the
// sim's killall may signal it, and keeps its state where the daemons read
// it: "/tmp/ppp/link.ppp0" and "ppp0" in "/proc/net/dev" (pppd),
// "/var/run/udhcpc0.pid" and the WAN address keys (udhcpc), "/sim/bpa.state"
// (bpa_monitor, bpalogin).
//
// Sim settings: ppp_server=0 (no PPP peer answers), dhcp_offer=<address>
// (what the DHCP server hands out; unset: nobody answers), dhcp_delay=<s>
// (seconds until the offer arrives), bpa_server=0 (the BPA login fails).

int applet_pppd(int argc, char** argv);
int applet_udhcpc(int argc, char** argv);
int applet_bpa(int argc, char** argv);
