#pragma once
// Wireless driver calls of the platform library.

// Reconfigures the radios from the configuration store; restart is 1 for a
// full restart of the wireless interfaces. 0 on success.
int reconfig_wlan(int restart);

// Copies the essential wireless settings (radio, channel, mode) of the main
// network to the virtual interface number unit (2 to 4: the guest
// networks). 0 on success.
int sync_essential_values(int unit);
