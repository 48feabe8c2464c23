#include "common/board_serial.h"

#include "common/linux/unavailable.h"

// The board data partition has no reader yet: the serial number reads empty.
int bd_read_sn(char* out) {
  out[0] = '\0';
  return platform_unavailable("bd_read_sn");
}
