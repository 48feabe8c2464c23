#pragma once
// Wireless driver calls of the platform library.

// Reconfigures the radios from the configuration store; restart is 1 for a
// full restart of the wireless interfaces. 0 on success.
int reconfig_wlan(int restart);
