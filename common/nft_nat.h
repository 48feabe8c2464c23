#pragma once
// Port forwarding in the kernel through nftables (libnftables), in a table of
// our own, "ip router_nat", in the network namespace of the calling thread:
//   prerouting   nat hook: "iifname @wan_ifs jump upnp_dnat"
//   upnp_dnat    one DNAT rule per mapping
//   forward      filter hook: established/related accept,
//                "iifname @wan_ifs jump upnp_accept", then drop what else
//                comes in from the WAN
//   upnp_accept  one accept per mapping (the DNATed client and port)
//   postrouting  nat hook: masquerade on the WAN while NAT is switched on
//   wan_ifs      the WAN interfaces (set); last_id the last identifier given
// Every mapping's two rules carry the comment "upnp-id <id>"; deletions find
// their rules by it, and no call touches a rule without such a tag or
// anything outside the table. Identifiers count up from 1, skip 5354 (the
// daemons' "no rule") and are never reused while the table exists.
// The table is made on first use (wan_ifs then holds the interface of the
// store key "wan_ifname", "eth0" when unset); making it again changes nothing.
//
// Results: >= 0 success (an identifier, or a count), < 0 failure; a failure
// writes one line naming the call and the nftables error to standard error.

#include <string>

namespace nft_nat {

// DNAT external_port[-external_port2] of proto "tcp"/"udp" arriving on a WAN
// interface to client:internal_port, and let it through. Arguments checked
// by the caller. The new identifier, or -1 with nothing installed.
int add_rule(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
             const char* proto);
// Removes the two rules of this identifier: 1 removed, 0 no such rule or failure.
int remove_rule(long id);
// Removes every tagged rule: how many mappings went, or -1.
int remove_all_rules();
// Number of tagged DNAT rules for this external port and protocol (0 when
// there is no table).
int count_rules(int external_port, const char* proto);

// WAN interfaces: add one (a name of at most 15 letters, digits, '.', '-',
// '_'), or with nullptr remove all. 0 or -1.
int wan_hook(const char* interface_name);
// Masquerading of traffic leaving on a WAN interface: on or off (0 or -1);
// masquerading() is 1 on, 0 off, -1 when the table can't be read.
int set_masquerade(bool on);
int masquerading();

// The table as nftables lists it (with rule handles), "" when there is none.
std::string listing();

}  // namespace nft_nat
