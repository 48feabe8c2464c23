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

}  // namespace
