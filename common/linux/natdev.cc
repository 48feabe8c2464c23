/*
 * Passes NAT device requests straight to ioctl(2) and returns its result unchanged.
 */
#include "common/natdev.h"

#include <sys/ioctl.h>

int nat_cli_ioctl(int fd, unsigned long request, void* arg) { return ::ioctl(fd, request, arg); }
