/*
 * Exercises the listener over loopback TCP: when a request counts as complete, how long it waits,
 * how many requests a connection carries, and who is served next. A test sets up a TempRouter
 * first, then a ListenerProcess that forks the daemon on a free port, then one or more TcpClients.
 * The receiver in the child answers with its own call number, the client address and the request
 * length, so the tests read what the listener passed on from the reply text. Elapsed times are
 * checked against bounds set apart from the two-second idle wait, which keeps prompt and delayed
 * answers distinguishable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "listener_process.h"

namespace {

using listener_test::ListenerProcess;

// ms runs from just before the send until receive() returns, so the time to connect is not part of
// it.
struct Timed {
  std::string reply;
  long ms;
};

// The 4000 ms limit lies above the two-second idle wait, so a late answer is still collected and
// timed instead of being taken for none.
Timed send_and_time(int port, const std::string& request) {
  TcpClient c(port);
  long start = now_ms();
  c.send_all(request);
  std::string reply = c.receive(4000, 1);
  return {reply, now_ms() - start};
}

// The delayed cases still get a 200 reply, only after the idle wait. They are one byte more than
// declared (abcde for 4), a header without the space after its colon, and no length at all. A
// trailing CR LF and another letter case of the header name count as complete.
TEST(Listener, CompleteRequestsAreAnsweredAtOnceIncompleteOnesAfterTwoSeconds) {
  TempRouter r;
  ListenerProcess daemon(r);
  const std::string head = "POST /soap/server_sa HTTP/1.1\r\nHost: x\r\n";
  struct Case {
    std::string request;
    // True demands an answer in under 1500 ms, false one after at least 1800 ms; the gap between
    // the two absorbs scheduling noise.
    bool immediate;
  } cases[] = {
      {head + "Content-length: 4\r\n\r\nabcd", true},
      {head + "Content-length: 4\r\n\r\nabcd\r\n", true},
      {head + "CONTENT-length: 4\r\n\r\nabcd", true},
      {head + "Content-length: 4\r\n\r\nabcde", false},
      {head + "Content-length:4\r\n\r\nabcd", false},
      {head + "\r\nabcd", false},
  };
  for (const auto& c : cases) {
    Timed t = send_and_time(daemon.port(), c.request);
    EXPECT_NE(t.reply.find("HTTP/1.1 200 OK"), std::string::npos) << c.request;
    // Far enough from the two-second idle wait for a loaded machine.
    if (c.immediate) EXPECT_LT(t.ms, 1500) << c.request;
    else EXPECT_GE(t.ms, 1800) << c.request;
  }
}

TEST(Listener, RequestIsCutToTheDeclaredLengthAndCarriesTheClientAddress) {
  TempRouter r;
  ListenerProcess daemon(r);
  TcpClient c(daemon.port(), "127.0.0.3");
  // The expected length is the size before the extra CR LF is added. Were those two bytes passed
  // on, the reply would show request.size() + 2.
  std::string request = post("/soap/server_sa", "abcd");
  c.send_all(request + "\r\n");
  std::string reply = c.receive(2000, 1);
  EXPECT_NE(reply.find(" 127.0.0.3 " + std::to_string(request.size())), std::string::npos) << reply;
}

TEST(Listener, AConnectionCarriesTwelveRequestsAndNoMore) {
  TempRouter r;
  ListenerProcess daemon(r);
  TcpClient c(daemon.port());
  // The call counter lives in the forked child and starts at 0, so request i is answered with "sa
  // i". The space after the number keeps "sa 1 " from matching a reply numbered 12.
  for (int i = 1; i <= 12; ++i) {
    ASSERT_TRUE(c.send_all(post("/soap/server_sa", "n")));
    std::string reply = c.receive(3000, 1);
    EXPECT_NE(reply.find("sa " + std::to_string(i) + " "), std::string::npos) << "request " << i;
  }
  // The result of this send is not checked, since the daemon may already have closed its end; only
  // the absence of a reply matters.
  c.send_all(post("/soap/server_sa", "n"));
  EXPECT_EQ(c.receive(3000, 1), "") << "the 13th request stays unanswered";
}

TEST(Listener, ConnectionCloseEndsTheConnectionRightAfterTheReply) {
  TempRouter r;
  ListenerProcess daemon(r);
  {
    TcpClient c(daemon.port());
    c.send_all(post("/soap/server_sa", "one", "Connection: close\r\n"));
    EXPECT_NE(c.receive(3000, 1).find("200 OK"), std::string::npos);
    // Timing starts once the reply is in, so only the delay between reply and close is measured.
    long replied = now_ms();
    // Well before the keep-alive wait of 2.05 s would run out.
    EXPECT_TRUE(c.closed_by_peer(3000));
    EXPECT_LT(now_ms() - replied, 1500);
    c.send_all(post("/soap/server_sa", "two"));
    EXPECT_EQ(c.receive(1000, 1), "");
  }
  {
    // A request that never completes is answered after the idle wait; its
    // Connection: close is honoured too.
    TcpClient c(daemon.port());
    // There is no Content-length here, so the daemon can only treat the request as finished when
    // the idle wait ends; the 4000 ms below leaves room for that.
    c.send_all("POST /soap/server_sa HTTP/1.1\r\nConnection: close\r\n\r\nabc");
    EXPECT_NE(c.receive(4000, 1).find("200 OK"), std::string::npos);
    long replied = now_ms();
    EXPECT_TRUE(c.closed_by_peer(3000));
    EXPECT_LT(now_ms() - replied, 1500);
  }
  // Without it the connection still carries the next request.
  TcpClient c(daemon.port());
  // The counterpart to the blocks above: an explicit keep-alive must not be mistaken for close, so
  // a second request is answered on the same socket.
  c.send_all(post("/soap/server_sa", "one", "Connection: keep-alive\r\n"));
  EXPECT_NE(c.receive(3000, 1).find("sa "), std::string::npos);
  c.send_all(post("/soap/server_sa", "two"));
  EXPECT_NE(c.receive(3000, 1).find("200 OK"), std::string::npos);
}

TEST(Listener, OversizedRequestIsDroppedWithoutReply) {
  TempRouter r;
  ListenerProcess daemon(r);
  TcpClient c(daemon.port());
  // The request line takes 31 bytes and "X: " another 3, so 8234 bytes arrive without a blank
  // line, more than the 8191 a request may fill.
  c.send_all("POST /soap/server_sa HTTP/1.1\r\nX: " + std::string(8200, 'a'));
  EXPECT_EQ(c.receive(3000), "");
  EXPECT_TRUE(c.closed_by_peer(3000));
  // The daemon goes on serving.
  TcpClient next(daemon.port());
  next.send_all(post("/soap/server_sa", "ok"));
  EXPECT_NE(next.receive(2000, 1).find("200 OK"), std::string::npos);
}

TEST(Listener, BinaryAndNeverCompletedRequestsDoNotStopTheDaemon) {
  TempRouter r;
  ListenerProcess daemon(r);
  {
    TcpClient c(daemon.port());
    std::string junk;
    // 37 is odd, so the products run through all 256 byte values, starting with a zero byte,
    // before they repeat. 3000 bytes stay within the buffer, so this is not the oversized case.
    for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 37) & 0xFF);
    c.send_all(junk);
    c.receive(2500);
  }
  {
    TcpClient c(daemon.port());
    // Three of the 99999999 declared bytes are sent and the block ends without reading, so the
    // daemon meets a request that can never be completed.
    c.send_all("POST /soap/server_sa HTTP/1.1\r\nContent-length: 99999999\r\n\r\nabc");
  }
  TcpClient next(daemon.port());
  next.send_all(post("/soap/server_sa", "ok"));
  EXPECT_NE(next.receive(5000, 1).find("200 OK"), std::string::npos);
}

TEST(Listener, SilentClientIsDroppedAfterTwoSecondsAndHoldsOthersMeanwhile) {
  TempRouter r;
  ListenerProcess daemon(r);
  TcpClient silent(daemon.port(), "127.0.0.4");
  // Timed from the silent client's connect: an oversleep below must not
  // shorten the wait that is measured.
  long start = now_ms();
  // Gives the daemon time to take the silent client before the second one connects; the measured
  // wait depends on that order.
  usleep(100000);
  TcpClient other(daemon.port(), "127.0.0.5");
  other.send_all(post("/soap/server_sa", "x"));
  std::string reply = other.receive(5000, 1);
  long waited = now_ms() - start;
  EXPECT_NE(reply.find("200 OK"), std::string::npos);
  // One connection is served at a time, so the second client waits out the silent one's two
  // seconds; 1700 leaves some tolerance.
  EXPECT_GE(waited, 1700);
  EXPECT_TRUE(silent.closed_by_peer(3000));
}

// Clients that queue while one is served are taken one after the other
// without the listener's wait, each socket close-on-exec; a silent client
// among them is still held for the whole idle wait before it is dropped.
TEST(Listener, QueuedClientsAreServedInTurnAndASilentOneStillWaitsItsTwoSeconds) {
  TempRouter r;
  ListenerProcess daemon(r);
  auto request = [](const std::string& body) { return post("/soap/server_sa", body, "Connection: close\r\n"); };
  // This client connects first and sends last. While the daemon waits for its request, the silent
  // client and the four others queue up behind it in that order, which needs the setup to finish
  // within the idle wait.
  TcpClient before(daemon.port(), "127.0.0.2");
  TcpClient silent(daemon.port(), "127.0.0.3");
  std::vector<std::unique_ptr<TcpClient>> after;
  for (int i = 0; i < 4; ++i) after.push_back(std::make_unique<TcpClient>(daemon.port(), "127.0.0.4"));
  for (auto& c : after) c->send_all(request("queued"));
  before.send_all(request("first"));
  std::string first = before.receive(5000, 1);
  long replied = now_ms();
  EXPECT_NE(first.find("cloexec=1"), std::string::npos) << first;
  for (auto& c : after) {
    // 8000 ms covers the silent client's idle wait, which falls between the first reply and these.
    std::string reply = c->receive(8000, 1);
    EXPECT_NE(reply.find(" 127.0.0.4 "), std::string::npos) << reply;
    EXPECT_NE(reply.find("cloexec=1"), std::string::npos) << reply;
  }
  EXPECT_GE(now_ms() - replied, 1700) << "the silent client held the others for its idle wait";
  EXPECT_TRUE(silent.closed_by_peer(3000));
}

TEST(Listener, WaitsWhileTheLanAddressIsUnset) {
  TempRouter r;
  // Set before the fork, so the daemon sees the unset address from its first look.
  zeloNvramConfig_set("lan_ipaddr", "0.0.0.0");
  // Passing false skips the constructor's wait of up to 5 s for a port that is not expected to
  // open yet.
  ListenerProcess daemon(r, false);
  EXPECT_FALSE(daemon.wait_listening(1500));
  // This write happens in the test process while the child is already running, so the test also
  // shows that the listener looks at the store again while it waits.
  zeloNvramConfig_set("lan_ipaddr", "192.168.1.1");
  EXPECT_TRUE(daemon.wait_listening(3000));
}

}  // namespace
