/*
 * Checks how a management API request is admitted: which service its SOAPAction names, which MAC
 * belongs to the client address, and whether login, session cookie, client table or lockout lets
 * it through. The ClientMac tests write ARP tables and call the lookup directly, while the
 * FrontDoor tests send whole requests through call() and compare the response code, the reply text
 * and the globals or settings left behind. Requests within one test share the router's state, so
 * the order of calls matters: a failure count, a lock or a session made by one step decides what
 * the next one must answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "admission.h"
#include "api_request.h"
#include "auth_failures.h"
#include "client_mac.h"
#include "nvram.h"
#include "password_digest.h"

namespace {

using namespace api_test;

// The second case names DeviceConfig first in the text yet gives 0, because the order of the table
// decides. The two padded cases sit on the limit: a blank, 122 fillers and "Time" make exactly 127
// characters and match, while with 126 fillers "Time" begins after the 127th and is not seen.
TEST(ServiceSelection, FirstTableEntryNamedInTheFirst127Characters) {
  struct Case {
    std::string value;
    int service;
  } cases[] = {
      {" urn:VELTRIX-ROUTER:service:DeviceInfo:1#GetInfo", 0},
      {" urn:VELTRIX-ROUTER:service:DeviceConfig:1#DeviceInfo", 0},
      {" \"urn:veltrix-router:service:wlanconfiguration:1#GetSSID\"", 5},
      {" urn:VELTRIX-ROUTER:service:END_OF_FILE:1#GetInfo", 10},
      {" urn:VELTRIX-ROUTER:service:Nothing:1#GetInfo", -1},
      {" " + std::string(126, 'x') + "Time", -1},
      {" " + std::string(122, 'x') + "Time", 6},
  };
  for (const auto& c : cases) {
    // The "X: Time" header after the value would give service 6 if the search ran past the end of
    // the SOAPAction line.
    std::string request = "POST /soap/server_sa HTTP/1.1\r\nSOAPAction:" + c.value + "\r\nX: Time\r\n\r\n";
    EXPECT_EQ(sa_serviceFromSoapAction(request.c_str()), c.service) << c.value;
  }
}

class ClientMac : public ::testing::Test {
 protected:
  std::string mac_of(const char* ip) {
    char mac[kClientMacSize];
    sa_lookupClientMac(ip, mac, sizeof mac);
    return mac;
  }
  TempRouter router_;
};

TEST_F(ClientMac, EachAddressKeepsItsOwnMac) {
  router_.write_file("/sim/arp.tbl", "192.168.1.2 aa:aa:aa:aa:aa:02\n192.168.1.20 bb:bb:bb:bb:bb:20\n");
  EXPECT_EQ(mac_of("192.168.1.2"), "aa:aa:aa:aa:aa:02") << "the .20 line is not about .2";
  EXPECT_EQ(mac_of("192.168.1.20"), "bb:bb:bb:bb:bb:20");
  router_.write_file("/sim/arp.tbl", "192.168.1.20 bb:bb:bb:bb:bb:20\n192.168.1.2 aa:aa:aa:aa:aa:02\n");
  EXPECT_EQ(mac_of("192.168.1.2"), "aa:aa:aa:aa:aa:02");
  EXPECT_EQ(mac_of("192.168.1.9"), "");
  // A hardware address field of 40 characters comes back cut to its first 31, and the lookup still
  // succeeds.
  router_.write_file("/sim/arp.tbl", "192.168.1.9 " + std::string(40, 'm') + "\n");
  EXPECT_EQ(mac_of("192.168.1.9"), std::string(31, 'm'));
}

// Besides the repeated address, the later lines hold it as the beginning of a longer one (.200)
// and as the end of another (10.192.168.1.2). Neither may replace the result of the second line.
TEST_F(ClientMac, LastLineOfTheAddressWins) {
  router_.write_file("/sim/arp.tbl",
                     "192.168.1.2 aa:aa:aa:aa:aa:01\n192.168.1.2 aa:aa:aa:aa:aa:02\n192.168.1.200 cc:cc:cc:cc:cc:00\n"
                     "10.192.168.1.2 dd:dd:dd:dd:dd:00\n");
  EXPECT_EQ(mac_of("192.168.1.2"), "aa:aa:aa:aa:aa:02");
  EXPECT_EQ(mac_of("168.1.2"), "") << "part of an address is not the address";
}

// A line longer than 127 characters is read in 127-character pieces, as
// the table's stream gives them, whether the table is at hand whole or is
// too large for that and read from its file.
TEST_F(ClientMac, LongLinesAreReadInPiecesWhateverTheTableSize) {
  std::string cut = "10.0.0.1 0x1 0x2 aa:aa:aa:aa:aa:01 * br0";
  cut += std::string(127 - cut.size(), ' ');
  std::string table = "IP address\n" + cut + "192.168.1.2 0x1 0x2 ee:ee:ee:ee:ee:02 * br0\n";
  std::string filler;
  while (filler.size() < 20000) filler += "10.9.9.9 0x1 0x2 99:99:99:99:99:99 * br0\n";
  // The first round has the short table alone, the second adds at least 20000 bytes of filler.
  // Both must find the same two addresses.
  for (const std::string& more : {std::string(), filler}) {
    router_.write_file("/proc/net/arp", table + more);
    EXPECT_EQ(mac_of("192.168.1.2"), "ee:ee:ee:ee:ee:02") << more.size();
    EXPECT_EQ(mac_of("10.0.0.1"), "aa:aa:aa:aa:aa:01") << more.size();
    // This address occurs in the filler alone, so finding it shows that the large table was read
    // beyond its first lines.
    EXPECT_EQ(mac_of("10.9.9.9"), more.empty() ? "" : "99:99:99:99:99:99");
  }
}

TEST_F(ClientMac, ArpCommandLinesNameTheAddressInParentheses) {
  router_.write_file("/proc/net/arp",
                     "? (192.168.1.2) at aa:aa:aa:aa:aa:02 [ether]  on br0\n"
                     "? (192.168.1.20) at bb:bb:bb:bb:bb:20 [ether]  on br0\n");
  EXPECT_EQ(mac_of("192.168.1.2"), "aa:aa:aa:aa:aa:02");
  EXPECT_EQ(mac_of("192.168.1.20"), "bb:bb:bb:bb:bb:20");
  // The beginning of both listed addresses, but not a whole one, so nothing is found.
  EXPECT_EQ(mac_of("192.168.1"), "");
}

TEST_F(ClientMac, LeadingBlanksAndHostNamesBeforeTheAddress) {
  router_.write_file("/proc/net/arp",
                     " \t192.168.1.2 0x1 0x2 aa:aa:aa:aa:aa:02 * br0\n"
                     "router.lan (192.168.1.3) at bb:bb:bb:bb:bb:03 [ether] on br0\n");
  EXPECT_EQ(mac_of("192.168.1.2"), "aa:aa:aa:aa:aa:02");
  EXPECT_EQ(mac_of("192.168.1.3"), "bb:bb:bb:bb:bb:03");
}

TEST_F(FrontDoor, NoSoapActionHeaderIsNotAnswered) {
  // Starts at 0 so that the -1 below can come from the call alone.
  int result = 0;
  std::string reply = call("POST /soap/server_sa HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "192.168.1.2", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(reply, "");
}

TEST_F(FrontDoor, LoginReplyCarriesTheCookieInItsHeaderOrder) {
  zeloNvramConfig_set("RA_manageByAppCount", "41");
  int result = -1;
  std::string reply = call(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password")),
                           "192.168.1.2", &result);
  EXPECT_EQ(result, 0);
  std::string id = session_of(reply);
  // An ASSERT, because the expected header below is built from this id.
  ASSERT_EQ(id.size(), 128u) << reply;
  std::string head = reply.substr(0, reply.find("\r\n\r\n") + 4);
  // Compares the header byte for byte, order and letter case included; only the id and the body
  // length are taken from the reply itself.
  EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nCONTENT-LENGTH:" + std::to_string(body_of(reply).size()) +
                      "\r\nSet-Cookie: sess_id=" + id +
                      "; SameSite=Strict\r\nCONTENT-TYPE: text/xml; charset=\"UTF-8\"\r\n"
                      "SERVER: \"OS/version\" UPnP/1.0 \"product/version\"\r\n"
                      "Access-Control-Allow-Origin: http://192.168.1.1\r\nAccess-Control-Allow-Methods: POST\r\n\r\n");
  EXPECT_EQ(response_code(reply), "000");
  EXPECT_NE(reply.find("xmlns:m=\"urn:VELTRIX-ROUTER:service:DeviceConfig:1\""), std::string::npos);
  // A login through the API adds one to the stored count, here from 41 to 42.
  EXPECT_STREQ(zeloNvramConfig_get("RA_manageByAppCount"), "42");
  EXPECT_STREQ(zeloNvramConfig_get("RA_manageByGuiApp"), "APP");
  EXPECT_NE(login(), id) << "every login gets its own id";
}

TEST_F(FrontDoor, WrongCredentialsAreRefusedAndCounted) {
  // Wrong case in the name, wrong case in the password, an empty password and no password element
  // at all. The four failures stay below the five that lock a client out, so the correct login
  // afterwards can still succeed.
  for (auto args : {login_args("Admin", "password"), login_args("admin", "Password"), login_args("admin", ""),
                    std::string("<Username>admin</Username>")}) {
    std::string reply = call(soap_request("DeviceConfig", "SOAPLogin", args));
    EXPECT_EQ(response_code(reply), "401") << args;
    EXPECT_EQ(session_of(reply), "");
  }
  const AuthFailureSlot* slot = sa_authFindSlot("aa:bb:cc:00:00:02", addr("192.168.1.2"));
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->count, 4u);
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogin",
                                            "<USERNAME >admin</USERNAME><password>password</password>"))),
            "000")
      << "element names in any case; a login clears the count";
  // The slot is gone and not just set to 0, so a later failure starts a new count.
  EXPECT_EQ(sa_authFindSlot("aa:bb:cc:00:00:02", addr("192.168.1.2")), nullptr);
}

// The app escapes markup characters in its XML as it does for every other
// argument, so the password a change stored is the unescaped text.
TEST_F(FrontDoor, LoginUnescapesTheCredentials) {
  char digest[kDigestTextSize];
  // The digest is made from the plain text, while the login sends the same password escaped; they
  // match only if the front door unescapes before it digests.
  sa_passwordDigest("pa&ss<1>\"'", digest);
  zeloNvramConfig_set("http_passwd_digest", digest);
  zeloNvramConfig_set("http_username", "ad&min");
  std::string reply = call(soap_request("DeviceConfig", "SOAPLogin",
                                        login_args("ad&amp;min", "pa&amp;ss&lt;1&gt;&quot;&apos;")));
  EXPECT_EQ(response_code(reply), "000") << reply;
  EXPECT_EQ(session_of(reply).size(), 128u);
  // Unescaping happens once: "&amp;amp;" becomes "&amp;", which is not the "&" of the stored
  // password, so the login fails.
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogin",
                                            login_args("ad&amp;min", "pa&amp;amp;ss&lt;1&gt;&quot;&apos;")))),
            "401");
}

TEST_F(FrontDoor, SessionCookieAdmitsItsOwnClientOnly) {
  std::string id = login();
  // The same bytes are sent again below from another client and after the logout, so the differing
  // answers come from the session's state and not from the request.
  std::string read = soap_request("DeviceConfig", "GetSecurityQuestions", "", cookie(id));
  zeloNvramConfig_set("password_question1", "3");
  std::string reply = call(read);
  EXPECT_EQ(response_code(reply), "000");
  EXPECT_NE(reply.find("<NewSecurityQuestion1>3</NewSecurityQuestion1>"), std::string::npos) << reply;
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "GetSecurityQuestions"))), "401")
      << "no cookie and not an authenticated client";
  EXPECT_EQ(response_code(call(read, "192.168.1.3")), "401") << "the cookie from another client";
  EXPECT_NE(sa_authFindSlot("aa:bb:cc:00:00:03", addr("192.168.1.3")), nullptr) << "counts as a failure";

  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogout", "", cookie(id)))), "000");
  EXPECT_EQ(response_code(call(read)), "401") << "logged out";
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogout"), "192.168.1.1")), "000")
      << "a logout without a cookie still answers 000";
}

TEST_F(FrontDoor, LoginWithEverySessionSlotTakenAnswers503) {
  // The slots are filled for another client, so the correct login that follows fails for want of a
  // slot and not because of its own earlier sessions.
  for (int i = 0; i < kSessionSlots; ++i) ASSERT_GT(sa_sessionCreate("aa:bb:cc:00:00:03", addr("192.168.1.3")), 0);
  std::string reply = call(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password")));
  EXPECT_EQ(response_code(reply), "503");
  EXPECT_EQ(session_of(reply), "");
  EXPECT_NE(reply.find("<m:SOAPLoginResponse"), std::string::npos) << "still the login reply";
}

TEST_F(FrontDoor, FiveBadCookiesLockTheClientOutForThirtySeconds) {
  std::string stale = soap_request("DeviceInfo", "GetInfo", "", cookie(std::string(128, 'a')));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(response_code(call(stale)), "401") << i;
  // A second client logs in while the first is locked, which shows that the lock holds for one
  // client and not for the whole router.
  std::string id = login("192.168.1.3");
  EXPECT_EQ(response_code(call(soap_request("DeviceInfo", "GetInfo", "", cookie(id)), "192.168.1.3")), "000");
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogin", login_args("admin", "password")))), "423")
      << "even a correct login is refused while locked";
  // At 29 seconds the lock still holds, at 30 it is over. The requests refused with 423 in between
  // don't extend it, or the last one would be refused too.
  tables_.advance(29);
  EXPECT_EQ(response_code(call(stale)), "423");
  tables_.advance(1);
  EXPECT_EQ(response_code(call(stale)), "401");
  EXPECT_EQ(sa_authFindSlot("aa:bb:cc:00:00:02", addr("192.168.1.2"))->count, 1u) << "counted from 1 again";
}

TEST_F(FrontDoor, LoginIgnoresAStaleCookieButLoginFormsMustBeExact) {
  std::string args = login_args("admin", "password");
  std::string stale = cookie(std::string(128, 'b'));
  EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogin", args, stale))), "000");
  const std::string urn = "urn:VELTRIX-ROUTER:service:DeviceConfig:1#SOAPLogin";
  struct Case {
    std::string value;
    const char* code;
  } cases[] = {
      {" " + urn, "000"},
      {" \"" + urn + "\"", "000"},
      {urn, "401"},                                            // no blank: not exempt
      {"  " + urn, "401"},                                     // two blanks
      {" urn:veltrix-router:service:deviceconfig:1#soaplogin", "401"},
  };
  // The three inexact forms are refused although their credentials are right, because a request
  // without a session gets past admission only with the exact form.
  for (const auto& c : cases)
    EXPECT_EQ(response_code(call(soap_request("DeviceConfig", "SOAPLogin", args, "", c.value))), c.code) << c.value;
  // One session from the login with the stale cookie and two from the accepted forms; the refused
  // ones must not leave any behind.
  EXPECT_EQ(sa_sessionsInUse(), 3);
}

constexpr const char* kAdminCredentials = "<NewUsername>admin</NewUsername><NewPassword>password</NewPassword>";

TEST_F(FrontDoor, RouterItselfAndAuthenticatedClientsNeedNoCookie) {
  std::string read = soap_request("DeviceInfo", "GetInfo");
  EXPECT_EQ(response_code(call(read, "192.168.1.1")), "000") << "the router's own address";
  EXPECT_EQ(response_code(call(read)), "401");
  router_.write_file("/tmp/opendns_auth.tbl", "aa:bb:cc:00:00:02 1234\n");
  EXPECT_EQ(response_code(call(read)), "000");
  EXPECT_EQ(response_code(call(read, "192.168.1.3")), "401");
  EXPECT_EQ(response_code(call(read, "192.168.1.77")), "401") << "a client the ARP table does not know";
  // The exempt form is accepted with and without quotes, from a client that has neither a session
  // nor an entry in the table.
  for (const char* form : {" urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate",
                           " \"urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate\""})
    EXPECT_EQ(response_code(call(soap_request("ParentalControl", "Authenticate", kAdminCredentials, "", form),
                                 "192.168.1.3")),
              "000")
        << form;
}

// The exempt forms let a client without a session log in or authenticate,
// nothing else: whatever else the header value or the body names.
TEST_F(FrontDoor, ExemptFormsOpenOnlyTheirOwnAction) {
  const std::string login_form = " urn:VELTRIX-ROUTER:service:DeviceConfig:1#SOAPLogin";
  const std::string auth_form = " urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate";
  struct Case {
    const char* service;
    const char* action;
    std::string soap_action;
  } cases[] = {
      {"WLANConfiguration", "GetWPASecurityKeys", auth_form + " WLANConfiguration"},
      {"LANConfigSecurity", "SetConfigPassword", auth_form + ":LANConfigSecurity"},
      {"DeviceConfig", "Loaddefault", auth_form + "/DeviceConfig"},
      {"ParentalControl", "GetEnableStatus", auth_form},
      {"ParentalControl", "DeleteMACAddress", "\"" + auth_form.substr(1) + "\""},
      {"DeviceInfo", "GetSystemLogs", login_form + " DeviceInfo"},
  };
  // Each case pairs an exempt header value, plain or extended, with another action in the body.
  // Six refusals in a row from one client stay 401, where five bad cookies would have led to 423.
  for (const auto& c : cases) {
    std::string reply = call(soap_request(c.service, c.action, "", "", c.soap_action), "192.168.1.3");
    EXPECT_EQ(response_code(reply), "401") << c.soap_action << " " << c.action;
  }
  router_.write_file("/tmp/opendns_auth.tbl", "aa:bb:cc:00:00:03 1234\n");
  // The same request as the fourth case above, now answered 000, so it was admission that refused
  // it there and not the action itself.
  EXPECT_EQ(response_code(call(soap_request("ParentalControl", "GetEnableStatus", "", "", auth_form), "192.168.1.3")),
            "000")
      << "an authenticated client may send any action";
}

TEST_F(FrontDoor, UnknownServiceOrNoUrnIs401) {
  // Sent from the router's own address, which needs no cookie, so the 401 comes from the unknown
  // service and not from a missing session.
  EXPECT_EQ(response_code(call(soap_request("NoSuchService", "GetInfo"), "192.168.1.1")), "401");
  std::string no_urn = "POST /soap/server_sa HTTP/1.1\r\nSOAPAction: DeviceInfo#GetInfo\r\n\r\n<s:Body>GetInfo";
  EXPECT_EQ(response_code(call(no_urn, "192.168.1.1")), "401");
}

TEST_F(FrontDoor, ServiceUrnComesFromTheRequest) {
  std::string reply = call(soap_request("WLANConfiguration", "GetSSID"), "192.168.1.1");
  // The service type is kept in a global, and the reply's namespace must carry the same text.
  EXPECT_STREQ(sa_service_type_buf, "urn:VELTRIX-ROUTER:service:WLANConfiguration:1");
  EXPECT_NE(reply.find("<m:GetSSIDResponse\r\n        xmlns:m=\"urn:VELTRIX-ROUTER:service:WLANConfiguration:1\">"),
            std::string::npos)
      << reply;
}

TEST_F(FrontDoor, ParentalControlArgumentsAreTakenBeforeTheReply) {
  // The globals keep what any earlier request left in them.
  NewMACAddress[0] = NewDeviceID[0] = '\0';
  // 'X' marks "no value": it shows that the first cases leave NewEnable alone, and it is also what
  // the two-character value "10" puts there.
  NewEnable = 'X';
  struct Case {
    std::string args;
    const char* code;
    const char* mac;
    const char* device;
    char enable;
  } cases[] = {
      {"<NewMACAddress>aa:bb:cc:dd:ee:ff</NewMACAddress>", "000", "aa:bb:cc:dd:ee:ff", "", 'X'},
      {"<NewMACAddress xsi:type=\"xsd:string\">AABBCCDDEEFF</NewMACAddress>"
       "<NewDeviceID xsi:type=\"xsd:string\">0011223344556677</NewDeviceID>",
       "000", "AABBCCDDEEFF", "0011223344556677", 'X'},
      {"<NewEnable>1</NewEnable>", "000", "AABBCCDDEEFF", "0011223344556677", '1'},
      {"<NewEnable>10</NewEnable>", "000", "AABBCCDDEEFF", "0011223344556677", 'X'},
      {"<NewMACAddress>" + std::string(32, 'm') + "</NewMACAddress>", "605", "", "0011223344556677", 'X'},
      {"<NewDeviceID>" + std::string(33, 'd') + "</NewDeviceID>", "605", "", "", 'X'},
  };
  // The cases build on each other and can't be reordered: the third still expects the MAC and
  // device id of the second. A value of 32 or 33 characters answers 605 and empties its own
  // global, while the other one keeps what it had.
  for (const auto& c : cases) {
    // A read: its handler leaves the values as they came.
    std::string reply = call(soap_request("ParentalControl", "GetEnableStatus", c.args), "192.168.1.1");
    EXPECT_EQ(response_code(reply), c.code) << c.args;
    EXPECT_STREQ(NewMACAddress, c.mac) << c.args;
    EXPECT_STREQ(NewDeviceID, c.device) << c.args;
    EXPECT_EQ(NewEnable, c.enable) << c.args;
  }
  std::string auth = " urn:VELTRIX-ROUTER:service:ParentalControl:1#Authenticate";
  char pw_digest[kDigestTextSize];
  sa_passwordDigest("pw", pw_digest);
  zeloNvramConfig_set("http_passwd_digest", pw_digest);
  EXPECT_EQ(response_code(call(soap_request("ParentalControl", "Authenticate",
                                            "<NewUsername>admin</NewUsername><NewPassword>pw</NewPassword>", "", auth))),
            "000");
  EXPECT_STREQ(NewUsername, "admin");
  EXPECT_STREQ(NewPassword, "pw");
  // This body has no password either, yet the answer is 605 and not 401, so the length of the name
  // is checked before the credentials.
  EXPECT_EQ(response_code(call(soap_request("ParentalControl", "Authenticate",
                                            "<NewUsername>" + std::string(65, 'u') + "</NewUsername>", "", auth))),
            "605");
}

}  // namespace
