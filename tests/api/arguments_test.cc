/*
 * Feeds whole HTTP requests to sa_parseRcvCmd and checks both its result code and what it leaves
 * in the shared cmd_data table. Element text goes through parse, which wraps it in a SOAP envelope
 * with matching headers, and entries then reads the used slots back. Since the table is global,
 * entries has to be called before the next parse. Further tests cover arguments that are acted on
 * during parsing, the storing of blocked keywords in NVRAM, and what the parser prints at debug
 * level 3.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "api_hooks.h"
#include "arguments.h"
#include "log.h"
#include "nvram.h"
#include "router_fixture.h"
#include "vocabulary.h"

namespace {

// Body text goes in unescaped, so a test can send broken markup, while Content-length still counts
// the bytes really sent.
std::string request_with_body(const std::string& body_inner) {
  std::string body = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope><SOAP-ENV:Body><M1:Act>" + body_inner +
                     "</M1:Act></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  return "POST /soap/server_sa HTTP/1.1\r\nSOAPAction: x\r\nContent-length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Passes the length of headers and body together, since the parser has to find the SOAP body in
// the request itself.
int parse(const std::string& body_inner) {
  std::string req = request_with_body(body_inner);
  return sa_parseRcvCmd(req.c_str(), static_cast<int>(req.size()));
}

using Entries = std::vector<std::pair<std::int32_t, std::string>>;
// Index 0 marks a free slot. A slot with an index but no data is kept, which lets tests tell an
// argument that was found but not stored from one that was absent. The strings are copies, so a
// result outlives the next parse.
Entries entries() {
  Entries out;
  for (const auto& e : cmd_data)
    if (e.index != 0) out.emplace_back(e.index, e.data);
  return out;
}

// The request names SSID, channel, region, but the slots follow the argument table: 0xFF17,
// 0xFF19, 0xFF2F. Named and decimal references are decoded, while the unknown nbsp entity and a
// bare ampersand stay as sent. An attribute in the start tag does not get in the way, and an
// unknown element is passed over without an error.
TEST(ParseRcvCmd, UnescapesValuesAndFillsInTableOrder) {
  TempRouter r;
  EXPECT_EQ(parse("<NewSSID>a&amp;b</NewSSID><NewChannel xsi:type=\"xsd:string\">6</NewChannel>"
                  "<NewRegion>&lt;&gt;&quot;&apos;&#9;&#10;&#13;&nbsp;&</NewRegion><NewUnknownArg>1</NewUnknownArg>"),
            0);
  EXPECT_EQ(entries(), (Entries{{0xFF17, "<>\"'\t\n\r&nbsp;&"}, {0xFF19, "6"}, {0xFF2F, "a&b"}}))
      << "NewRegion and NewChannel come before NewSSID in the table";
}

TEST(ParseRcvCmd, ElementNamesArePrefixesAndCaseSensitive) {
  TempRouter r;
  // The search for NewSSID stops at the NewSSIDBroadcast start tag, takes the value from after its
  // closing bracket and runs on to the first NewSSID end tag. That is why the value holds the end
  // of one element and the start of the next.
  EXPECT_EQ(parse("<NewSSIDBroadcast>1</NewSSIDBroadcast><NewSSID>h</NewSSID>"), 0);
  EXPECT_EQ(entries(), (Entries{{0xFF16, "1"}, {0xFF2F, "1</NewSSIDBroadcast><NewSSID>h"}}))
      << "<NewSSID also matches <NewSSIDBroadcast, which stands first";
  // The two entries of the parse before are gone as well, so a call that finds nothing still
  // empties the table.
  EXPECT_EQ(parse("<newssid>home</newssid><NewEnable></NewEnable><NewKey1>k"), 0);
  EXPECT_EQ(entries(), Entries{}) << "lower case, empty values and unended elements give nothing";
}

TEST(ParseRcvCmd, LengthLimits) {
  TempRouter r;
  std::string p32(32, 'p');
  // NewPassword has two table rows with the same index, and each is filled from the one element.
  // With 33 characters the first row still stores the value, then the second refuses it, leaving
  // its index set and its data empty beside code 605.
  EXPECT_EQ(parse("<NewPassword>" + p32 + "</NewPassword>"), 0);
  EXPECT_EQ(entries(), (Entries{{0xFF15, p32}, {0xFF15, p32}})) << "two table entries, one argument";
  EXPECT_EQ(parse("<NewPassword>" + p32 + "p</NewPassword>"), 605) << "the second entry allows 32";
  EXPECT_EQ(entries(), (Entries{{0xFF15, p32 + "p"}, {0xFF15, ""}}));
  // The limit here is one character: 11 is refused, while an escaped ampersand is five characters
  // on the wire but one after decoding.
  EXPECT_EQ(parse("<NewEnable>11</NewEnable>"), 605);
  EXPECT_EQ(parse("<NewEnable>&amp;</NewEnable>"), 0) << "the unescaped length counts";
  std::string l72(72, 'l');
  EXPECT_EQ(parse("<NewLogDetails>" + l72 + "</NewLogDetails>"), 605) << "an entry holds 71 bytes";
  EXPECT_EQ(parse("<NewLogDetails>" + l72.substr(1) + "</NewLogDetails>"), 0);
  EXPECT_EQ(sa_parseRcvCmd("POST / HTTP/1.1\r\n\r\n<NewSSID>x</NewSSID>", 40), 702) << "no SOAP body";
}

// Sends 21 arguments, already in table order, for 20 slots. The surplus one is dropped without an
// error code, so the result is still 0.
TEST(ParseRcvCmd, KeepsTheFirstTwentyInTableOrder) {
  TempRouter r;
  std::string body;
  const char* names[] = {"NewEnable",          "NewConnectionType", "NewISPLoginname",  "NewISPPassword",
                         "Newidletimer",       "NewPPTPMyIP",       "NewPPTPServerIP",  "NewBigpondAuthServer",
                         "NewAddressingType",  "NewExternalIPAddress", "NewSubnetMask", "NewDefaultGateway",
                         "NewPrimaryDNS",      "NewSecondaryDNS",   "NewMACAddressOverride", "NewMaxMTUSize",
                         "NewDNSEnabled",      "NewDNSServers",     "NewSessionID",     "NewSSIDBroadcast",
                         "NewRegion"};
  for (const char* n : names) body += std::string("<") + n + ">1</" + n + ">";
  EXPECT_EQ(parse(body), 0);
  Entries got = entries();
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(got.back().first, 0xFF16) << "NewRegion, the 21st, is dropped";
}

// These arguments have an effect while parsing, beyond filling a slot, and can decide the result
// code themselves.
TEST(ParseRcvCmd, SpecialArguments) {
  TempRouter r;
  // An all-zero MAC or the one stored as br-lan_mac passes. The third request differs in its last
  // digit and gets 402.
  zeloNvramConfig_set("br-lan_mac", "00:11:22:33:44:55");
  EXPECT_EQ(parse("<NewDUTMac>00:00:00:00:00:00</NewDUTMac>"), 0);
  EXPECT_EQ(parse("<NewDUTMac>00:11:22:33:44:55</NewDUTMac>"), 0);
  EXPECT_EQ(parse("<NewDUTMac>00:11:22:33:44:56</NewDUTMac>"), 402);

  // Static, so that the lambda can count without a capture.
  static int cleared = 0;
  ApiHooks hooks;
  hooks.speedtest_clear_error = [] { ++cleared; };
  sa_setApiHooks(hooks);
  // The leading number of the value becomes the result of the parse, so 3x gives 3, and the speed
  // test hook runs once on the way.
  EXPECT_EQ(parse("<Action>3x</Action>"), 3);
  EXPECT_EQ(cleared, 1);
  // The hooks are global and would otherwise stay installed for the tests that follow.
  sa_setApiHooks({});

  EXPECT_EQ(parse("<NewConfigFile xsi:type=\"xsd:base64Binary\">QUJD</NewConfigFile>"), 702)
      << "no configuration restore yet";
  EXPECT_EQ(entries(), (Entries{{0xFF13, ""}}));
  EXPECT_EQ(parse("<NewFirmware>QUJD</NewFirmware>"), 702) << "no firmware upload yet";
}

// The value is a count, then the words, each after an @ sign. The last row shows that bytes above
// 0x7F pass through unchanged and sort before the letter a, and that ab comes before the longer
// abc.
TEST(SetBlockName, LowerCaseSortedOnePerLine) {
  TempRouter r;
  struct Case {
    const char* value;
    const char* stored;
  } cases[] = {
      {"2@Foo@bar", "bar\nfoo"},
      {"1@Foo", "foo"},
      {"3@abc@ab@\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9\nab\nabc"},
  };
  for (const auto& c : cases) {
    // NewTimeZone is there to show that the search ends at NewBlockSiteName. The slot keeps its
    // index with empty data because the words go to NVRAM instead.
    EXPECT_EQ(parse(std::string("<NewBlockSiteName>") + c.value + "</NewBlockSiteName><NewTimeZone>x</NewTimeZone>"), 0);
    EXPECT_STREQ(zeloNvramConfig_get("bs_keywords"), c.stored) << c.value;
    EXPECT_STREQ(zeloNvramConfig_get("bs_keywords_temp"), c.stored);
    EXPECT_EQ(entries(), (Entries{{0xFF37, ""}})) << "later arguments are not searched";
  }
  zeloNvramConfig_set("bs_keywords", "kept");
  // Empty text, a count that is no number, a count without words and a missing count all return 0
  // and leave the stored list alone.
  for (const char* unchanged : {"", "x@a", "5", "@a"}) {
    EXPECT_EQ(sa_setBlockName(unchanged, std::strlen(unchanged)), 0);
    EXPECT_STREQ(zeloNvramConfig_get("bs_keywords"), "kept") << unchanged;
  }
  // A list that is too long gives 702 before anything is written, so the old words survive.
  std::string too_long = "1@" + std::string(1024, 'k');
  EXPECT_EQ(sa_setBlockName(too_long.data(), too_long.size()), 702);
  EXPECT_STREQ(zeloNvramConfig_get("bs_keywords"), "kept");
}

TEST(ParseRcvCmd, LogsNoValues) {
  TempRouter r;
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  std::string req = request_with_body("<NewPassword>s3cret-pw</NewPassword><OldPassword>old-s3cret</OldPassword>");
  // Puts a cookie right after the request line, so the log is also checked for the session id.
  req.insert(req.find("\r\n") + 2, "Cookie: sess_id=0123456789abcdef\r\n");
  sa_parseRcvCmd(req.c_str(), static_cast<int>(req.size()));
  std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  EXPECT_NE(log.find("Data is = POST /soap/server_sa HTTP/1.1\n"), std::string::npos) << log;
  // 65301 is 0xFF15, the index of NewPassword, and 9 is the length of the password sent: the log
  // may give the length but not the text.
  EXPECT_NE(log.find("command_found = 1, index = 65301, content_len = 9 <NewPassword-</NewPassword>"),
            std::string::npos)
      << log;
  for (const char* secret : {"s3cret-pw", "old-s3cret", "0123456789"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

}  // namespace
