/*
 * Exercises the string helpers, mostly through tables of inputs, with weight on the edges: empty
 * text, partial matches, full buffers and malformed addresses. The helpers are called directly and
 * share no state between tests.
 */
#include "strutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StrUtil, CaseInsensitiveSearchAndCompare) {
  const char* text = "POST /Soap/Server_SA HTTP/1.1";
  EXPECT_EQ(stristr(text, "soap/server_sa"), text + 6);
  EXPECT_EQ(stristr(text, "missing"), nullptr);
  EXPECT_EQ(stricmp("Content-Length", "content-length"), 0);
  EXPECT_NE(stricmp("abc", "abd"), 0);
  char word[] = "MiXeD";
  EXPECT_STREQ(strToLower(word), "mixed");
  EXPECT_STREQ(strToUpper(word), "MIXED");
}

TEST(StrUtil, CaseInsensitiveSearchFindsTheFirstMatch) {
  struct Case {
    const char* text;
    const char* pattern;
    int at;  // -1: not found
  } cases[] = {
      {"xxContent-LENGTH: 5", "content-length: ", 2},
      {"aaab", "AAB", 1},
      {"content-lengthcontent-length: ", "Content-length: ", 14},
      {"abc", "abcd", -1},
      {"abC", "c", 2},
      {"a-b-c", "-C", 3},
      {"\xe9t\xc9", "\xc9", 2},
      {"", "a", -1},
      {"text", "", 0},
  };
  // In the repeated "content-length" row the first word fails at the colon, so the search must
  // resume and match at 14. Bytes above 127 are compared exactly, which is why \xc9 is found at 2
  // and not at 0.
  for (const auto& c : cases) {
    const char* found = stristr(c.text, c.pattern);
    EXPECT_EQ(found ? found - c.text : -1, c.at) << c.text << " / " << c.pattern;
  }
}

TEST(StrUtil, GetTokensSplitsCutsAndStopsAtMax) {
  TokenRow rows[3];
  // The empty token between the two semicolons takes the third row, so "c" is dropped.
  EXPECT_EQ(getTokens("a,b;;c", ",;", rows, 3), 3);
  EXPECT_STREQ(rows[0], "a");
  EXPECT_STREQ(rows[1], "b");
  EXPECT_STREQ(rows[2], "");
  std::string long_token(300, 'x');
  EXPECT_EQ(getTokens(long_token.c_str(), ",", rows, 3), 1);
  EXPECT_EQ(std::strlen(rows[0]), 127u);
}

TEST(StrUtil, AddressAndMaskValidation) {
  struct Case {
    const char* text;
    int ip;
    int mask;
  } cases[] = {
      {"192.168.1.1", 1, 0},   {"255.255.255.0", 1, 1}, {"0.0.0.0", 0, 0},   {"255.255.255.255", 0, 1},
      {"256.1.1.1", 0, 0},     {"1.2.3", 0, 0},         {"1.2.3.4.5", 0, 0}, {"a.b.c.d", 0, 0},
      {"255.0.255.0", 1, 0},   {"", 0, 0},              {"01.2.3.4", 1, 0},  {"1.2.3.4 ", 0, 0},
      {"255.255.128.0", 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isValidIpAddr(c.text) != 0, c.ip != 0) << c.text;
    EXPECT_EQ(isValidNetmask(c.text) != 0, c.mask != 0) << c.text;
  }
}

TEST(StrUtil, JoinTextCutsLikeSnprintf) {
  char out[8] = "xxxxxxx";
  EXPECT_EQ(join_text(out, sizeof out, {"ab", "", "cd"}), 4u);
  EXPECT_STREQ(out, "abcd");
  // Ten characters meet room for seven and the NUL. The result is the length written, 7, where
  // snprintf would report 10.
  EXPECT_EQ(join_text(out, sizeof out, {"abcd", "efgh", "ij"}), 7u);
  EXPECT_STREQ(out, "abcdefg") << "cut to the buffer, NUL-terminated";
  EXPECT_EQ(join_text(out, 1, {"abc"}), 0u);
  EXPECT_STREQ(out, "");
  out[0] = 'z';
  EXPECT_EQ(join_text(out, 0, {"abc"}), 0u);
  EXPECT_EQ(out[0], 'z') << "nothing written without room";
}
