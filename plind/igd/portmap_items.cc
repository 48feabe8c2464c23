/*
 * Collects the arguments of a management API request as name/value items in the list the IGD
 * actions also read, then acts on them. Most setters only append an item; sa_setPortMappingAdd and
 * sa_setDeviceIconChoice consume what has been collected, so they have to run after the others.
 * The shared state is soapRequestNum, the count of valid items.
 */
#include "portmap_items.h"

#include <cstdlib>
#include <cstring>

#include "api/mac_text.h"
#include "common/access_control.h"
#include "common/strutil.h"
#include "frame/log.h"
#include "portmap.h"
#include "soap_frame.h"

namespace {

constexpr int kIconChoiceMax = 256;
constexpr std::size_t kCustomNameMax = 64;
constexpr const char* kMacItem = "NewDeviceNameIconMac";
constexpr const char* kNameItem = "NewDeviceCustomName";

// Maps the -1 of a full list to a response code, so an eleventh item yields kUnknownArgument.
int append_item(const char* name, const char* value) {
  return soap_request_append(name, value) == 0 ? 0 : rc::kUnknownArgument;
}

// The item of that name among the first count, or null.
const SoapArgument* find_item(const char* name, int count) {
  // Entries past count may be leftovers of an earlier request; with duplicate names the first one
  // wins.
  for (int i = 0; i < count; ++i)
    if (std::strcmp(soapRequestList[i].name, name) == 0) return &soapRequestList[i];
  return nullptr;
}

}  // namespace

int sa_setPortMappingAdd(const char* value) {
  dbg_print(3, "%s(): inStr = %s\n", "sa_setPortMappingAdd", value);
  // atoi decides: "1" adds, while "0", "2" or text such as "yes" (read as 0) deletes.
  return std::atoi(value) == 1 ? sa_addPortMapping(soapRequestNum) : sa_delPortMapping(soapRequestNum);
}

int sa_setDeviceNameIconMAC(const char* value) { return append_item(kMacItem, value); }
int sa_setDeviceCustomName(const char* value) { return append_item(kNameItem, value); }
int sa_setDeviceIconChoice(const char* value) { return sa_SetDeviceNameIconByMac(std::atoi(value)); }

int sa_SetDeviceNameIconByMac(int iconChoice) {
  dbg_print(3, "%s(%d)\n", "sa_SetDeviceNameIconByMac", iconChoice);
  if (iconChoice > kIconChoiceMax) return rc::kUnknownArgument;
  int count = soapRequestNum;
  // Only the count is cleared; the entries stay readable for the lookups below, and later returns
  // leave an empty list.
  soapRequestNum = 0;
  const SoapArgument* mac_item = find_item(kMacItem, count);
  unsigned char mac[6];
  if (mac_item == nullptr || mac_item->in_use != 1 || !sa_parseMacText(mac_item->value, mac))
    return rc::kUnknownArgument;
  const SoapArgument* name_item = find_item(kNameItem, count);
  // The name is optional: without its item an empty one is set.
  const char* custom = name_item ? name_item->value : "";
  if (std::strlen(custom) > kCustomNameMax) return rc::kUnknownArgument;
  char name[kCustomNameMax];
  copy_text(name, sizeof name, custom);
  load_ac_mac_list(0);
  set_mac_devName(mac, name);
  set_mac_status(mac, get_mac_status(mac));
  save_ac_mac_list();
  return 0;
}

namespace portmap_items {

void begin_request() { soapRequestNum = 0; }

int set_protocol(const char* value) { return append_item("NewProtocol", value); }
int set_external_port(const char* value) { return append_item("NewExternalPort", value); }
int set_internal_port(const char* value) { return append_item("NewInternalPort", value); }
int set_internal_client(const char* value) { return append_item("NewInternalClient", value); }
int set_description(const char* value) { return append_item("NewPortMappingDescription", value); }

}  // namespace portmap_items
