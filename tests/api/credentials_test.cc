/*
 * Checks how the admin password, the recovery switch and the security questions are stored through
 * sa_updateAdminCredential, whose first argument selects the operation. The fixture puts an
 * account into NVRAM, and each test compares the result code with the stored keys. A password
 * change takes its texts from the globals old_password and new_password rather than from the value
 * argument. Effects outside NVRAM, such as signals to the web server, are read from the router's
 * event record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api_test_support.h"
#include "credentials.h"
#include "log.h"
#include "nvram.h"
#include "password_digest.h"
#include "router_fixture.h"

namespace {

std::string digest_of(const char* text) {
  char out[kDigestTextSize];
  sa_passwordDigest(text, out);
  return out;
}

// Only the digest of the password is stored, and the weak password flag starts at 1 so that a
// successful change can be seen to clear it.
class Credentials : public ::testing::Test {
 protected:
  Credentials() {
    router_.link_program("killall", build_dir() + "/sim/simtool");
    zeloNvramConfig_set("http_username", "admin");
    zeloNvramConfig_set("http_passwd_digest", digest_of("password").c_str());
    zeloNvramConfig_set("weak_password_check", "1");
  }
  ~Credentials() override {
    // The password buffers are globals that outlive the fixture, so they are emptied before the
    // next test.
    old_password[0] = new_password[0] = '\0';
    plind_debug_level = 0;
  }
  // Operation 1 ignores no buffer: both have to be filled before the call, and the value argument
  // stays empty.
  int change(const char* old_pw, const char* new_pw) {
    std::strcpy(old_password, old_pw);
    std::strcpy(new_password, new_pw);
    return sa_updateAdminCredential(1, "");
  }
  TempRouter router_;
};

TEST_F(Credentials, PasswordChangeNeedsTheOldPassword) {
  // A wrong old password gives 20001 and leaves both the digest and the weak password flag as they
  // were.
  EXPECT_EQ(change("wrong-old", "n3w-Secret"), 20001);
  EXPECT_EQ(zeloNvramConfig_get("http_passwd_digest"), digest_of("password"));
  EXPECT_STREQ(zeloNvramConfig_get("weak_password_check"), "1");

  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  EXPECT_EQ(change("password", "n3w-Secret"), 0);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(zeloNvramConfig_get("http_passwd_digest"), digest_of("n3w-Secret"));
  EXPECT_STREQ(zeloNvramConfig_get("weak_password_check"), "0");
  std::string events = router_.events();
  EXPECT_NE(events.find("call samba_tdb_backup admin\n"), std::string::npos) << events;
  EXPECT_NE(events.find("system killall -SIGHUP httpd\n"), std::string::npos) << events;
  // Level 3 logging is on, and neither password may show up. The old one is the plain word
  // password, so a log line or event that merely contains that word in lower case fails the test
  // too.
  for (const std::string& text : {log, events}) {
    EXPECT_EQ(text.find("n3w-Secret"), std::string::npos) << text;
    EXPECT_EQ(text.find("password"), std::string::npos) << text;
  }
  EXPECT_EQ(change("password", "again-1234"), 20001) << "the old password no longer works";
}

TEST_F(Credentials, NoStoredDigestMatchesNothing) {
  zeloNvramConfig_set("http_passwd_digest", "");
  // An empty old password must not count as equal to an empty stored digest.
  EXPECT_EQ(change("", "n3w-Secret"), 20001);
  EXPECT_STREQ(zeloNvramConfig_get("http_passwd_digest"), "");
}

// Operation 2 stores 1 for the value 1 and 0 for the other values tried, so 7 and x switch
// recovery off without an error.
TEST_F(Credentials, RecoverySwitch) {
  struct Case {
    const char* before;
    const char* value;
    const char* after;
  } cases[] = {{"0", "1", "1"}, {"1", "0", "0"}, {"0", "7", "0"}, {"1", "1", "1"}, {"", "1", "1"}, {"1", "x", "0"}};
  for (const auto& c : cases) {
    zeloNvramConfig_set("enable_password_recovery", c.before);
    EXPECT_EQ(sa_updateAdminCredential(2, c.value), 0);
    EXPECT_STREQ(zeloNvramConfig_get("enable_password_recovery"), c.after) << c.before << " " << c.value;
  }
}

TEST_F(Credentials, QuestionsAndAnswersOnlyWhileRecoveryIsOn) {
  zeloNvramConfig_set("enable_password_recovery", "0");
  // Operations 3 and 5 set the question numbers, 4 and 6 the answers. While recovery is off even a
  // 65-character answer returns 0, so the switch is looked at before the value is checked.
  EXPECT_EQ(sa_updateAdminCredential(3, "12"), 0) << "ignored while off";
  EXPECT_EQ(sa_updateAdminCredential(4, std::string(65, 'a').c_str()), 0);
  EXPECT_STREQ(zeloNvramConfig_get("password_question1"), "");
  EXPECT_STREQ(zeloNvramConfig_get("password_answer1"), "");

  zeloNvramConfig_set("enable_password_recovery", "1");
  // The rows run in order, and a refused one expects the value stored by an earlier row. Question
  // 1 takes 9 but not 0 or 10, question 2 takes 8 but not 9. Answers may have 64 characters, 65
  // give 20402, and their digest is stored instead of the text.
  struct Case {
    int op;
    std::string value;
    int result;
    const char* key;
    std::string stored;
  } cases[] = {
      {3, "9", 0, "password_question1", "9"},
      {3, "0", 702, "password_question1", "9"},
      {3, "10", 702, "password_question1", "9"},
      {5, "8", 0, "password_question2", "8"},
      {5, "9", 702, "password_question2", "8"},
      {4, "my first pet", 0, "password_answer1", digest_of("my first pet")},
      {4, std::string(65, 'a'), 20402, "password_answer1", digest_of("my first pet")},
      {6, std::string(64, 'b'), 0, "password_answer2", digest_of(std::string(64, 'b').c_str())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sa_updateAdminCredential(c.op, c.value.c_str()), c.result) << c.op << " " << c.value;
    EXPECT_EQ(zeloNvramConfig_get(c.key), c.stored) << c.op << " " << c.value;
  }
  EXPECT_EQ(zeloNvramConfig_get("password_answer1"), digest_of("my first pet")) << "answer 2 leaves answer 1";

  char value[kValueBufferSize];
  // Both template handlers need no arguments; they write the stored question number into the
  // buffer.
  HandlerArgs args{};
  security_question1(0, args, value);
  EXPECT_STREQ(value, "9");
  security_question2(0, args, value);
  EXPECT_STREQ(value, "8");
}

TEST_F(Credentials, WebLogoutTellsTheWebServer) {
  // Logout uses SIGUSR1, while a password change sends SIGHUP, so the two signals must not be
  // swapped.
  sa_webLogout();
  EXPECT_STREQ(zeloNvramConfig_get("plind_WebLogout"), "1");
  EXPECT_NE(router_.events().find("system killall -SIGUSR1 httpd\n"), std::string::npos);
}

}  // namespace
