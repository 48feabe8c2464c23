// The listener marks where each request starts: the sim's kept copies are
// looked at once a request, so a change between two requests of one
// connection is seen by the second.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "listener.h"
#include "reply_out.h"
#include "router_fixture.h"
#include "routing.h"
#include "sim_events.h"

namespace {

const TempRouter* g_router = nullptr;
std::vector<std::string> g_seen;  // the setting, read twice a request

void set_probe(const std::string& value) { g_router->write_file("/sim/settings", "probe=" + value + "\n"); }

std::string probe() {
  char value[32];
  sim_setting("probe", value, sizeof value);
  return value;
}

// Reads the setting, changes it while the request is served, reads again.
int reading_receiver(char*, int sock, unsigned int, int) {
  std::string before = probe();
  set_probe("during " + before);
  g_seen.push_back(before + "/" + probe());
  return upnp_send(sock, "ok\n", 3) < 0 ? -1 : 0;
}

std::string post(const std::string& body) {
  return "POST /soap/server_sa HTTP/1.1\r\nContent-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One request per receive; the setting is changed before the second.
struct TwoRequests {
  std::string request = post("x");
  int received = 0;

  static int wait(void*, long) { return 1; }
  static long receive(void* ctx, char* into, std::size_t room) {
    auto* t = static_cast<TwoRequests*>(ctx);
    if (t->received == 2 || room < t->request.size()) return 0;
    if (++t->received == 2) set_probe("between");
    std::memcpy(into, t->request.data(), t->request.size());
    return static_cast<long>(t->request.size());
  }
};

void discard(const char*, std::size_t, void*) {}

TEST(RequestBoundary, AChangeBetweenRequestsOfOneConnectionIsSeenByTheNext) {
  TempRouter router;
  g_router = &router;
  g_seen.clear();
  PostReceivers receivers;
  receivers.management = reading_receiver;
  upnp_set_receivers(receivers);
  set_probe("before");
  TwoRequests input;
  upnp_set_reply_capture(discard, nullptr);
  serve_input(ConnectionInput{TwoRequests::wait, TwoRequests::receive, &input}, kNoSocket, 0);
  upnp_set_reply_capture(nullptr, nullptr);
  upnp_set_receivers(PostReceivers{});
  // A change made while a request is served waits for the next request.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"before/before", "between/between"}));
  EXPECT_EQ(probe(), "during between") << "outside a request: every change";
  g_router = nullptr;
}

}  // namespace
