#pragma once
// Installing a firmware image: UpdateNewFirmware downloads the image the
// last check named and verifies it; the reply step then writes it to the
// kernel and rootfs partitions and the router restarts. SetFirmware takes
// the image from the request and writes its kernel part at once.
#include <sys/types.h>

#include <cstddef>
#include <cstdio>

// The kernel and rootfs partitions.
inline constexpr const char* kKernelDevice = "/dev/mtd2";
inline constexpr const char* kRootfsDevice = "/dev/mtd3";

// The YesOrNo value of UpdateNewFirmware: 0 (not "1", or the image was
// downloaded and verified) or 501.
int sa_updateNewFirmware(const char* value);

// Writes count bytes from the file's position to the start of a partition,
// erasing what it covers first and reading it back: count, or -1 after 4
// failed attempts.
int mtd_WriteImage(const char* device, std::FILE* file, unsigned count);

// The sibling daemons stopped before the flash is written.
void fw_stopServicesForFlash();

// True when the n bytes of the partition from offset at read back as data.
bool fw_flashReadsBack(int fd, off_t at, const unsigned char* data, std::size_t n);
