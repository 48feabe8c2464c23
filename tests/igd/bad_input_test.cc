// Every field of the IGD port-mapping actions with bad values, and the
// malformed request forms: each answers its fault code and leaves the
// table, its file and the NAT rules as they were.
#include <string>
#include <vector>

#include "igd_fixture.h"
#include "soap_frame.h"

using namespace igd_test;

namespace {

// Service numbers are zero-based indexes into kServiceNames, while the control path counts from
// one: 2 posts to /Public_UPNP_C3 and 4 to /Public_UPNP_C5.
constexpr int kWANIP = 2;
constexpr int kWANPPP = 4;

// Digits only, so in a numeric field it is the length that is wrong, not the characters. The
// tables below expect the same code for it as for an empty value of the same field.
const std::string kHuge(1100, '7');

// A snapshot of the four places a mapping shows up: the stored count, the serialized table, the
// table's file and the NAT rules. The defaulted comparison covers them all, so a change in just
// one of them makes two snapshots differ.
struct State {
  std::string count, table, file;
  std::vector<std::string> rules;
  bool operator==(const State&) const = default;
};

// Each test runs many cases in one body, but SetUp runs once per test, so the cases call reset()
// themselves to start from the same single mapping.
class BadInput : public IgdRouter {
 protected:
  // One existing mapping (9999/UDP) so "unchanged" means something.
  void reset() {
    std::memset(portmapTable, 0, sizeof portmapTable);
    zeloNvramConfig_set("upnp_portmap_entry", "0");
    router_.write_file("/sim/nat.state", "");
    // The mapping is added through the service itself rather than written into the table, so that
    // count, table and rules all come from the code under test.
    ASSERT_EQ(fault_code(call(kWANIP, "AddPortMapping", with({}, {{"NewExternalPort", "9999"}, {"NewProtocol", "UDP"}}))), 0);
  }

  State state() const {
    PortmapImage image;
    portmap_serialize(image);
    return {zeloNvramConfig_get("upnp_portmap_entry"), std::string(image.begin(), image.end()),
            router_.read_file("/tmp/soap_portmap"), rules()};
  }

  // A request that succeeds as it stands, so when a case changes one field the resulting code can
  // be put down to that field. NewRemoteHost stays first: the duplicate test inserts right behind
  // it.
  static Args valid_add() {
    return {{"NewRemoteHost", ""},  {"NewExternalPort", "8080"},          {"NewProtocol", "TCP"},
            {"NewInternalPort", "80"}, {"NewInternalClient", "192.168.1.10"}, {"NewEnabled", "1"},
            {"NewPortMappingDescription", "web"}, {"NewLeaseDuration", "0"}};
  }

  // base with the named fields replaced.
  static Args with(Args base, const Args& changes) {
    // An empty base stands for valid_add(). Changes only overwrite arguments already present; a
    // name that base lacks is ignored, not appended.
    if (base.empty()) base = valid_add();
    for (const auto& [name, value] : changes)
      for (auto& arg : base)
        if (arg.first == name) arg.second = value;
    return base;
  }

  static Args without(Args base, const std::string& name) {
    std::erase_if(base, [&](const auto& a) { return a.first == name; });
    return base;
  }
};

struct FieldCase {
  const char* field;
  std::string value;
  int code;
  // Needed beside code because 0 alone does not mean stored: an empty NewExternalPort is answered
  // with 200, yet the table must stay as it was.
  bool added;  // success that stores a mapping
};

// Expected codes depend on how the value is wrong. For NewExternalPort, "-1" gives 402, "0" and
// "abc" both give 716, and 65536, one past the highest port, gives 718. Values go into the XML
// unescaped, so "&lt;80&gt;" is an escaped text while "<80>" is real markup inside the argument.
TEST_F(BadInput, AddPortMappingFields) {
  const FieldCase cases[] = {
      {"NewRemoteHost", "", 0, true},
      {"NewRemoteHost", "-1", 726, false},
      {"NewRemoteHost", "0", 726, false},
      {"NewRemoteHost", "abc", 726, false},
      {"NewRemoteHost", "1.2.3.4", 726, false},
      {"NewRemoteHost", "&lt;a&gt;&amp;", 726, false},
      {"NewRemoteHost", kHuge, 0, true},  // read as empty: the wildcard
      {"NewExternalPort", "", 0, false},
      {"NewExternalPort", "-1", 402, false},
      {"NewExternalPort", "0", 716, false},
      {"NewExternalPort", "abc", 716, false},
      {"NewExternalPort", "&lt;80&gt;", 716, false},
      {"NewExternalPort", "<80>", 716, false},
      {"NewExternalPort", "65536", 718, false},
      {"NewExternalPort", "99999999999999999999", 718, false},
      {"NewExternalPort", "-99999999999999999999", 402, false},
      {"NewExternalPort", kHuge, 0, false},
      {"NewProtocol", "", 0, false},
      {"NewProtocol", "-1", 402, false},
      {"NewProtocol", "0", 402, false},
      {"NewProtocol", "tcp", 402, false},
      {"NewProtocol", "TCP ", 402, false},
      {"NewProtocol", "&quot;TCP&quot;", 402, false},
      {"NewProtocol", kHuge, 0, false},
      {"NewInternalPort", "", 0, false},
      {"NewInternalPort", "-1", 402, false},
      {"NewInternalPort", "0", 715, false},
      {"NewInternalPort", "abc", 715, false},
      {"NewInternalPort", "70000", 718, false},
      {"NewInternalPort", kHuge, 0, false},
      {"NewInternalClient", "", 715, false},
      {"NewInternalClient", "-1", 402, false},
      {"NewInternalClient", "0", 402, false},
      {"NewInternalClient", "abc", 402, false},
      {"NewInternalClient", "10.0.0.5", 402, false},
      {"NewInternalClient", "192.168.1.1", 402, false},
      {"NewInternalClient", "192.168.1.256", 402, false},
      {"NewInternalClient", "192.168.1.10 ", 402, false},
      {"NewInternalClient", "&lt;192.168.1.10&gt;", 402, false},
      {"NewInternalClient", kHuge, 715, false},
      {"NewEnabled", "", 0, false},
      {"NewEnabled", "-1", 402, false},
      {"NewEnabled", "0", 0, true},
      {"NewEnabled", "2", 402, false},
      {"NewEnabled", "true", 402, false},
      {"NewEnabled", kHuge, 0, false},
      {"NewPortMappingDescription", "", 0, true},
      {"NewPortMappingDescription", "-1", 0, true},
      {"NewPortMappingDescription", "&lt;script&gt;&amp;", 0, true},
      {"NewPortMappingDescription", kHuge, 0, true},
      {"NewLeaseDuration", "", 0, false},
      {"NewLeaseDuration", "-1", 402, false},
      {"NewLeaseDuration", "0", 0, true},
      {"NewLeaseDuration", "3600", 725, false},
      {"NewLeaseDuration", "abc", 0, true},  // reads as 0
      {"NewLeaseDuration", kHuge, 0, false},
  };
  for (int service : {kWANIP, kWANPPP}) {
    for (const auto& c : cases) {
      reset();
      // Taken after reset(), so it includes the 9999/UDP mapping; a case that wiped the table
      // would be noticed as well as one that added to it.
      State before = state();
      std::string reply = call(service, "AddPortMapping", with({}, {{c.field, c.value}}));
      // The value is cut to 24 characters to keep the 1100-digit one out of failure messages.
      std::string label = std::string(c.field) + "=" + c.value.substr(0, 24) + " on C" + std::to_string(service + 1);
      EXPECT_EQ(fault_code(reply), c.code) << label;
      if (c.added) {
        // Two is the mapping from reset() plus the new one. A mapping added with NewEnabled "0" is
        // expected to have its rule too.
        EXPECT_EQ(std::string(zeloNvramConfig_get("upnp_portmap_entry")), "2") << label;
        EXPECT_EQ(rules().size(), 2u) << label;
      } else {
        EXPECT_TRUE(state() == before) << label;
      }
    }
  }
}

// State must be unchanged even where the code is 0: a delete with an empty port or protocol
// reports success but removes nothing, whereas leaving the argument out gives 714. Only one
// mapping exists, so index "1" is already past the end. With the indexes "5" and "0" in one
// request, 713 shows that the first counts.
TEST_F(BadInput, DeleteAndReadFields) {
  struct Case {
    const char* action;
    Args args;
    int code;
  } cases[] = {
      {"DeletePortMapping", {{"NewRemoteHost", "x"}, {"NewExternalPort", "9999"}, {"NewProtocol", "UDP"}}, 726},
      {"DeletePortMapping", {{"NewExternalPort", "9999"}, {"NewProtocol", "UDP"}}, 714},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", ""}, {"NewProtocol", "UDP"}}, 0},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "-1"}, {"NewProtocol", "UDP"}}, 714},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "0"}, {"NewProtocol", "UDP"}}, 714},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "abc"}, {"NewProtocol", "UDP"}}, 714},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", kHuge}, {"NewProtocol", "UDP"}}, 0},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", ""}}, 0},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", "udp"}}, 402},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", "TCP"}}, 714},
      {"DeletePortMapping", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}}, 714},
      {"DeletePortMapping", {}, 714},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", "x"}, {"NewExternalPort", "9999"}, {"NewProtocol", "UDP"}}, 726},
      {"GetSpecificPortMappingEntry", {{"NewExternalPort", "9999"}, {"NewProtocol", "UDP"}}, 714},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", ""}, {"NewExternalPort", "-1"}, {"NewProtocol", "UDP"}}, 402},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", ""}, {"NewExternalPort", ""}, {"NewProtocol", "UDP"}}, 714},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", ""}}, 402},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}, {"NewProtocol", kHuge}}, 402},
      {"GetSpecificPortMappingEntry", {{"NewRemoteHost", ""}, {"NewExternalPort", "9999"}}, 714},
      {"GetSpecificPortMappingEntry", {}, 714},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "-1"}}, 713},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "1"}}, 713},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "99999999999"}}, 713},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "abc"}}, 0},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", ""}}, 0},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", kHuge}}, 0},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "&lt;0&gt;"}}, 0},
      {"GetGenericPortMappingEntry", {{"NewPortMappingIndex", "5"}, {"NewPortMappingIndex", "0"}}, 713},
      {"GetGenericPortMappingEntry", {}, 713},
  };
  for (const auto& c : cases) {
    reset();
    State before = state();
    std::string reply = call(kWANIP, c.action, c.args);
    // Calling back() on an empty vector is undefined, so the cases without arguments are labelled
    // with an empty string.
    EXPECT_EQ(fault_code(reply), c.code) << c.action << " " << (c.args.empty() ? "" : c.args.back().second.substr(0, 20));
    EXPECT_TRUE(state() == before) << c.action;
  }
}

// The actions cover all five services. Each gets the same set of broken forms, and the expected
// code depends on the form alone, not on the service or action.
TEST_F(BadInput, MalformedRequestsOfEveryService) {
  struct Action {
    int service;
    const char* name;
  } actions[] = {{kWANIP, "AddPortMapping"},      {kWANIP, "DeletePortMapping"},
                 {kWANIP, "GetSpecificPortMappingEntry"}, {kWANIP, "GetGenericPortMappingEntry"},
                 {kWANIP, "SetConnectionType"},   {kWANIP, "GetStatusInfo"},
                 {kWANPPP, "AddPortMapping"},     {kWANPPP, "GetLinkLayerMaxBitRates"},
                 {0, "SetDefaultConnectionService"}, {1, "GetTotalBytesSent"},
                 {3, "GetEthernetLinkStatus"}};
  Args ten;
  for (int i = 0; i < 10; ++i) ten.push_back({"NewArg" + std::to_string(i), "1"});
  for (const auto& a : actions) {
    reset();
    State before = state();
    std::string body = soap_body(a.service, a.name, valid_add());
    std::string no_envelope = body;
    // Ends because "Wrapper" does not contain "Envelope". Both the opening and the closing tag are
    // renamed, so the XML still balances; the lower-case "envelope" in the namespace address is
    // left alone.
    for (std::size_t at; (at = no_envelope.find("Envelope")) != std::string::npos;) no_envelope.replace(at, 8, "Wrapper");
    std::string no_prefix = body;
    // The length is the name plus four characters: "<", "u", ":" and the space. For GetStatusInfo
    // that is 13 + 4 = 17. Opening and closing tags are both changed, so the element stays well
    // formed and only the prefix is gone.
    no_prefix.replace(no_prefix.find(std::string("<u:") + a.name + " "), std::strlen(a.name) + 4,
                      std::string("<") + a.name + " ");
    no_prefix.replace(no_prefix.find(std::string("</u:") + a.name), std::strlen(a.name) + 4,
                      std::string("</") + a.name);
    // The service URN ends in ":1", so the first match is the end of the action's opening tag. The
    // added space is still valid XML.
    no_prefix.replace(no_prefix.find(":1\">"), 4, ":1\" >");
    std::string unclosed = soap_body(a.service, a.name, {});
    // Placed just before the action's closing tag, so that tag arrives while the argument is still
    // open.
    unclosed.insert(unclosed.find("</u:"), "<NewExternalPort>1");
    struct Form {
      const char* what;
      std::string text;
      int code;
    } forms[] = {
        {"empty request", "", 402},
        {"no envelope", http_post(a.service, a.name, no_envelope), 400},
        {"no prefix", http_post(a.service, a.name, no_prefix), 401},
        {"ten arguments", request(a.service, a.name, ten), 10},
        {"unclosed argument", http_post(a.service, a.name, unclosed), 400},
        {"unknown action", request(a.service, std::string(a.name) + "X", valid_add()), 401},
        {"lower-case action", request(a.service, "getstatusinfo", {}), 401},
    };
    // The forms run one after another without a reset, and the state is compared once after the
    // last, so a change made by any of them shows up there. http_post() computes the length from
    // the altered body, which keeps the HTTP part correct.
    for (const auto& f : forms) {
      // Uses answer() and not call(), because the text is already a whole request and must reach
      // the service exactly as built, including the empty one.
      std::string reply = answer(a.service, f.text);
      EXPECT_EQ(fault_code(reply), f.code) << a.name << ": " << f.what;
      if (f.code == 400 || f.code == 10) {
        EXPECT_NE(reply.find("<errorDescription>NoneDefineError</errorDescription>"), std::string::npos) << f.what;
      }
    }
    EXPECT_TRUE(state() == before) << a.name;
  }
}

TEST_F(BadInput, DuplicateArgumentsTakeTheFirstValue) {
  reset();
  Args args = valid_add();
  // Position 1 is behind NewRemoteHost and ahead of the original port, so the request carries 7070
  // first and 8080 second.
  args.insert(args.begin() + 1, {"NewExternalPort", "7070"});
  ASSERT_EQ(fault_code(call(kWANIP, "AddPortMapping", args)), 0);
  // Slot 0 holds the 9999/UDP mapping from reset(), so the new one lands in slot 1, which the NAT
  // state lists as rule 2.
  EXPECT_EQ(portmapTable[1].external_port, 7070);
  EXPECT_EQ(rules().back(), "rule 2 7070 7070 192.168.1.10 80 tcp");
}

}  // namespace
