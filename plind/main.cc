// plind: the router's management SOAP and UPnP IGD control daemon.
#include "common/router_root.h"
#include "frame/startup.h"
#include "wiring/wiring.h"

int main() {
  if (!router::root_ready("plind")) return 1;
  wiring::assemble();
  return plind_main();
}
