#pragma once
// Access-control enforcement calls of the platform: load the stored list
// into the enforcing module, set its default for new devices, start it, and
// tell the DNS redirector through the NAT control device.

// Loads the stored access-control list before it is used or queried;
// station_count is the number of known wireless stations. 0 on success.
int load_ac_mac_list(int station_count);
// 1: devices not on the list are allowed; 0: they are blocked.
int device_set_access_control_mode(int allow_new_devices);
// Hands the loaded list to the enforcing module.
int device_access_control();
// Updates the DNS redirector's access-control state; nat_fd is the open NAT
// control device "/dev/zelo_nat_cli".
int dnsRedirect_configAccessCtrl(int nat_fd);
