#include <gtest/gtest.h>

#include <string>

#include "listener.h"

namespace {

TEST(CheckHttpRequest, CompletenessRules) {
  const std::string head = "POST /soap/server_sa HTTP/1.1\r\nHost: r\r\n";
  struct Case {
    std::string text;
    bool complete;
  } cases[] = {
      {head + "Content-length: 5\r\n\r\nhello", true},
      {head + "Content-length: 5\r\n\r\nhello\r\n", true},   // one trailing CR LF allowed
      {head + "Content-length: 5\r\n\r\nhello!", false},    // one byte more waits
      {head + "Content-length: 5\r\n\r\nhell", false},
      {head + "content-LENGTH: 5\r\n\r\nhello", true},       // any case
      {head + "Content-Length:5\r\n\r\nhello", false},       // the blank is required
      {head + "\r\nhello", false},                           // no length at all
      {head + "Content-length: 5\r\nhello", false},          // no blank line yet
      {head + "Content-length: 0\r\n\r\n", true},
      {head + "Content-length: -2\r\n\r\n", false},          // never cuts before the body
      {head + "Content-length: abc\r\n\r\n", true},          // atoi: 0
      {"\r\n\r\nContent-length: 0\r\n", false},              // the header may stand in the body
  };
  for (const auto& c : cases) {
    int header_len = -1, content_len = -1;
    EXPECT_EQ(check_http_request(c.text.c_str(), &header_len, &content_len), c.complete) << c.text;
  }
  int header_len = 0, content_len = 0;
  std::string text = head + "Content-length: 5\r\n\r\nhello";
  ASSERT_TRUE(check_http_request(text.c_str(), &header_len, &content_len));
  EXPECT_EQ(header_len, static_cast<int>(text.size()) - 5);
  EXPECT_EQ(content_len, 5);
}

TEST(RequestAsksClose, OnlyAConnectionHeaderListingCloseCounts) {
  const std::string line = "POST /soap/server_sa HTTP/1.1\r\n";
  struct Case {
    std::string text;
    bool close;
  } cases[] = {
      {line + "Connection: close\r\nContent-length: 0\r\n\r\n", true},
      {line + "Host: r\r\nCONNECTION:Close\r\n\r\n", true},
      {line + "Connection: keep-alive, close \r\n\r\n", true},
      {line + "Connection: Keep-Alive\r\n\r\n", false},
      {line + "Connection: closed\r\n\r\n", false},
      {line + "Proxy-Connection: close\r\n\r\n", false},
      {line + "X-Note: Connection: close\r\n\r\n", false},
      {line + "Host: r\r\n\r\nConnection: close\r\n", false},  // in the body
      {"Connection: close /soap/server_sa HTTP/1.1\r\n\r\n", false},  // the request line is no header
      {line + "Connection: close\r\nContent-length: 10\r\n", true},   // headers not yet complete
      {line + "Connection: close", true},
  };
  for (const auto& c : cases) EXPECT_EQ(request_asks_close(c.text.c_str()), c.close) << c.text;
}

}  // namespace
