#pragma once
// The attached-device table and the allowed/blocked device lists, joined
// from the bridge's devices, the wireless stations, the DHCP leases and the
// access list.
#include "api/template_expand.h"
#include "common/access_control.h"
#include "value_text.h"

// The handler writes its table into value3, from where the reply takes it
// unescaped.
static_assert(kValue3Size == kValueBufferSize);

// Device entries without an address last; the others by the address read as
// a 32-bit number from its network-order bytes on a little-endian processor
// (last octet first). True when a goes before b.
bool device_entry_order(const bdg_dev_entry& a, const bdg_dev_entry& b);

namespace values {

PLIND_VALUE_HANDLER(getMode);
PLIND_VALUE_HANDLER(getBlockStateByDefault);
PLIND_VALUE_HANDLER(getBlockDeviceEnable);
PLIND_VALUE_HANDLER(getDeviceList);
PLIND_VALUE_HANDLER(ap_getAttachDeviceTable);
PLIND_VALUE_HANDLER(ap_getAttachDevice2Table);
PLIND_VALUE_HANDLER(getBlockDeviceList);
PLIND_VALUE_HANDLER(getAllowDeviceList);

}  // namespace values
