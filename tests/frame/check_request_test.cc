#include <gtest/gtest.h>

#include <string>

#include "listener.h"
#include "routing.h"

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

// The length is the first "Content-length: " anywhere in the text, as a
// plain case-blind search finds it: inside another header's name or value
// too, and before a later real header.
TEST(CheckHttpRequest, TheFirstLengthTextCountsWhereverItStands) {
  const std::string line = "POST /soap/server_sa HTTP/1.1\r\n";
  struct Case {
    std::string head;
    int content_len;
  } cases[] = {
      {"Content-length: 3\r\n", 3},  // at the very start of the text
      {line + "X-Content-LENGTH: 3\r\nContent-length: 5\r\n", 3},
      {line + "X-Note: content-length: 3\r\nContent-length: 5\r\n", 3},
      {line + "Content-length:: 3\r\nContent-length: 5\r\n", 5},
      {line + "Host: a:b:c\r\nContent-length: 5\r\n", 5},
      {":" + line + "Content-length:5\r\ncontent-length: 7\r\n", 7},
      {line + "Content-lengt: 3\r\nContent-length: 5\r\n", 5},
  };
  for (const auto& c : cases) {
    std::string text = c.head + "\r\n" + std::string(static_cast<std::size_t>(c.content_len), 'b');
    int header_len = -1, content_len = -1;
    EXPECT_TRUE(check_http_request(text.c_str(), &header_len, &content_len)) << c.head;
    EXPECT_EQ(content_len, c.content_len) << c.head;
    EXPECT_EQ(header_len, static_cast<int>(c.head.size()) + 2) << c.head;
  }
}

// The header block ends at the first CR LF CR LF, whatever CRs and LFs
// come before it; the same search decides where SOAPACTION counts.
TEST(HttpHeaderEnd, IsTheFirstBlankLine) {
  for (std::string text : {"", "\r", "\r\n\r", "\r\n\r\n", "a\r\r\n\r\nb", "a\n\r\n\r\nb", "a\r\n\n\r\nb\r\n\r\n",
                           "POST / HTTP/1.1\r\nHost: x\r\n\r\nbody\r\n\r\n", "\r\r\r\r\n\r\n"}) {
    const char* end = http_header_end(text.c_str());
    std::size_t expected = text.find("\r\n\r\n");
    if (expected == std::string::npos) EXPECT_EQ(end, nullptr) << text;
    else EXPECT_EQ(end, text.c_str() + expected) << text;
  }
  EXPECT_TRUE(has_soapaction_header("POST / HTTP/1.1\r\r\nSOAPAction: x\r\r\n\r\n"));
  EXPECT_FALSE(has_soapaction_header("POST / HTTP/1.1\r\nHost: x\r\n\r\nsoapaction: x\r\n\r\n"));
}

}  // namespace
