/*
 * Fills in device names from the DHCP lease file by reading fixed-size records and matching each
 * record's MAC against the entries.
 */
#include "leases.h"

#include <fcntl.h>

#include <cstring>

#include "common/fdutil.h"
#include "common/router_root.h"
#include "common/strutil.h"

bool apply_lease_names(const bdg_dev_entry* entries, DeviceName* names, int count) {
  router::Path path(kLeaseFile);
  UniqueFd fd(path.ok() ? ::open(path, O_RDONLY | O_CLOEXEC) : -1);
  if (!fd.valid()) return false;
  unsigned char record[kLeaseRecordSize];
  while (read_full(fd.get(), record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
    char host[kLeaseHostSize + 1];
    std::memcpy(host, record + kLeaseHostOffset, kLeaseHostSize);
    host[kLeaseHostSize] = '\0';
    // A lease without a host name leaves the entry's present name alone.
    if (host[0] == '\0') continue;
    for (int i = 0; i < count; ++i)
      if (std::memcmp(entries[i].mac, record + kLeaseMacOffset, 6) == 0) {
        copy_text(names[i], kDevNameSize, host);
        break;
      }
  }
  // True means only that the file opened; a read error also ends the loop.
  return true;
}
