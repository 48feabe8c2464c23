// Authenticate through the front door: the authenticated-client list that
// admission reads, and the lock-out it shares with the login.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "api_request.h"
#include "common/nvram.h"

namespace {

using namespace api_test;

// Begins with a blank and has no quotes. Only the Authenticate requests pass it; the login and
// read requests leave that argument out.
constexpr const char* kAuthForm = " urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate";

class Authenticate : public FrontDoor {
 protected:
  Authenticate() {
    router_.write_file("/sim/arp.tbl",
                       "192.168.1.2 aa:bb:cc:00:00:02\n192.168.1.20 aa:bb:cc:00:00:20\n"
                       "192.168.1.3 aa:bb:cc:00:00:03\n");
    boot_seconds_ago(100);
  }
  std::string authenticate(const char* password, const char* client = "192.168.1.2") {
    std::string args = "<NewUsername>admin</NewUsername><NewPassword>" + std::string(password) + "</NewPassword>";
    return response_code(call(soap_request("ParentalControl", "Authenticate", args, "", kAuthForm), client));
  }
  // Logs in with the right password, so any code but 000 comes from the client's state, such as a
  // lock-out.
  std::string login_code(const char* client = "192.168.1.2") {
    return response_code(call(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password")), client));
  }
  // Sends no cookie, so 000 means that the client was admitted through its line in the list.
  std::string read_code(const char* client) { return response_code(call(soap_request("DeviceInfo", "GetInfo"), client)); }
  // The boot time is a wall-clock second, so the uptime keeps growing while a test runs. The call
  // replaces the whole settings file.
  void boot_seconds_ago(long seconds) {
    router_.write_file("/sim/settings", "boot_time=" + std::to_string(std::time(nullptr) - seconds) + "\n");
  }
  std::string list() { return router_.read_file("/tmp/opendns_auth.tbl"); }
  // The list with each uptime of this test's registrations given as "T" when
  // it is within a few seconds of expected_uptime.
  std::string list_near(long expected_uptime) {
    // With 100 expected, an uptime of 100 to 105 becomes T, which absorbs the seconds a slow run
    // may take. An older or wrong uptime stays as a number and makes the comparison fail. Lines
    // with another MAC prefix are copied as they are.
    std::string text = list(), out;
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t end = text.find('\n', pos);
      std::string line = text.substr(pos, end - pos);
      std::size_t blank = line.find(' ');
      // A line without a blank gets -1, which lies below the uptimes the tests expect, so it is
      // copied unchanged.
      long uptime = blank == std::string::npos ? -1 : std::atol(line.c_str() + blank + 1);
      if (line.rfind("aa:bb:cc", 0) == 0 && uptime >= expected_uptime && uptime <= expected_uptime + 5)
        line = line.substr(0, blank) + " T";
      out += line + "\n";
      pos = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
  }
};

// The seeded line belongs to a foreign MAC and has to come through each rewrite of the list.
// Moving the boot time back makes the second uptime 250, which shows that the client's line is
// replaced and not added again.
TEST_F(Authenticate, RegistersTheClientOnceWithTheLatestUptime) {
  router_.write_file("/tmp/opendns_auth.tbl", "11:22:33:44:55:66 7\n");
  EXPECT_EQ(authenticate("password"), "000");
  EXPECT_EQ(list_near(100), "11:22:33:44:55:66 7\naa:bb:cc:00:00:02 T\n");
  boot_seconds_ago(250);
  EXPECT_EQ(authenticate("password"), "000");
  EXPECT_EQ(list_near(250), "11:22:33:44:55:66 7\naa:bb:cc:00:00:02 T\n") << "one line, the later uptime";
  EXPECT_EQ(read_code("192.168.1.2"), "000") << "admitted without a cookie";
  EXPECT_EQ(authenticate("wrong"), "401");
  EXPECT_EQ(list(), "11:22:33:44:55:66 7\n") << "a failed attempt removes the registration";
  EXPECT_EQ(read_code("192.168.1.2"), "401");
  EXPECT_EQ(router_.read_file("/tmp/opendns_auth.tbl.bk"), "") << "the working copy is removed";
}

TEST_F(Authenticate, FirstRegistrationNeedsNoListYet) {
  EXPECT_EQ(authenticate("password", "192.168.1.3"), "000");
  EXPECT_EQ(list_near(100), "aa:bb:cc:00:00:03 T\n");
}

// 192.168.1.2 and 192.168.1.20 are both listed: each is known by its own MAC,
// so neither lends its registration to the other.
TEST_F(Authenticate, NeighbourWithALongerAddressIsNotAdmitted) {
  EXPECT_EQ(authenticate("password", "192.168.1.2"), "000");
  EXPECT_EQ(list_near(100), "aa:bb:cc:00:00:02 T\n");
  EXPECT_EQ(read_code("192.168.1.2"), "000");
  // The MAC of .20 is not listed yet. A prefix match on the address would find the .2 line in the
  // ARP table and admit it.
  EXPECT_EQ(read_code("192.168.1.20"), "401");
  EXPECT_EQ(authenticate("password", "192.168.1.20"), "000");
  EXPECT_EQ(list_near(100), "aa:bb:cc:00:00:02 T\naa:bb:cc:00:00:20 T\n") << "the .2 line stays";
}

// The first request leaves a valid name and password behind in the parser's shared storage. The
// next two omit one or both and have to fail, even though the earlier values would have been
// right.
TEST_F(Authenticate, CredentialsAreNotBorrowedFromAnEarlierRequest) {
  EXPECT_EQ(authenticate("password", "192.168.1.2"), "000");
  std::string only_name = "<NewUsername>admin</NewUsername>";
  EXPECT_EQ(response_code(call(soap_request("ParentalControl", "Authenticate", only_name, "", kAuthForm), "192.168.1.3")),
            "401");
  EXPECT_EQ(response_code(call(soap_request("ParentalControl", "Authenticate", "", "", kAuthForm), "192.168.1.3")),
            "401");
  EXPECT_EQ(read_code("192.168.1.3"), "401");
}

// The password is right, but .77 has no MAC to register, so the answer is 401. The listed lines
// must stay, since a missing MAC must not count as a match for other clients.
TEST_F(Authenticate, ClientUnknownToTheArpTableRegistersNothing) {
  router_.write_file("/tmp/opendns_auth.tbl", "aa:bb:cc:00:00:02 5\naa:bb:cc:00:00:03 6\n");
  EXPECT_EQ(authenticate("password", "192.168.1.77"), "401");
  EXPECT_EQ(list(), "aa:bb:cc:00:00:02 5\naa:bb:cc:00:00:03 6\n") << "the others keep their lines";
}

TEST_F(Authenticate, FiveWrongPasswordsLockTheClientOutOfTheLoginToo) {
  // Five failures fill the count for this client. After that even the right password gets 423,
  // through the login and through Authenticate alike, because both consult the same failure table.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(authenticate("guess"), "401") << i;
  EXPECT_EQ(login_code(), "423");
  EXPECT_EQ(authenticate("password"), "423");
  EXPECT_EQ(login_code("192.168.1.3"), "000") << "another client is not locked";
  // Moves the test clock past the lock instead of waiting.
  tables_.advance(31);
  EXPECT_EQ(login_code(), "000");
}

// Eight wrong guesses in all, but with a success after the fourth. Without the reset, the first
// guess of the second loop would be the fifth failure and the login would answer 423.
TEST_F(Authenticate, SuccessClearsTheFailuresLikeALogin) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(authenticate("guess"), "401");
  EXPECT_EQ(authenticate("password"), "000");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(authenticate("guess"), "401");
  EXPECT_EQ(login_code(), "000") << "four failures since the success";
}

}  // namespace
