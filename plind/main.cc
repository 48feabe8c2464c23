// plind: the router's management SOAP and UPnP IGD control daemon.
#include "frame/command_line.h"
#include "frame/startup.h"
#include "wiring/wiring.h"

int main(int argc, char** argv) {
  if (int status = plind_check_command_line(argc, argv); status >= 0) return status;
  wiring::assemble();
  return plind_main();
}
