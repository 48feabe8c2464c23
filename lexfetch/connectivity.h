#pragma once
// Is the Internet there? WAN address, reachability ping and the readiness
// wait that also wakes a dial-on-demand link.

int isWanGotIP();
int isWanPingOK();
int isWanInternetConnected();
int isDNSworks();
