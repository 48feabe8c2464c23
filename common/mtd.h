#pragma once
// The router's MTD flash partitions ("/dev/mtd2" kernel, "/dev/mtd3"
// rootfs, ...): the character-device calls the firmware writer uses.
//
// On the router these are open(2), the MEMGETINFO, MEMUNLOCK and MEMERASE
// ioctls, write(2), lseek(2) and fsync(2) on the device. In the simulated
// router a partition is a regular file under the router root whose size is
// the partition size; it behaves as a NOR flash: an erase sets whole erase
// blocks to 0xFF, a write can only clear bits (new = old AND data), so data
// written over unerased bytes reads back wrong. The erase-block size is the
// sim setting "mtd_erasesize" (default 65536). The setting "mtd_fail" makes
// the flash misbehave: "erase" (MEMERASE fails), "write" (writes stop
// half-way) or "verify" (writes report success but leave one byte
// unprogrammed); "mtd_fail_device" limits it to one partition path.
// Symbolic links are refused, so "/dev/mtd1", the configuration store's
// committed area that the store replaces by rename, is never written here.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

// The MEMGETINFO record.
struct MtdInfo {
  std::uint8_t type;
  std::uint32_t flags;
  std::uint32_t size;       // partition size in bytes
  std::uint32_t erasesize;  // erase-block size in bytes
  std::uint32_t writesize;
};

// Opens a partition read-write: a descriptor, or -1.
int mtd_open(const char* router_path);
int mtd_close(int fd);
// MEMGETINFO: 0, or -1.
int mtd_getinfo(int fd, MtdInfo* info);
// MEMUNLOCK and MEMERASE over [start, start + length): 0, or -1.
int mtd_unlock(int fd, std::uint32_t start, std::uint32_t length);
int mtd_erase(int fd, std::uint32_t start, std::uint32_t length);
// write(2), read(2), lseek(2) and fsync(2) on the partition.
ssize_t mtd_write(int fd, const void* data, std::size_t count);
ssize_t mtd_read(int fd, void* data, std::size_t count);
off_t mtd_seek(int fd, off_t offset, int whence);
int mtd_sync(int fd);
