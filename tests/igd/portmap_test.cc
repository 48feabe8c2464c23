// The port-mapping table: its byte layout and file, the IGD and management
// operations on it, and the NAT rules behind every mapping.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gwapi.h"
#include "igd_request.h"
#include "nvram.h"
#include "portmap.h"
#include "router_fixture.h"
#include "soap_frame.h"

using namespace igd_test;

namespace {

// The actions are called in this process, without a daemon or HTTP. run and the sa_ helpers put
// arguments into the global request list and call an action, and the tests then compare its return
// code with the four places a mapping shows up: portmapTable, the count in nvram, the table file
// and the sim's NAT rules. These have to agree after each change. Because the table and request
// list are globals, SetUp clears them, while the files start afresh with the TempRouter.
class PortmapTest : public ::testing::Test {
 protected:
  // Table and count are kept apart, so both must be cleared. The service id is set again because
  // one test switches it to the PPP service.
  void SetUp() override {
    std::memset(portmapTable, 0, sizeof portmapTable);
    soapRequestNum = 0;
    zeloNvramConfig_set("lan_ipaddr", "192.168.1.1");
    zeloNvramConfig_set("lan_netmask", "255.255.255.0");
    zeloNvramConfig_set(kPortmapCountKey, "0");
    currentServiceId = kServiceIdWANIPConnection;
  }

  // Runs an action on these arguments as if the parser had produced them.
  int run(int (*action)(int), const Args& args, const char* name = "AddPortMapping") {
    // The action name goes into CPRequest because the reply's element name is built from it, as in
    // GetGenericPortMappingEntryResponse. SOAP_body is emptied so that an earlier reply cannot
    // pass for this one. The arguments must fit the list, which holds ten; snprintf cuts long
    // texts to the fields and ends them with a zero.
    std::snprintf(CPRequest, sizeof CPRequest, "%s", name);
    SOAP_body[0] = '\0';
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::snprintf(soapRequestList[i].name, sizeof soapRequestList[i].name, "%s", args[i].first.c_str());
      std::snprintf(soapRequestList[i].value, sizeof soapRequestList[i].value, "%s", args[i].second.c_str());
      soapRequestList[i].in_use = 1;
    }
    return action(static_cast<int>(args.size()));
  }

  // With remote_host false the argument is left out altogether, which is not the same as sending
  // it empty: the table then records 0 instead of 1. The description follows the external port,
  // "map 8080" for 8080, and the expected records rely on that.
  int add(int port, const char* client = "192.168.1.10", int internal = 80, const char* proto = "TCP",
          bool remote_host = true, const char* enabled = "1") {
    Args args;
    if (remote_host) args.push_back({"NewRemoteHost", ""});
    args.insert(args.end(), {{"NewExternalPort", std::to_string(port)},
                             {"NewProtocol", proto},
                             {"NewInternalPort", std::to_string(internal)},
                             {"NewInternalClient", client},
                             {"NewEnabled", enabled},
                             {"NewPortMappingDescription", "map " + std::to_string(port)},
                             {"NewLeaseDuration", "0"}});
    return run(soap_WAN_AddPortMapping, args);
  }

  // Reads the stored count, not the table, so a test can notice when the two part ways.
  int count() const { return std::atoi(zeloNvramConfig_get(kPortmapCountKey)); }

  // Keeps the lines that begin with "rule ", in file order, and passes over others such as "next
  // 5353". rfind with position 0 looks at the start of the line and nowhere else.
  std::vector<std::string> rules() const {
    std::vector<std::string> out;
    std::istringstream in(router_.read_file(kSimNatState));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("rule ", 0) == 0) out.push_back(line);
    return out;
  }

  // gtest makes a new fixture object for each test, so each starts with its own state file and the
  // first rule gets identifier 1.
  TempRouter router_;
};

// Shifts instead of a copy of the integer, so the result does not depend on the byte order of the
// machine running the test: 8080 is 0x1F90 and becomes 90 1F 00 00.
void put_le(std::string& image, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(v >> (8 * i));
}

// The record as other programs on the router read it, built byte by byte.
std::string expected_record(const char* description, int enabled, int remote, int ext, const char* client, int port,
                            int proto, int id) {
  // One record is 100 bytes: the description from 0, then four-byte fields from 68 on. The field
  // at 72 is zero in the records compared here, and the protocol at 92 is 1 for TCP and 2 for UDP.
  // The description must be shorter than 68 bytes or it would run into the fields.
  std::string rec(100, '\0');
  std::memcpy(rec.data(), description, std::strlen(description));
  put_le(rec, 68, static_cast<std::uint32_t>(enabled));
  put_le(rec, 72, 0);
  put_le(rec, 76, static_cast<std::uint32_t>(remote));
  put_le(rec, 80, static_cast<std::uint32_t>(ext));
  unsigned a, b, c, d;
  std::sscanf(client, "%u.%u.%u.%u", &a, &b, &c, &d);
  rec[84] = static_cast<char>(a);
  rec[85] = static_cast<char>(b);
  rec[86] = static_cast<char>(c);
  rec[87] = static_cast<char>(d);
  put_le(rec, 88, static_cast<std::uint32_t>(port));
  put_le(rec, 92, static_cast<std::uint32_t>(proto));
  put_le(rec, 96, static_cast<std::uint32_t>(id));
  return rec;
}

TEST_F(PortmapTest, TableFileHasTheSameBytesOnEveryProcessor) {
  ASSERT_EQ(add(8080), 0);
  // Differs from the first mapping in each argument and has unequal ports, so two swapped fields
  // would show.
  ASSERT_EQ(add(5353, "192.168.1.77", 53, "UDP", false, "0"), 0);
  // Two used records, 38 empty ones and one closing zero byte: 200 + 3800 + 1 = 4001 bytes, which
  // must equal kPortmapFileSize.
  std::string expected = expected_record("map 8080", 1, 1, 8080, "192.168.1.10", 80, 1, portmapTable[0].rule_id) +
                         expected_record("map 5353", 0, 0, 5353, "192.168.1.77", 53, 2, portmapTable[1].rule_id) +
                         std::string(38 * 100 + 1, '\0');
  std::string file = router_.read_file(kPortmapFile);
  ASSERT_EQ(file.size(), kPortmapFileSize);
  EXPECT_EQ(file, expected);
  EXPECT_EQ(portmapTable[0].rule_id, 1);
  EXPECT_EQ(portmapTable[1].rule_id, 2);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(rules(), (std::vector<std::string>{"rule 1 8080 8080 192.168.1.10 80 tcp",
                                               "rule 2 5353 5353 192.168.1.77 53 udp"}));
  // Later tests take portmap_serialize as their yardstick for the file, so it is compared here
  // with bytes built independently of it.
  PortmapImage image;
  portmap_serialize(image);
  EXPECT_EQ(std::string(image.begin(), image.end()), expected);
}

TEST_F(PortmapTest, FullTableRefusesNewAndChangedMappings) {
  // Ports 1000 to 1039 fill the 40 places.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(add(1000 + i), 0) << i;
  EXPECT_EQ(count(), 40);
  EXPECT_EQ(add(2000), 402) << "41st mapping";
  // The limit also holds for a change that would need no new place. The refusal leaves the old
  // rule and internal port as they were.
  EXPECT_EQ(add(1000, "192.168.1.10", 81), 402) << "a change while 40 exist";
  EXPECT_EQ(rules().size(), 40u);
  EXPECT_EQ(portmapTable[0].internal_port, 80);
}

// External port and protocol identify a mapping. The same client may change its internal port,
// which swaps the rule for one with a new identifier; another client gets 718 and changes nothing.
TEST_F(PortmapTest, AddingTheSameMappingAgain) {
  ASSERT_EQ(add(8080), 0);
  ASSERT_EQ(add(8080), 0) << "identical";
  EXPECT_EQ(rules(), std::vector<std::string>{"rule 1 8080 8080 192.168.1.10 80 tcp"}) << "the rule stays";
  ASSERT_EQ(add(8080, "192.168.1.10", 8000), 0) << "another internal port";
  EXPECT_EQ(rules(), std::vector<std::string>{"rule 2 8080 8080 192.168.1.10 8000 tcp"}) << "the rule is replaced";
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(portmapTable[0].internal_port, 8000);
  EXPECT_EQ(portmapTable[0].rule_id, 2);
  EXPECT_EQ(add(8080, "192.168.1.11", 8000), 718) << "another client";
  EXPECT_EQ(add(8080, "192.168.1.10", 8000, "UDP"), 0) << "the protocol makes another mapping";
  EXPECT_EQ(count(), 2);
}

// A port above 65535 makes the NAT library refuse the rule, and the action answers 718, the same
// code as for a conflict. A mapping is kept only with its rule behind it.
TEST_F(PortmapTest, FailedNatRules) {
  EXPECT_EQ(add(70000), 718) << "the NAT library refuses the port";
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(rules().empty());
  ASSERT_EQ(add(8080), 0);
  ASSERT_EQ(add(9090), 0);
  // The old rule is gone by the time the new one is refused. Keeping the entry would leave a
  // mapping that forwards nothing, so it is dropped and 9090 moves into its place.
  EXPECT_EQ(add(8080, "192.168.1.10", 70000), 718) << "replacement rule refused";
  EXPECT_EQ(count(), 1) << "the mapping whose rule is gone is removed";
  EXPECT_EQ(portmapTable[0].external_port, 9090);
  // 9090 has identifier 2 and 8080 had 1, so the refused port 70000 at the start used up none.
  EXPECT_EQ(rules(), std::vector<std::string>{"rule 2 9090 9090 192.168.1.10 80 tcp"});
  // Bytes 100 to 199 are the second record, which must be cleared once its entry has moved to the
  // first.
  EXPECT_EQ(router_.read_file(kPortmapFile).substr(100, 100), std::string(100, '\0'));
}

// Listing by index ignores the remote-host flag, but lookups by key need it set. Such an entry is
// visible to IGD clients, yet they can neither query nor delete it by its key.
TEST_F(PortmapTest, MappingWithoutRemoteHostIsListedButNotFound) {
  ASSERT_EQ(add(8080, "192.168.1.10", 80, "TCP", false), 0);
  EXPECT_EQ(portmapTable[0].remote_host, 0);
  EXPECT_EQ(run(soap_WAN_GetGenericPortMappingEntry, {{"NewPortMappingIndex", "0"}}, "GetGenericPortMappingEntry"), 0);
  EXPECT_EQ(element(SOAP_body, "NewExternalPort"), "8080");
  const Args key{{"NewRemoteHost", ""}, {"NewExternalPort", "8080"}, {"NewProtocol", "TCP"}};
  EXPECT_EQ(run(soap_WAN_GetSpecificPortMappingEntry, key), 714);
  EXPECT_EQ(run(soap_WAN_DeletePortMapping, key), 714);
  EXPECT_EQ(count(), 1);
}

TEST_F(PortmapTest, MissingValuesSucceedWithoutChange) {
  // The client, the enabled flag and the description are left out. The action answers 0 with an
  // empty body, so the return code alone does not prove that a mapping was made.
  EXPECT_EQ(run(soap_WAN_AddPortMapping, {{"NewRemoteHost", ""},
                                          {"NewExternalPort", "8080"},
                                          {"NewProtocol", "TCP"},
                                          {"NewInternalPort", "80"}}),
            0);
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(rules().empty());
  EXPECT_STREQ(SOAP_body, "");
}

TEST_F(PortmapTest, GenericAndSpecificEntries) {
  // One disabled TCP and one enabled UDP mapping, with unequal ports in the second, so the replies
  // cannot pass with fixed or exchanged values.
  ASSERT_EQ(add(8080, "192.168.1.10", 80, "TCP", true, "0"), 0);
  ASSERT_EQ(add(5000, "192.168.1.20", 5001, "UDP"), 0);
  ASSERT_EQ(run(soap_WAN_GetGenericPortMappingEntry, {{"NewPortMappingIndex", "1"}}, "GetGenericPortMappingEntry"), 0);
  EXPECT_STREQ(SOAP_body,
               "<u:GetGenericPortMappingEntryResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
               "<NewRemoteHost></NewRemoteHost>\r\n<NewExternalPort>5000</NewExternalPort>\r\n"
               "<NewProtocol>UDP</NewProtocol>\r\n<NewInternalPort>5001</NewInternalPort>\r\n"
               "<NewInternalClient>192.168.1.20</NewInternalClient>\r\n<NewEnabled>1</NewEnabled>\r\n"
               "<NewPortMappingDescription>map 5000</NewPortMappingDescription>\r\n"
               "<NewLeaseDuration>0</NewLeaseDuration>\r\n</u:GetGenericPortMappingEntryResponse>\r\n");
  // Indexes start at 0, so with two mappings 1 is the last valid one.
  EXPECT_EQ(run(soap_WAN_GetGenericPortMappingEntry, {{"NewPortMappingIndex", "2"}}), 713) << "index equal to the count";
  // The namespace in the reply follows currentServiceId, not the service the mapping was made
  // through.
  currentServiceId = kServiceIdWANPPPConnection;
  ASSERT_EQ(run(soap_WAN_GetSpecificPortMappingEntry,
                {{"NewRemoteHost", ""}, {"NewExternalPort", "8080"}, {"NewProtocol", "TCP"}},
                "GetSpecificPortMappingEntry"),
            0);
  // The reply leaves out remote host, external port and protocol, which the caller sent as the
  // key.
  EXPECT_STREQ(SOAP_body,
               "<u:GetSpecificPortMappingEntryResponse xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\">\r\n"
               "<NewInternalPort>80</NewInternalPort>\r\n<NewInternalClient>192.168.1.10</NewInternalClient>\r\n"
               "<NewEnabled>0</NewEnabled>\r\n<NewPortMappingDescription>map 8080</NewPortMappingDescription>\r\n"
               "<NewLeaseDuration>0</NewLeaseDuration>\r\n</u:GetSpecificPortMappingEntryResponse>\r\n");
}

TEST_F(PortmapTest, DescriptionsAreStoredAsSentAndRepliedAsWellFormedXml) {
  ASSERT_EQ(run(soap_WAN_AddPortMapping, {{"NewRemoteHost", ""},
                                          {"NewExternalPort", "8080"},
                                          {"NewProtocol", "TCP"},
                                          {"NewInternalPort", "80"},
                                          {"NewInternalClient", "192.168.1.10"},
                                          {"NewEnabled", "1"},
                                          {"NewPortMappingDescription", "a<b>&c &amp; \"d\" " + std::string(80, 'x')}}),
            0);
  // The text before the x's is 17 characters long, so 46 of the 80 x's fit in the 63 that are
  // kept. The cut is made on the text as sent, before any escaping.
  EXPECT_EQ(std::string(portmapTable[0].description), "a<b>&c &amp; \"d\" " + std::string(63 - 17, 'x'));
  ASSERT_EQ(run(soap_WAN_GetGenericPortMappingEntry, {{"NewPortMappingIndex", "0"}}, "GetGenericPortMappingEntry"), 0);
  // A bare ampersand is escaped, but the "&amp;" already present is not escaped a second time. The
  // reply may therefore be longer than the 63 stored characters.
  EXPECT_EQ(element(SOAP_body, "NewPortMappingDescription"),
            "a&lt;b&gt;&amp;c &amp; &quot;d&quot; " + std::string(63 - 17, 'x'));
}

// Entries move down, but their rules are not made again: 1002 goes from place 1 to place 0 and
// keeps identifier 2.
TEST_F(PortmapTest, DeletingMovesLaterEntriesDown) {
  ASSERT_EQ(add(1001), 0);
  ASSERT_EQ(add(1002), 0);
  ASSERT_EQ(add(1003), 0);
  ASSERT_EQ(run(soap_WAN_DeletePortMapping, {{"NewRemoteHost", ""}, {"NewExternalPort", "1001"}, {"NewProtocol", "TCP"}},
                "DeletePortMapping"),
            0);
  EXPECT_STREQ(SOAP_body,
               "<u:DeletePortMappingResponse xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\"/>\r\n");
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(portmapTable[0].external_port, 1002);
  EXPECT_EQ(portmapTable[1].external_port, 1003);
  std::string file = router_.read_file(kPortmapFile);
  ASSERT_EQ(file.size(), kPortmapFileSize);
  EXPECT_EQ(file.substr(0, 100), expected_record("map 1002", 1, 1, 1002, "192.168.1.10", 80, 1, 2));
  EXPECT_EQ(file.substr(100, 100), expected_record("map 1003", 1, 1, 1003, "192.168.1.10", 80, 1, 3));
  // The third record held 1003 before the move and must be zero now, like the 37 behind it.
  EXPECT_EQ(file.substr(200), std::string(38 * 100 + 1, '\0'));
  EXPECT_EQ(rules(), (std::vector<std::string>{"rule 2 1002 1002 192.168.1.10 80 tcp",
                                               "rule 3 1003 1003 192.168.1.10 80 tcp"}));
}

// Other programs read the table file; a change rewrites in place only what
// differs, and only while the file still holds what this daemon wrote.
TEST_F(PortmapTest, TableFileIsWrittenWholeWhenSomeoneElseChangedIt) {
  ASSERT_EQ(add(1001), 0);
  const std::string file = router_.path(kPortmapFile);
  // Compares the whole file with the table in memory, so a foreign byte left anywhere fails the
  // test, not only one in the record just added.
  auto expect_table = [&](const char* when) {
    PortmapImage image;
    portmap_serialize(image);
    EXPECT_EQ(router_.read_file(kPortmapFile), std::string(image.begin(), image.end())) << when;
  };
  router_.write_file(kPortmapFile, "short");
  ASSERT_EQ(add(1002), 0);
  expect_table("after a shorter file");
  // The size now gives no hint of the change; only the contents differ.
  router_.write_file(kPortmapFile, std::string(kPortmapFileSize, 'x'));
  ASSERT_EQ(add(1003), 0);
  expect_table("after a file of the same size");
  router_.write_file(kPortmapFile, router_.read_file(kPortmapFile) + "tail");
  ASSERT_EQ(add(1005), 0);
  expect_table("after a longer file");
  // A mark in the last record, with the file's times put back.
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  int fd = open(file.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // Offset 3999 is the last byte of the fortieth record (39 * 100 + 99). That record is empty and
  // no mapping added here reaches it, so the mark goes away only if the daemon notices the change.
  ASSERT_EQ(pwrite(fd, "Z", 1, 3999), 1);
  close(fd);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  // Restores access and modification time. The size is unchanged too, so neither size nor
  // modification time shows the write; the inode's change time cannot be set this way.
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(add(1006), 0);
  expect_table("after a change in place with the file's times put back");
  // With the file gone, the next change has to create it again with the earlier mappings in it.
  std::remove(file.c_str());
  ASSERT_EQ(add(1004), 0);
  expect_table("after the file was removed");
  ASSERT_EQ(run(soap_WAN_DeletePortMapping, {{"NewRemoteHost", ""}, {"NewExternalPort", "1001"}, {"NewProtocol", "TCP"}},
                "DeletePortMapping"),
            0);
  expect_table("after a deletion");
}

// What this process has written so far, in bytes.
long bytes_written_by_this_process() {
  // The wchar line counts the bytes handed to write calls by the whole process, whether or not
  // they reached a disk. The result is -1 when the file cannot be opened or has no such line, so
  // callers must check for it before taking a difference.
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  char line[128];
  long bytes = -1;
  while (std::fgets(line, sizeof line, io) != nullptr)
    if (std::sscanf(line, "wchar: %ld", &bytes) == 1) break;
  std::fclose(io);
  return bytes;
}

TEST_F(PortmapTest, AChangeRewritesOnlyTheRecordsThatDiffer) {
  ASSERT_EQ(add(1001), 0);
  // Measured after the first addition, so that creating the file does not count. The difference
  // covers everything the second addition writes in this process, and must still stay below the
  // 4001 bytes of one full table.
  long before = bytes_written_by_this_process();
  ASSERT_GE(before, 0);
  ASSERT_EQ(add(1002), 0);
  EXPECT_LT(bytes_written_by_this_process() - before, static_cast<long>(kPortmapFileSize))
      << "the whole table was written for one new record";
  std::string bytes = router_.read_file(kPortmapFile);
  ASSERT_EQ(bytes.size(), kPortmapFileSize);
  // A low byte count alone could mean that nothing was written, so the second record, at offset
  // 100, is checked too.
  EXPECT_EQ(bytes.substr(100, 100), expected_record("map 1002", 1, 1, 1002, "192.168.1.10", 80, 1, 2));
}

// Changes of every shape, each written in place over the last: after each
// the file holds the table exactly.
TEST_F(PortmapTest, TableFileFollowsChangesOfEveryShape) {
  auto del = [&](int port) {
    return run(soap_WAN_DeletePortMapping,
               {{"NewRemoteHost", ""}, {"NewExternalPort", std::to_string(port)}, {"NewProtocol", "TCP"}},
               "DeletePortMapping");
  };
  // Adds 39 mappings, ports 2000 to 2038, and hands back the first failing code so that the step's
  // assertion shows it.
  auto fill = [&] {
    for (int port = 2000; port < 2000 + kPortmapEntries - 1; ++port)
      if (int r = add(port); r != 0) return r;
    return 0;
  };
  // The order matters, as each step works on the table the one before it left. The three single
  // mappings are all gone before the filling starts, so 2000 is the first entry and 2038 the last.
  const std::vector<std::pair<const char*, std::function<int()>>> steps = {
      {"an addition", [&] { return add(1001); }},
      {"a second addition", [&] { return add(1002); }},
      {"a third addition", [&] { return add(1003); }},
      {"the middle entry changed", [&] { return add(1002, "192.168.1.10", 8000); }},
      {"the middle entry deleted", [&] { return del(1002); }},
      {"the first entry deleted", [&] { return del(1001); }},
      {"the only entry deleted", [&] { return del(1003); }},
      {"a full table", fill},
      {"the first of a full table deleted", [&] { return del(2000); }},
      {"the last of the table deleted", [&] { return del(2000 + kPortmapEntries - 2); }},
      {"a deletion in the middle", [&] { return del(2020); }},
  };
  for (const auto& [what, change] : steps) {
    // The file is compared after each step and not just at the end, because a later write could
    // cover up a record that an earlier one had left wrong.
    ASSERT_EQ(change(), 0) << what;
    PortmapImage image;
    portmap_serialize(image);
    ASSERT_EQ(router_.read_file(kPortmapFile), std::string(image.begin(), image.end())) << what;
  }
  // 39 mappings were filled in and three deleted, which leaves 36.
  EXPECT_EQ(count(), kPortmapEntries - 4);
}

// The daemon keeps the table file open; another program that puts a new
// file in its place gets the whole table written into that one.
TEST_F(PortmapTest, TableFileReplacedUnderTheDaemonGetsTheWholeTable) {
  ASSERT_EQ(add(1001), 0);
  const std::string file = router_.path(kPortmapFile);
  // The path must be kPortmapFile with ".new" added, or the rename below finds nothing. The
  // contents have the right size, so the size does not give the new file away.
  router_.write_file("/tmp/soap_portmap.new", std::string(kPortmapFileSize, 'x'));
  // rename gives the name to another file. A descriptor opened earlier still refers to the old
  // one, and writing through it would leave the x's in place under the name.
  ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
  ASSERT_EQ(add(1002), 0);
  PortmapImage image;
  portmap_serialize(image);
  EXPECT_EQ(router_.read_file(kPortmapFile), std::string(image.begin(), image.end()));
}

// The count comes from nvram, where a value outside 0 to 40 could lead to places beyond the table.
// With such a count, adding and both queries answer 402, while deleting reports 714 as if nothing
// had been found.
TEST_F(PortmapTest, CountsThisDaemonNeverWroteAreRefused) {
  zeloNvramConfig_set(kPortmapCountKey, "-1");
  EXPECT_EQ(add(8080), 402);
  EXPECT_TRUE(rules().empty());
  zeloNvramConfig_set(kPortmapCountKey, "41");
  EXPECT_EQ(run(soap_WAN_GetGenericPortMappingEntry, {{"NewPortMappingIndex", "0"}}), 402);
  EXPECT_EQ(run(soap_WAN_DeletePortMapping, {{"NewRemoteHost", ""}, {"NewExternalPort", "1"}, {"NewProtocol", "TCP"}}),
            714);
  EXPECT_EQ(run(soap_WAN_GetSpecificPortMappingEntry,
                {{"NewRemoteHost", ""}, {"NewExternalPort", "1"}, {"NewProtocol", "TCP"}}),
            402);
}

TEST_F(PortmapTest, RuleIdentifier5354IsNeverInstalled) {
  // Asking to delete kNoRuleId is nothing to do and answers 0, while deleting a real identifier
  // that is already gone gives -1.
  EXPECT_EQ(del_port_mapping(kNoRuleId), 0);
  // Sets the next identifier by hand. The first mapping takes 5353, and the second skips 5354 and
  // gets 5355.
  router_.write_file(kSimNatState, "next 5353\n");
  ASSERT_EQ(add(8080), 0);
  ASSERT_EQ(add(8081), 0);
  EXPECT_EQ(portmapTable[0].rule_id, 5353);
  EXPECT_EQ(portmapTable[1].rule_id, 5355);
  EXPECT_EQ(del_port_mapping(5353), 0);
  EXPECT_EQ(del_port_mapping(5353), -1) << "already gone";
}

// ---- management operations ----

int sa_add(const char* port, const char* proto, const char* internal, const char* client, const char* desc = "app") {
  // Starts from an empty list, so that nothing from an earlier call counts towards the ten places.
  // The items carry no NewRemoteHost or NewEnabled; the operation stores 0 and 1 for them.
  soapRequestNum = 0;
  for (auto [n, v] : {std::pair{"NewProtocol", proto}, std::pair{"NewExternalPort", port},
                      std::pair{"NewInternalPort", internal}, std::pair{"NewInternalClient", client},
                      std::pair{"NewPortMappingDescription", desc}})
    EXPECT_EQ(soap_request_append(n, v), 0);
  return sa_addPortMapping(soapRequestNum);
}

int sa_del(const char* port, const char* proto) {
  // The operation is told the number of items, here two, and needs both of them.
  soapRequestNum = 0;
  soap_request_append("NewProtocol", proto);
  soap_request_append("NewExternalPort", port);
  return sa_delPortMapping(soapRequestNum);
}

TEST_F(PortmapTest, ManagementAddAndDelete) {
  // Each row departs from a valid request in one value. An empty port or protocol gives 501, but
  // an empty client gives 715. A port of zero has its own code, 716 outside and 715 inside, while
  // negative ports, other protocols and clients outside the LAN give 402.
  struct Case {
    const char* port;
    const char* proto;
    const char* internal;
    const char* client;
    int code;
  } refused[] = {
      {"", "TCP", "80", "192.168.1.10", 501},     {"8080", "", "80", "192.168.1.10", 501},
      {"8080", "TCP", "", "192.168.1.10", 501},   {"0", "TCP", "80", "192.168.1.10", 716},
      {"-1", "TCP", "80", "192.168.1.10", 402},   {"8080", "TCP", "0", "192.168.1.10", 715},
      {"8080", "TCP", "-5", "192.168.1.10", 402}, {"8080", "ICMP", "80", "192.168.1.10", 402},
      {"8080", "TCP", "80", "", 715},             {"8080", "TCP", "80", "10.1.1.1", 402},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(sa_add(c.port, c.proto, c.internal, c.client), c.code) << c.port << " " << c.proto << " " << c.client;
    EXPECT_EQ(soapRequestNum, 0) << "the item list is emptied";
  }
  zeloNvramConfig_set("lan_netmask", "0.0.0.0");
  EXPECT_EQ(sa_add("8080", "TCP", "80", "255.255.255.255"), 0) << "an invalid address is ignored: no mapping";
  zeloNvramConfig_set("lan_netmask", "255.255.255.0");
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(rules().empty());

  ASSERT_EQ(sa_add("8080", "TCP", "80", "192.168.1.1"), 0) << "the router's own address is not refused here";
  EXPECT_EQ(portmapTable[0].enabled, 1);
  EXPECT_EQ(portmapTable[0].remote_host, 0);
  // The replacement is carried out, with a new rule 2, although the answer is 501; the IGD action
  // answers 0 for the same kind of change.
  EXPECT_EQ(sa_add("8080", "TCP", "81", "192.168.1.1"), 501) << "an existing mapping is replaced";
  EXPECT_EQ(rules(), std::vector<std::string>{"rule 2 8080 8080 192.168.1.1 81 tcp"});
  EXPECT_EQ(sa_add("8080", "TCP", "81", "192.168.1.9"), 718);

  struct DelCase {
    const char* port;
    const char* proto;
    // The protocol is compared with case: "tcp" is refused with 402 rather than looked up.
    int code;
  } del_refused[] = {{"", "TCP", 501}, {"8080", "", 501}, {"-1", "TCP", 714}, {"8080", "tcp", 402}, {"8081", "TCP", 714}};
  for (const auto& c : del_refused) EXPECT_EQ(sa_del(c.port, c.proto), c.code) << c.port << " " << c.proto;
  soapRequestNum = 0;
  soap_request_append("NewExternalPort", "8080");
  EXPECT_EQ(sa_delPortMapping(soapRequestNum), 714) << "both arguments are needed";
  EXPECT_EQ(sa_delPortMapping(0), 714);
  EXPECT_EQ(count(), 1);
  // Management mappings have the remote-host flag at 0, so the IGD deletion would answer 714 here.
  EXPECT_EQ(sa_del("8080", "TCP"), 0) << "found whatever the remote-host flag";
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(rules().empty());
}

TEST_F(PortmapTest, ManagementItemListHoldsTenItems) {
  for (int i = 0; i < 10; ++i) EXPECT_EQ(soap_request_append("NewProtocol", "TCP"), 0);
  EXPECT_EQ(soap_request_append("NewProtocol", "TCP"), -1);
  EXPECT_EQ(soapRequestNum, 10);
  // A count above the ten places is turned down before anything is mapped, and the list is emptied
  // as after other refusals.
  EXPECT_EQ(sa_addPortMapping(11), 714);
  EXPECT_EQ(soapRequestNum, 0);
}

TEST_F(PortmapTest, ValueHandlersListAtMostTenMappings) {
  HandlerArgs args{};
  static char value[kValueBufferSize];
  port_mapping_num(1, args, value);
  EXPECT_STREQ(value, "0");
  port_mapping_info(1, args, value);
  EXPECT_STREQ(value, "");
  // A negative stored count is shown as 0 and not passed on.
  zeloNvramConfig_set(kPortmapCountKey, "-3");
  port_mapping_num(1, args, value);
  EXPECT_STREQ(value, "0");
  zeloNvramConfig_set(kPortmapCountKey, "0");

  ASSERT_EQ(add(8080, "192.168.1.10", 80), 0);
  ASSERT_EQ(add(53, "192.168.1.20", 5353, "UDP"), 0);
  port_mapping_num(1, args, value);
  EXPECT_STREQ(value, "2");
  port_mapping_info(1, args, value);
  // Mappings are separated by "@" and fields by ";", with the internal port before the external
  // one: 80 and then 8080 for the first.
  EXPECT_STREQ(value, "TCP;80;8080;192.168.1.10;map 8080@UDP;5353;53;192.168.1.20;map 53");

  // Ten more, ports 9002 to 9011, make 12 mappings. The number handler reports all 12, but the
  // list stops after ten.
  for (int i = 2; i < 12; ++i) ASSERT_EQ(add(9000 + i), 0);
  port_mapping_num(1, args, value);
  EXPECT_STREQ(value, "12");
  port_mapping_info(1, args, value);
  std::string info(value);
  EXPECT_EQ(std::count(info.begin(), info.end(), '@'), 9);
  // The tenth mapping is the eighth of this loop, port 9009, after 8080 and 53.
  EXPECT_EQ(info.substr(info.rfind('@') + 1), "TCP;80;9009;192.168.1.10;map 9009");
}

}  // namespace
