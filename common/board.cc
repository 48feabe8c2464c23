/*
 * Reads the serial from the sim settings; otherwise returns -1 with empty text.
 */
#include "board.h"

#include "router_root.h"
#include "sim_events.h"

int bd_read_sn(char* serial) {
  serial[0] = '\0';
  if (!router::simulated()) return -1;
  sim_event("call bd_read_sn");
  return sim_setting("serial_number", serial, kBoardSerialSize) ? 0 : -1;
}
