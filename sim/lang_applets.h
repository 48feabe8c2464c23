#pragma once
// What the language updater meets in the simulated router: ping and the web
// server.
//
// ping never sends a packet: the target resolves through the sim's hosts
// table and answers when it is a loopback address and the sim setting
// ping_reachable is not 0; every ping is an event line.
// httpd registers itself for killall and on SIGUSR1 appends the hand-over
// keys it finds to "/sim/httpd.handover"; it ends on SIGTERM or when the
// router folder is gone.

int applet_ping(int argc, char** argv);
int applet_httpd(int argc, char** argv);
