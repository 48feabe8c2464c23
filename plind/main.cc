// plind: the router's management SOAP and UPnP IGD control daemon.
#include "admission.h"
#include "igd.h"
#include "listener.h"
#include "router_root.h"
#include "routing.h"
#include "startup.h"

int main() {
  if (!router::root_ready("plind")) return 1;
  PostReceivers receivers;
  igd_fill_receivers(receivers);
  receivers.management = sa_method_check;
  upnp_set_receivers(receivers);
  return plind_main();
}
