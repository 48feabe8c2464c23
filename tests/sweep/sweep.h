#pragma once
// The injection sweep: every action of the named services, every argument it
// takes, each dropped, empty, at and over its limit, and carrying XML
// specials, shell syntax, format directives or "../" paths, the other
// arguments holding ordinary values. Every request must get a reply with a
// documented code, start no program that the action's ordinary requests do
// not start, put no request text into a shell command, create no file
// outside the router root and leave the daemon answering; a refused change
// keeps what the arguments before the refused one wrote. Each finding is a
// test failure; the sweep's size is printed. SWEEP_TRACE="<service>#<action>
// <argument> <variant>" (as a finding names it) logs that one request at
// debug level 3.
namespace sweep {

// The management service with this number (0..9).
void sweep_management(int service);
// The five IGD services.
void sweep_igd();

}  // namespace sweep
