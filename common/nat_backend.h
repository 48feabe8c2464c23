#pragma once
// What a NAT backend provides behind the gwApi_ calls of gwapi.h.
// common/gwapi.cc checks the rule arguments the daemons pass; a backend
// (common/sim/gwapi.cc keeps "/sim/nat.state"; a firmware build's backend
// lives in common/linux/) installs and removes the rules and defines the
// other gwApi_ calls of gwapi.h itself.

namespace nat_backend {

// Installs a port mapping whose arguments were checked: ports 1..65535, a
// dotted client address, proto "tcp" or "udp". The rule's identifier
// (>= 0), or < 0 when nothing was installed.
int add_rule(const char* external_port, const char* external_port2, const char* client, const char* internal_port,
             const char* proto);

// Removes the rule with this identifier: 1 removed, 0 otherwise.
int remove_rule(long id);

// Removes every rule add_rule installed: how many, or < 0 on failure.
int remove_all_rules();

}  // namespace nat_backend
