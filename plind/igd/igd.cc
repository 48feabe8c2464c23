/*
 * Joins the handlers and action tables of two modules under one numbering by control path.
 */
#include "igd.h"

#include "link_services.h"
#include "wan_connection.h"

void igd_fill_receivers(PostReceivers& receivers) {
  receivers.igd[0] = soap_Layer3Forwarding;
  receivers.igd[1] = soap_WANCommonInterfaceConfig;
  receivers.igd[2] = soap_WANIPConnection;
  receivers.igd[3] = soap_WANEthernetLinkConfig;
  receivers.igd[4] = soap_WANPPPConnection;
}

void igd_forEachAction(int service, void (*fn)(const char* name, bool changes, void* ctx), void* ctx) {
  // For an index the link services don't own the span is empty, so this loop does nothing.
  for (const SoapAction& a : link_service_actions(service)) fn(a.name, a.changes, ctx);
  for (const SoapAction& a : wan_connection_actions(service)) fn(a.name, a.changes, ctx);
}
