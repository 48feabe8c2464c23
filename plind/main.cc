// plind: the router's management SOAP and UPnP IGD control daemon.
#include "admission.h"
#include "listener.h"
#include "router_root.h"
#include "routing.h"
#include "startup.h"

int main() {
  if (!router::root_ready("plind")) return 1;
  PostReceivers receivers;
  receivers.management = sa_method_check;
  upnp_set_receivers(receivers);
  return plind_main();
}
