#pragma once
// Platform calls that a firmware build has no backend for yet. The call
// fails (errno ENOSYS) instead of claiming a success it did not have, and
// names itself once on standard error so the missing piece shows in the
// daemon's log.

// Reports call as unavailable; returns -1.
int platform_unavailable(const char* call);
