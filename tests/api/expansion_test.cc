/*
 * Tests how reply templates become XML: data2XML copies text, hands each tag to the registry row
 * found for it, and puts the escaped value in its place. Most tests swap in a small registry of
 * fake handlers, so the output shows which row ran and with which arguments. Others call
 * xmlValueConvert directly to check escaping and cutting. The last ones look at row selection, in
 * a registry with overlapping keywords and in plind's own. The registry in use, NVRAM and several
 * value buffers are shared state, so tests set them before expanding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "api_test_support.h"
#include "arguments.h"
#include "core_handlers.h"
#include "handler_registry.h"
#include "nvram.h"
#include "reply_templates.h"
#include "response.h"
#include "router_fixture.h"
#include "template_expand.h"

namespace {

// A handler is a plain function with no room for test data, so tests pass the wanted value through
// this global.
std::string g_fixed_value;
int fixed(int, HandlerArgs&, char* value) {
  std::strcpy(value, g_fixed_value.c_str());
  return 0;
}
// Returns text with markup in it, to show that the row getSupportFeatureListXML is left out of
// escaping.
int markup(int, HandlerArgs&, char* value) {
  std::strcpy(value, "<feature>a&b</feature>");
  return 0;
}
int mapping_count(int, HandlerArgs&, char* value) {
  std::strcpy(value, "3");
  return 0;
}
// "argc:arg0|arg1|..."
int echo_args(int argc, HandlerArgs& args, char* value) {
  // The count is printed as well, since no argument and one empty argument would otherwise look
  // alike.
  std::string text = std::to_string(argc) + ":";
  for (int i = 0; i < argc; ++i) text += std::string(args[i]) + (i + 1 < argc ? "|" : "");
  std::strcpy(value, text.c_str());
  return 0;
}
// This handler and second only tell which of two rows with overlapping keywords was chosen.
int first(int, HandlerArgs&, char* value) {
  std::strcpy(value, "first");
  return 0;
}
int second(int, HandlerArgs&, char* value) {
  std::strcpy(value, "second");
  return 0;
}

// Order matters: wlan_5G_channel has to stand before wlan_5G, whose keyword occurs in it. The
// notYetThere row has no handler, to test a keyword that is known but not served. The closing null
// pair is not a row and is left out when the table is installed.
constexpr HandlerEntry kTestRegistry[] = {
    {"sa_response_code", sa_response_code},
    {"fixedValue", fixed},
    {"getSupportFeatureListXML", markup},
    {"port_mapping_num", mapping_count},
    {"tmStatistics", echo_args},
    {"wlan_5G_channel", first},
    {"wlan_5G", second},
    {"notYetThere", nullptr},
    {"getUserSettings", getUserSettings},
    {nullptr, nullptr},
};

class Expansion : public ::testing::Test {
 protected:
  // Leaves off the closing null pair, whose keyword could not be searched for.
  Expansion() { sa_useHandlerRegistry(std::span(kTestRegistry, std::size(kTestRegistry) - 1)); }
  // An empty span brings back plind's own registry, which later tests read.
  ~Expansion() override { sa_useHandlerRegistry({}); }
  // Cutting is not an error: data2XML has to return 1 even when the step limit or the buffer ends
  // the output early.
  std::string expand(const std::string& tmpl, long limit = kExpandLimit, std::size_t out_size = 1 << 18) {
    std::vector<char> out(out_size);
    EXPECT_EQ(data2XML(tmpl.c_str(), out.data(), out.size(), limit), 1);
    return out.data();
  }
  TempRouter router_;
};

// Escaping grows the text in place, so the buffer is widened to full size first; the added zero
// bytes also end the string.
std::string escaped(std::string text) {
  std::vector<char> buf(text.begin(), text.end());
  buf.resize(kValueBufferSize);
  xmlValueConvert(buf.data(), buf.size());
  return buf.data();
}

// Apostrophes stay bare, and known entities and numeric references are not escaped twice. An
// ampersand that starts neither, as in nbsp or an unfinished amp, is escaped itself.
TEST(XmlValueConvert, EscapesMarkupAndLoneAmpersands) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a<b & c", "a&lt;b &amp; c"},
      {"a&amp;b", "a&amp;b"},
      {"\"q\" 'a' >", "&quot;q&quot; 'a' &gt;"},
      {"&lt;&gt;&quot;&apos;&#38;&#x41;", "&lt;&gt;&quot;&apos;&#38;&#x41;"},
      {"&am &ampx &nbsp;", "&amp;am &amp;ampx &amp;nbsp;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
}

TEST(XmlValueConvert, CutsAt2047CharactersAndNeverInsideAnEntity) {
  char buf[kValueBufferSize];
  std::string plain(3000, 'x');
  std::strcpy(buf, plain.c_str());
  xmlValueConvert(buf, sizeof buf);
  EXPECT_EQ(std::strlen(buf), 2047u);

  // Each ampersand becomes five characters. 409 of them make 2045, and one more would make 2050,
  // past the limit of 2047, so the result stops two characters short instead of splitting an
  // entity.
  std::string amps(1000, '&');
  std::strcpy(buf, amps.c_str());
  EXPECT_EQ(xmlValueConvert(buf, sizeof buf), 0) << "5000 escaped characters do not fit";
  std::string out = buf;
  EXPECT_EQ(out.size(), 2045u) << "409 whole entities";
  EXPECT_EQ(out.substr(out.size() - 5), "&amp;");

  // Six bytes hold five characters and the end mark. The letter a and a whole entity need six
  // characters, so output ends after a, and the b behind it is dropped too, although it would fit.
  std::strcpy(buf, "a&b");
  EXPECT_EQ(xmlValueConvert(buf, 6), 0) << "a small buffer holds only what fits";
  EXPECT_STREQ(buf, "a");
}

// Text with nothing to escape stays as it is, cut to the buffer (a cut
// result is 0) and to the 2047 characters of the working copy.
TEST(XmlValueConvert, TextWithoutMarkupIsOnlyCut) {
  struct Case {
    std::string text;
    std::size_t size;
    std::string out;
    int result;
  } cases[] = {
      {"abcdef", 4, "abc", 0},
      {"abc", 4, "abc", 1},
      {"", 1, "", 1},
      {std::string(2047, 'x'), kValueBufferSize, std::string(2047, 'x'), 1},
      {std::string(2100, 'x'), kValueBufferSize, std::string(2047, 'x'), 1},
      {std::string(2100, 'x') + "<", kValueBufferSize, std::string(2047, 'x'), 1},
      {std::string(2100, 'x'), 100, std::string(99, 'x'), 0},
  };
  for (const auto& c : cases) {
    // At least as long as the text, so that copying fits even where the size passed is smaller.
    // The z filling makes a missing end mark show up in the comparison.
    std::vector<char> buf(std::max(c.size, c.text.size() + 1), 'z');
    std::memcpy(buf.data(), c.text.c_str(), c.text.size() + 1);
    EXPECT_EQ(xmlValueConvert(buf.data(), c.size), c.result) << c.text.size() << " in " << c.size;
    EXPECT_EQ(std::string(buf.data()), c.out) << c.text.size() << " in " << c.size;
  }
}

// The call text has 13 characters. After 240 blanks it ends at 253 and fits; after 250 blanks only
// the first five letters of the name remain, which match no row.
TEST_F(Expansion, TagTextIsCutAt255Characters) {
  g_fixed_value = "v";
  EXPECT_EQ(expand("[<%" + std::string(240, ' ') + "fixedValue();%>]"), "[v]");
  EXPECT_EQ(expand("[<%" + std::string(250, ' ') + "fixedValue();%>]"), "[]") << "the name is cut";
}

TEST_F(Expansion, ReplacesEachTagAndKeepsEverythingElse) {
  g_fixed_value = "v";
  // The handler sa_response_code takes its text from this global.
  std::strcpy(statusError, "001");
  std::string tmpl = "<a>\r\n  <x><%fixedValue();%></x>\r\n<c><%sa_response_code();%></c>\r\n";
  EXPECT_EQ(expand(tmpl), "<a>\r\n  <x>v</x>\r\n<c>001</c>\r\n");
  EXPECT_EQ(expand("<%% not a tag"), "<%% not a tag") << "no closing mark: plain text";
}

TEST_F(Expansion, ValuesAreEscapedExceptMarkupAndTheDeviceTable) {
  g_fixed_value = "a<b & c";
  EXPECT_EQ(expand("<%fixedValue();%>"), "a&lt;b &amp; c");
  EXPECT_EQ(expand("<%getSupportFeatureListXML();%>"), "<feature>a&b</feature>");
  // This tag has no row in the test registry; its text comes straight from the global value3 and
  // is not escaped.
  std::strcpy(value3, "<Device>1</Device>");
  EXPECT_EQ(expand("[<%ap_getAttachDeviceTable();%>]"), "[<Device>1</Device>]");
  // Emptied so that the table text does not reach a later test.
  value3[0] = '\0';
  g_fixed_value = std::string(3000, 'y');
  EXPECT_EQ(expand("<%fixedValue();%>").size(), 2047u);
}

// A tag without a row and a row without a handler behave the same: nothing in the output and one
// log line with the tag text.
TEST_F(Expansion, UnknownTagsAndMissingHandlersExpandToNothing) {
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  std::string out = expand("[<%noSuchThing();%>][<%notYetThere();%>]");
  std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = 0;
  EXPECT_EQ(out, "[][]");
  EXPECT_NE(log.find("command not found! noSuchThing();\n"), std::string::npos) << log;
  EXPECT_NE(log.find("command not found! notYetThere();\n"), std::string::npos) << log;
}

// With UPnP off the row is passed over although it has a handler, and the tag expands to nothing.
TEST_F(Expansion, PortMappingTagsNeedUpnp) {
  zeloNvramConfig_set("upnp_turn_on", "1");
  EXPECT_EQ(expand("<%port_mapping_num();%>"), "3");
  zeloNvramConfig_set("upnp_turn_on", "0");
  EXPECT_EQ(expand("<%port_mapping_num();%>"), "");
}

// A row matches when its keyword occurs anywhere in the tag. The ssid tag has no row of its own
// and falls to wlan_5G; the channel tag contains both keywords and goes to the earlier row.
TEST_F(Expansion, FirstRegistryRowWhoseKeywordOccursWins) {
  EXPECT_EQ(expand("<%wlan_5G_channel();%>"), "first");
  EXPECT_EQ(expand("<%wlan_5G_ssid();%>"), "second");
}

// Blanks after a comma and quotes are stripped. Empty brackets count as one empty argument, no
// brackets as none. From the eleventh on arguments are dropped, and each one is cut to 29
// characters, here the alphabet plus 012.
TEST_F(Expansion, TagArguments) {
  struct Case {
    const char* tag;
    const char* value;
  } cases[] = {
      {"<%tmStatistics(today, \"ctime\");%>", "2:today|ctime"},
      {"<%tmStatistics();%>", "1:"},
      {"<%tmStatistics;%>", "0:"},
      {"<%tmStatistics(a,b,c,d,e,f,g,h,i,j,k,l);%>", "10:a|b|c|d|e|f|g|h|i|j"},
      {"<%tmStatistics(abcdefghijklmnopqrstuvwxyz0123456789);%>", "1:abcdefghijklmnopqrstuvwxyz012"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.tag), c.value) << c.tag;
}

TEST_F(Expansion, StepLimitAndOutputBound) {
  g_fixed_value = "0123456789";
  EXPECT_EQ(expand("abcdefgh", 0), "");
  EXPECT_EQ(expand("abcdefgh", 3), "abc");
  // Two letters take two steps and the tag the third. The value is cut to three bytes, the limit
  // is used up, and cd is not copied.
  EXPECT_EQ(expand("ab<%fixedValue();%>cd", 3), "ab012") << "a value takes at most limit bytes, a tag one step";
  // Eight bytes leave room for seven characters: ab and five digits.
  EXPECT_EQ(expand("ab<%fixedValue();%>cd", kExpandLimit, 8), "ab01234") << "never past the buffer";
}

// An opening bracket that starts no tag costs one step like any other character. Five steps cover
// the plain text before the tag, and the sixth expands it, leaving none for d.
TEST_F(Expansion, PlainTextAroundLoneMarksCountsOneStepACharacter) {
  g_fixed_value = "v";
  EXPECT_EQ(expand("a<b<c<%fixedValue();%>d", 5), "a<b<c");
  EXPECT_EQ(expand("a<b<c<%fixedValue();%>d", 6), "a<b<cv");
  EXPECT_EQ(expand("<<%fixedValue();%><", 3), "<v<");
  EXPECT_EQ(expand("x<y<z", kExpandLimit, 4), "x<y");
  EXPECT_EQ(expand("<%fixedValue();%><%fixedValue();%>x<"), "vvx<");
}

// A percent sign right before a tag must not hide the tag, and an opening mark without its closing
// one is copied as text.
TEST_F(Expansion, PercentSignsOutsideTagsArePlainText) {
  g_fixed_value = "v";
  EXPECT_EQ(expand("5%<a>%<%fixedValue();%>%"), "5%<a>%v%");
  EXPECT_EQ(expand("%<%fixedValue();%><%"), "%v<%");
  EXPECT_EQ(expand("<x%<%fixedValue();%>", 3), "<x%");
  EXPECT_EQ(expand("<x%<%fixedValue();%>", 4), "<x%v");
}

TEST_F(Expansion, GetUserSettingsReadsTheWebServerArguments) {
  std::memset(http_cmd_data, 0, sizeof http_cmd_data);
  // The slots used are not the first ones, so the handler has to search by index. The tag may give
  // a name or a number: 65403 is 0xFF7B. NewMac1 fills no slot and expands to nothing.
  http_cmd_data[3] = {0xFF7A, "Video"};  // NewQoSName
  http_cmd_data[4] = {0xFF7B, "High"};
  EXPECT_EQ(expand("<%getUserSettings(NewQoSName);%>/<%getUserSettings(65403);%>/<%getUserSettings(NewMac1);%>"),
            "Video/High/");
  std::memset(http_cmd_data, 0, sizeof http_cmd_data);
}

// Every tag of every reply template can be served by some row of plind's
// registry, so no template waits for a keyword the registry lacks.
TEST(HandlerRegistry, ServesEveryTemplateTag) {
  // Group 1 is the tag text between the marks; tags with a percent sign inside are not matched.
  std::regex tag("<%([^%]*)%>");
  std::set<std::string> unknown;
  for (const auto& entry : sa_replyTemplates) {
    std::string body = entry.body;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), tag); it != std::sregex_iterator(); ++it) {
      std::string text = (*it)[1];
      bool found = false;
      // Only the keyword is compared, so a row that has no handler yet counts as serving the tag
      // here.
      for (const auto& row : sa_handlerRegistry())
        if (text.find(row.keyword) != std::string::npos) found = true;
      if (!found) unknown.insert(text);
    }
  }
  // The message is built only on failure, so the set is not empty when its first element is read.
  EXPECT_TRUE(unknown.empty()) << *unknown.begin();
}

}  // namespace

namespace {

// The position is the number given to named in the registry below. It differs from the row
// position after abcd, which has no handler and so no name here.
constexpr const char* kRowNames[] = {"abcde", "bcd", "zz_bcd_zz", "port_map", "port_map_ext", "wide"};
template <int N>
int named(int, HandlerArgs&, char* value) {
  std::strcpy(value, kRowNames[N]);
  return 0;
}

// Keywords that occur in one another, a row not served yet, and a
// port-mapping keyword inside a longer one.
constexpr HandlerEntry kShadowingRegistry[] = {
    {"abcde", named<0>},    {"bcd", named<1>},          {"abcd", nullptr},   {"zz_bcd_zz", named<2>},
    {"port_map", named<3>}, {"port_map_ext", named<4>}, {"wide", named<5>},
};

}  // namespace

// For the tag abcd the keyword abcde does not occur, but bcd does and comes first. Arguments count
// as well, so wide with zz_bcd_zz inside its brackets also goes to bcd. With UPnP off the row
// port_map is skipped because its keyword is part of a port mapping name; port_map_ext is not, so
// it takes over its own tag.
TEST(HandlerRegistry, TheRowThatServesATagDependsOnEveryEarlierKeyword) {
  TempRouter router;
  sa_useHandlerRegistry(kShadowingRegistry);
  struct Case {
    const char* tag;
    const char* with_upnp;
    const char* without_upnp;
  } cases[] = {
      {"abcde();", "abcde", "abcde"},
      {"bcd();", "bcd", "bcd"},
      {"abcd();", "bcd", "bcd"},
      {"zz_bcd_zz();", "bcd", "bcd"},
      {"zzabcdezz();", "abcde", "abcde"},
      {" wide ( zz_bcd_zz ) ;", "bcd", "bcd"},
      {"wide();", "wide", "wide"},
      {"port_map_ext();", "port_map", "port_map_ext"},
      {"port_map();", "port_map", nullptr},
      {"nothing();", nullptr, nullptr},
  };
  for (const char* upnp : {"1", "0"}) {
    zeloNvramConfig_set("upnp_turn_on", upnp);
    for (const auto& c : cases) {
      const HandlerEntry* row = sa_findHandler(c.tag);
      const char* want = upnp[0] == '1' ? c.with_upnp : c.without_upnp;
      // Rows are compared by keyword, and no row found equals an expected null.
      EXPECT_STREQ(row ? row->keyword : nullptr, want) << c.tag << " upnp " << upnp;
    }
  }
  sa_useHandlerRegistry({});
}

// plind's own registry: every template tag and every keyword finds the row
// that a walk through the registry in order finds.
TEST(HandlerRegistry, LookupAgreesWithTheRegistryOrder) {
  TempRouter router;
  // A plain search in registry order to hold sa_findHandler against. It passes over rows without a
  // handler and, with UPnP off, rows whose keyword occurs in one of the two port mapping names.
  auto walk = [](const std::string& tag, bool upnp) -> const HandlerEntry* {
    for (const auto& row : sa_handlerRegistry()) {
      if (row.handler == nullptr || tag.find(row.keyword) == std::string::npos) continue;
      if (!upnp && std::string_view("port_mapping_num port_mapping_info").find(row.keyword) != std::string::npos)
        continue;
      return &row;
    }
    return nullptr;
  };
  std::set<std::string> tags;
  std::regex tag("<%([^%]*)%>");
  for (const auto& entry : sa_replyTemplates) {
    std::string body = entry.body;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), tag); it != std::sregex_iterator(); ++it)
      tags.insert((*it)[1]);
  }
  // Adds a tag for every keyword, so rows that no template uses are compared too.
  for (const auto& row : sa_handlerRegistry()) tags.insert(std::string(row.keyword) + "();");
  // Guards against a small test registry still being installed, which would make the comparison
  // mean little.
  ASSERT_GT(sa_handlerRegistry().size(), 100u);
  for (bool upnp : {true, false}) {
    zeloNvramConfig_set("upnp_turn_on", upnp ? "1" : "0");
    // Compares addresses, so both searches have to end at the same row, not just at an equal
    // keyword.
    for (const auto& text : tags) EXPECT_EQ(sa_findHandler(text.c_str()), walk(text, upnp)) << text;
  }
}
