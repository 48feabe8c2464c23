/*
 * Checks which answer a request gets from its method, path, SOAPACTION header and the UPnP switch:
 * a receiver, the CORS reply, or the 400 or 404 page. Most tests fork a daemon on a throw-away
 * router and send one request per connection through exchange(), which also reports whether the
 * daemon closed. Receivers put their own name first in the body, so the reply shows which one was
 * chosen. The last test calls the header check and the page builder directly, without a daemon.
 */
#include <gtest/gtest.h>

#include <string>

#include "listener_process.h"

namespace {

using listener_test::ListenerProcess;

// Neither error page carries a Content-Length, so a client finds the end of the body only by the
// connection closing; that is why the tests also expect the close.
const std::string kPage400 =
    "HTTP/1.0 400 Bad Request\r\nContent-type: text/html\r\n\r\n<html>\r\n<head><title>400 Bad "
    "Request</title></head>\r\n<body><h1>400 Bad Request</h1>\r\n<p>This server does not support the operation "
    "requested by your client.</p></body>\r\n</html>\r\n";
const std::string kPage404 =
    "HTTP/1.0 404 Not Found\r\nContent-type: text/html\r\n\r\n<html>\r\n<head><title>404 Not "
    "Found</title></head>\r\n<body><h1>404 Not Found</h1>\r\n<p>The resource you have requested is not "
    "available.</p></body>\r\n</html>\r\n";

// Sends one request; returns the reply and whether the daemon then closed.
std::pair<std::string, bool> exchange(int port, const std::string& request) {
  // Each call uses a fresh connection, so a close after one request cannot disturb the next case.
  TcpClient c(port);
  c.send_all(request);
  // The first byte may be slow on a loaded machine; then the rest until the
  // daemon closes or falls silent.
  std::string reply = c.receive(10000, 1);
  if (!reply.empty()) reply += c.receive(1500);
  // An empty reply is reported as closed too, so a caller must check the reply text before it
  // reads anything into the flag.
  return {reply, c.closed_by_peer(200) || reply.empty()};
}

TEST(Routing, OptionsGetsTheCorsReplyByteForByteAndTheConnectionCloses) {
  TempRouter r;
  // The address must end up in Access-Control-Allow-Origin; a value other than the usual default
  // shows that it is read from the store and not fixed.
  zeloNvramConfig_set("lan_ipaddr", "192.168.7.1");
  ListenerProcess daemon(r);
  // Both spellings must give the same bytes, so the method is compared without regard to case.
  for (const char* method : {"OPTIONS", "options"}) {
    auto [reply, closed] =
        exchange(daemon.port(), std::string(method) + " /soap/server_sa HTTP/1.1\r\nContent-length: 0\r\n\r\n");
    EXPECT_EQ(reply,
              "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: keep-alive\r\nAccess-Control-Allow-Origin: "
              "http://192.168.7.1\r\nAccess-Control-Allow-Methods: POST\r\nAccess-Control-Max-Age: 86400\r\n\r\n");
    // The connection closes although the reply itself says keep-alive.
    EXPECT_TRUE(closed);
  }
}

TEST(Routing, MethodsOtherThanPostAndOptionsGetThe400Page) {
  TempRouter r;
  ListenerProcess daemon(r);
  // The empty string makes a request that begins with a bare CR LF, and "get /" has neither upper
  // case nor a version; both end at the same page.
  for (const char* line : {"GET /soap/server_sa HTTP/1.1", "HEAD / HTTP/1.0", "PUT /x HTTP/1.1", "", "get /"}) {
    auto [reply, closed] = exchange(daemon.port(), std::string(line) + "\r\nContent-length: 0\r\n\r\n");
    EXPECT_EQ(reply, kPage400) << line;
    EXPECT_TRUE(closed) << line;
  }
}

TEST(Routing, PostsReachTheReceiverOfTheirPath) {
  TempRouter r;
  zeloNvramConfig_set("upnp_turn_on", "1");
  ListenerProcess daemon(r);
  const std::string soap = "SOAPACTION: \"urn:schemas-upnp-org:service:WANIPConnection:1#GetStatusInfo\"\r\n";
  // Paths match anywhere in the URL and in any letter case. The IGD paths also need a SOAPACTION
  // header, while the management path does not. When several IGD paths occur, table order decides
  // and not their position: "/Public_UPNP_C2Public_UPNP_C1" goes to C1.
  struct Case {
    std::string request;
    std::string receiver;  // "" for the 404 page
  } cases[] = {
      {post("/soap/server_sa", "x"), "sa"},
      {"post /x/SOAP/Server_SA/opendns HTTP/1.1\r\nContent-length: 1\r\n\r\nx", "sa"},
      {"Post /soap/server_sa HTTP/1.1\r\nContent-length: 1\r\n\r\nx", "sa"},
      {post("/Public_UPNP_C3", "x", soap), "Public_UPNP_C3"},
      {post("/public_upnp_c1", "x", "soapaction: x\r\n"), "Public_UPNP_C1"},
      {post("/Public_UPNP_C5", "x", soap), "Public_UPNP_C5"},
      {post("/Public_UPNP_C3", "SOAPACTION: in the body only"), ""},
      {post("/Public_UPNP_C3", "x"), ""},
      {post("/index.html", "x", soap), ""},
      {post("", "x"), ""},
      // Several control paths in one: the first of them in the table wins.
      {post("/Public_UPNP_C9/public_upnp_c4", "x", soap), "Public_UPNP_C4"},
      {post("/PUBLIC_UPNP_C5/Public_UPNP_C2", "x", soap), "Public_UPNP_C2"},
      {post("/Public_UPNP_C2Public_UPNP_C1", "x", soap), "Public_UPNP_C1"},
      {post("/Public_UPNP_C0", "x", soap), ""},
      {post("/Public_UPNP_C", "x", soap), ""},
      {post("/Public_UPNP_C6/soap/server_sa", "x", soap), "sa"},
  };
  for (const auto& c : cases) {
    auto [reply, closed] = exchange(daemon.port(), c.request);
    if (c.receiver.empty()) {
      EXPECT_EQ(reply, kPage404) << c.request;
      EXPECT_TRUE(closed) << c.request;
    } else {
      // The blank line ties the name to the start of the body, and the space after it ends the
      // name, so a match elsewhere in the reply does not count.
      EXPECT_NE(reply.find("\r\n\r\n" + c.receiver + " "), std::string::npos) << c.request << "\n" << reply;
    }
  }
}

TEST(Routing, IgdPathsAnswer404WhileUpnpIsOff) {
  TempRouter r;
  zeloNvramConfig_set("upnp_turn_on", "0");
  ListenerProcess daemon(r);
  auto [reply, closed] = exchange(daemon.port(), post("/Public_UPNP_C3", "x", "SOAPACTION: x\r\n"));
  EXPECT_EQ(reply, kPage404);
  // Changed in the test process while the daemon runs; the same request must now reach its
  // receiver without a restart.
  zeloNvramConfig_set("upnp_turn_on", "1");
  auto [on_reply, on_closed] = exchange(daemon.port(), post("/Public_UPNP_C3", "x", "SOAPACTION: x\r\n"));
  EXPECT_NE(on_reply.find("Public_UPNP_C3"), std::string::npos) << "the switch is read per request";
}

// The second case has the word only after the blank line. The third has the header but no blank
// line, so the header block never ends and the answer is still false.
TEST(Routing, SoapActionHeaderCountsOnlyInTheHeaderBlock) {
  EXPECT_TRUE(has_soapaction_header("POST / HTTP/1.1\r\nSoapAction: x\r\n\r\n"));
  EXPECT_FALSE(has_soapaction_header("POST / HTTP/1.1\r\nHost: x\r\n\r\nSOAPACTION"));
  EXPECT_FALSE(has_soapaction_header("POST / HTTP/1.1\r\nSOAPACTION: x\r\n"));
  // Both pages are under 300 bytes, so the buffer holds either with its terminator. The second
  // call overwrites the first page, which is why each is compared before the next is built.
  char page[1024];
  http_error_page(404, page);
  EXPECT_EQ(std::string(page), kPage404);
  http_error_page(400, page);
  EXPECT_EQ(std::string(page), kPage400);
}

}  // namespace
