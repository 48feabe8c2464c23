#include "common/device_ctl.h"

#include "common/linux/unavailable.h"

// The vendor's attached-device and accelerator controls have no backend
// yet: the calls fail rather than claim a change they did not make.
int soap_saveAttachedDevStatus() { return platform_unavailable("soap_saveAttachedDevStatus"); }
int enableCTF() { return platform_unavailable("enableCTF"); }
int disableCTF() { return platform_unavailable("disableCTF"); }

// Without the build flag the router is not the region build.
bool is_china_specific_support() { return false; }
