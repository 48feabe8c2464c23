// plind: the router's management SOAP and UPnP IGD control daemon.
#include "admission.h"
#include "api_hooks.h"
#include "fw_transfer.h"
#include "igd.h"
#include "listener.h"
#include "router_root.h"
#include "routing.h"
#include "set_engine.h"
#include "wan_setters.h"
#include "startup.h"

int main() {
  if (!router::root_ready("plind")) return 1;
  PostReceivers receivers;
  igd_fill_receivers(receivers);
  receivers.management = sa_method_check;
  upnp_set_receivers(receivers);
  ApiHooks hooks;
  hooks.need_signal_httpd = needSignalHttpd;
  hooks.post_reply_actions = sa_postReplyActions;
  hooks.detect_wan_type = sa_detectWanType;
  sa_setApiHooks(hooks);
  plind_set_download_complete_hook(ftpc_GotFile);
  return plind_main();
}
