#pragma once
// The guest networks' timed-on schedule. A Schedule value of v seconds keeps
// the guest network of a radio on until now + v (0 switches it off); the
// end time and v are stored for the router's scheduler daemon, which is
// then signalled to reread them. Also reached by the Schedule argument of
// the access-list actions.

// band: 0 the 2.4 GHz guest network, 1 the 5 GHz one, 2 the second 5 GHz
// radio's. value: decimal seconds. 0, or 702 for a value that is not a
// decimal number or whose end time does not fit the stored 32-bit form.
int sa_setGuestWiFiSche(int band, const char* value);
