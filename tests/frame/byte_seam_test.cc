// The request path driven from bytes: a whole request or a connection's
// byte stream goes in, the reply bytes come out, no socket involved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "listener.h"
#include "nvram.h"
#include "reply_out.h"
#include "router_fixture.h"
#include "routing.h"

namespace {

// What the management receiver saw, and what it answers: its request's
// length and bytes, through the one send of plind.
std::vector<std::string> g_seen;

int echo_receiver(char* request, int sock, unsigned int, int request_len) {
  g_seen.emplace_back(request, static_cast<std::size_t>(request_len));
  std::string reply = "seen " + std::to_string(request_len) + "\n";
  return upnp_send(sock, reply.data(), reply.size()) < 0 ? -1 : 0;
}

void collect(const char* data, std::size_t len, void* ctx) { static_cast<std::string*>(ctx)->append(data, len); }

std::string post(const std::string& body) {
  return "POST /soap/server_sa HTTP/1.1\r\nContent-length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A connection's bytes in pieces: "" stands for a client that falls silent.
struct Pieces {
  std::vector<std::string> pieces;
  std::size_t next = 0;
  std::size_t offset = 0;

  static int wait(void* ctx, long) {
    auto* p = static_cast<Pieces*>(ctx);
    if (p->next < p->pieces.size() && p->pieces[p->next].empty()) {
      ++p->next;
      return 0;
    }
    return 1;
  }
  static long receive(void* ctx, char* into, std::size_t room) {
    auto* p = static_cast<Pieces*>(ctx);
    if (p->next >= p->pieces.size()) return 0;
    const std::string& piece = p->pieces[p->next];
    std::size_t n = std::min(room, piece.size() - p->offset);
    std::memcpy(into, piece.data() + p->offset, n);
    p->offset += n;
    if (p->offset == piece.size()) {
      ++p->next;
      p->offset = 0;
    }
    return static_cast<long>(n);
  }
};

class ByteSeam : public ::testing::Test {
 protected:
  ByteSeam() {
    g_seen.clear();
    PostReceivers receivers;
    receivers.management = echo_receiver;
    upnp_set_receivers(receivers);
  }
  ~ByteSeam() override { upnp_set_receivers(PostReceivers{}); }

  std::string serve(std::vector<std::string> pieces) {
    Pieces input{std::move(pieces)};
    std::string replies;
    upnp_set_reply_capture(collect, &replies);
    serve_input(ConnectionInput{Pieces::wait, Pieces::receive, &input}, kNoSocket, 0);
    upnp_set_reply_capture(nullptr, nullptr);
    return replies;
  }

  TempRouter router_;
};

TEST_F(ByteSeam, AWholeRequestGoesInAsBytesAndItsReplyComesOut) {
  std::string request = post(std::string("a\0b", 3));
  std::string reply;
  EXPECT_EQ(upnp_answer_bytes(request.data(), request.size(), 0, collect, &reply), kRequestAnsweredKeepOpen);
  EXPECT_EQ(reply, "seen " + std::to_string(request.size()) + "\n");
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0], request) << "NUL bytes reach the receiver";

  std::string page;
  std::string get = "GET / HTTP/1.1\r\n\r\n";
  upnp_answer_bytes(get.data(), get.size(), 0, collect, &page);
  EXPECT_EQ(page.rfind("HTTP/1.0 400 Bad Request\r\n", 0), 0u) << page;
}

TEST_F(ByteSeam, AByteStreamIsServedAsTheListenerServesAConnection) {
  std::string first = post("one");
  std::string second = post("second");
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> handed_on;
  } cases[] = {
      {"requests cut anywhere", {first.substr(0, 5), first.substr(5), second.substr(0, 30), second.substr(30)},
       {first, second}},
      // No pipelining: what follows a request in the same bytes makes it
      // longer than it says, so it waits for the end of the stream.
      {"two requests in one receive", {first + second}, {first + second}},
      {"a partial request handed on when the client falls silent", {first.substr(0, 20), ""}, {first.substr(0, 20)}},
      {"a partial request handed on at the end of the stream", {second.substr(0, 40)}, {second.substr(0, 40)}},
  };
  for (const auto& c : cases) {
    g_seen.clear();
    std::string replies = serve(c.pieces);
    EXPECT_EQ(g_seen, c.handed_on) << c.what;
    EXPECT_EQ(static_cast<std::size_t>(std::count(replies.begin(), replies.end(), '\n')), c.handed_on.size()) << c.what;
  }
}

TEST_F(ByteSeam, AStreamCarriesTwelveRequestsAndNoMore) {
  // One request per receive, as a client waiting for each reply sends them.
  std::vector<std::string> pieces(13, post("n"));
  serve(pieces);
  EXPECT_EQ(g_seen.size(), 12u);
}

}  // namespace
