// plind: the router's management SOAP and UPnP IGD control daemon.
#include "admission.h"
#include "command_line.h"
#include "api_hooks.h"
#include "igd.h"
#include "listener.h"
#include "routing.h"
#include "set_engine.h"
#include "wan_setters.h"
#include "startup.h"

int main(int argc, char** argv) {
  if (int status = plind_check_command_line(argc, argv); status >= 0) return status;
  PostReceivers receivers;
  igd_fill_receivers(receivers);
  receivers.management = sa_method_check;
  upnp_set_receivers(receivers);
  ApiHooks hooks;
  hooks.need_signal_httpd = needSignalHttpd;
  hooks.post_reply_actions = sa_postReplyActions;
  hooks.detect_wan_type = sa_detectWanType;
  sa_setApiHooks(hooks);
  return plind_main();
}
