// Requests the large-request check lets grow past the buffer, and everything
// else, which still ends at 8191 bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "listener_process.h"

namespace {

using listener_test::ListenerProcess;

constexpr std::size_t kLimit = 300000;

// Grants kLimit to requests that carry the header "X-Large: yes".
std::size_t grant_marked(const char* request, unsigned int) {
  const char* blank_line = std::strstr(request, "\r\n\r\n");
  const char* mark = std::strstr(request, "X-Large: yes\r\n");
  return mark != nullptr && mark < blank_line ? kLimit : 0;
}

std::string request_of_size(std::size_t total, bool marked, std::size_t declared_extra = 0) {
  std::string head = "POST /soap/server_sa HTTP/1.1\r\n";
  if (marked) head += "X-Large: yes\r\n";
  // The Content-length digits change the header size: settle it first.
  std::string tail = "\r\n\r\n";
  std::size_t body = total - head.size() - std::strlen("Content-length: ") - tail.size();
  for (int i = 0; i < 3; ++i)
    body = total - head.size() - std::strlen("Content-length: ") - std::to_string(body).size() - tail.size();
  std::string body_text(body, 'b');
  return head + "Content-length: " + std::to_string(body - declared_extra) + tail + body_text;
}

struct Outcome {
  std::string reply;
  bool closed;
};

Outcome send_one(int port, const std::string& request) {
  TcpClient c(port);
  c.send_all(request);
  std::string reply = c.receive(5000, 1);
  return {reply, reply.empty() && c.closed_by_peer(3000)};
}

TEST(LargeRequest, EveryOtherRequestStillEndsAt8191Bytes) {
  TempRouter r;
  ListenerProcess daemon(r, true, grant_marked);
  for (bool marked : {false, true}) {
    // Without the mark; or with it but the headers never complete within the buffer.
    auto request = [&](std::size_t total) {
      if (!marked) return request_of_size(total, false);
      std::string head = "POST /soap/server_sa HTTP/1.1\r\nX-Large: yes\r\nX-Pad: ";
      return head + std::string(total - head.size(), 'p');
    };
    std::string fits = request_of_size(8190, false);
    ASSERT_EQ(fits.size(), 8190u);
    EXPECT_NE(send_one(daemon.port(), fits).reply.find(" 8190"), std::string::npos);
    std::string over = request(8191);
    ASSERT_EQ(over.size(), 8191u);
    Outcome o = send_one(daemon.port(), over);
    EXPECT_EQ(o.reply, "") << "marked " << marked;
    EXPECT_TRUE(o.closed) << "marked " << marked;
  }
  std::string no_length = "POST /soap/server_sa HTTP/1.1\r\nX-Large: yes\r\n\r\n" + std::string(9000, 'b');
  EXPECT_TRUE(send_one(daemon.port(), no_length).closed) << "no declared length, no buffer";
}

TEST(LargeRequest, AGrantedRequestArrivesWholeAndTheConnectionGoesOn) {
  TempRouter r;
  ListenerProcess daemon(r, true, grant_marked);
  TcpClient c(daemon.port());
  for (std::size_t total : {std::size_t{8191}, std::size_t{200000}, kLimit - 2}) {
    std::string request = request_of_size(total, true);
    ASSERT_TRUE(c.send_all(request));
    std::string reply = c.receive(5000, 1);
    EXPECT_NE(reply.find(" " + std::to_string(total)), std::string::npos) << total << ": " << reply;
    // The next ordinary request on the same connection.
    ASSERT_TRUE(c.send_all(post("/soap/server_sa", "ok")));
    EXPECT_NE(c.receive(5000, 1).find("sa "), std::string::npos);
  }
  // A trailing CR LF after the declared body is allowed, as for any request.
  std::string request = request_of_size(20000, true, 2);
  ASSERT_TRUE(c.send_all(request));
  EXPECT_NE(c.receive(5000, 1).find(" 19998"), std::string::npos);
}

TEST(LargeRequest, BeyondTheGrantOrItsOwnLengthIsDropped) {
  TempRouter r;
  ListenerProcess daemon(r, true, grant_marked);
  EXPECT_TRUE(send_one(daemon.port(), request_of_size(kLimit - 1, true)).closed) << "declared beyond the grant";
  EXPECT_TRUE(send_one(daemon.port(), request_of_size(20000, true, 3)).closed) << "three bytes past its length";
  TcpClient next(daemon.port());
  next.send_all(post("/soap/server_sa", "ok"));
  EXPECT_NE(next.receive(5000, 1).find("200 OK"), std::string::npos) << "the daemon goes on";
}

}  // namespace
