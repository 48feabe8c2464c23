#include "common/access_control.h"

#include "common/linux/unavailable.h"

// The bridge and wireless drivers have no reader here yet: no devices and
// no stations are reported, and no names are known.

int get_bdg_dev(bdg_dev_entry*, int, char*) {
  platform_unavailable("get_bdg_dev");
  return 0;
}

int get_bdg_dev2(bdg_dev_entry*, int, int, char*) {
  platform_unavailable("get_bdg_dev2");
  return 0;
}

int get_sta_dev(sta_dev_entry*, int) {
  platform_unavailable("get_sta_dev");
  return 0;
}

int soap_getDeviceName(const bdg_dev_entry*, DeviceName*, int count) {
  return count <= 0 ? 0 : platform_unavailable("soap_getDeviceName");
}
