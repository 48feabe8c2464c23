#include "common/board_serial.h"

#include "common/sim_events.h"

// The simulated board's serial number is the sim setting "serial_number".
int bd_read_sn(char* out) {
  sim_setting("serial_number", out, kBoardSerialSize);
  return 0;
}
