/*
 * Checks the lockout after repeated login failures, the password digest, and the session table's
 * ids, deadlines and capacity. Tests that touch the tables build an ApiTables first and move time
 * with its advance(), so deadlines are reached without waiting. A client is a MAC and an address
 * together. The session tests also look into the failure table: a check by the wrong client must
 * leave a slot there, an expired session must not.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "api_test_support.h"
#include "auth_failures.h"
#include "password_digest.h"
#include "sessions.h"

namespace {

using api_test::ApiTables;

// On a little-endian host the bytes in memory are 7f 00 00 02, so the last part of the address
// sits in the top byte.
constexpr std::uint32_t kIp2 = 0x0200007f;  // 127.0.0.2 in network order
constexpr std::uint32_t kIp3 = 0x0300007f;
constexpr const char* kMacA = "aa:bb:cc:dd:ee:01";
constexpr const char* kMacB = "aa:bb:cc:dd:ee:02";

TEST(AuthFailures, FifthFailureInARowLocksForThirtySeconds) {
  ApiTables t;
  for (int i = 1; i <= 4; ++i) {
    sa_authRecordFailure(kMacA, kIp2);
    EXPECT_FALSE(sa_authIsLockedOut(kMacA, kIp2)) << "after failure " << i;
  }
  sa_authRecordFailure(kMacA, kIp2);
  EXPECT_TRUE(sa_authIsLockedOut(kMacA, kIp2));
  EXPECT_FALSE(sa_authIsLockedOut(kMacB, kIp2)) << "another MAC is another client";
  EXPECT_FALSE(sa_authIsLockedOut(kMacA, kIp3)) << "another address is another client";
  // The lock ends at exactly 30 s: after 29 it still holds, and one more second lifts it.
  t.advance(29);
  EXPECT_TRUE(sa_authIsLockedOut(kMacA, kIp2));
  t.advance(1);
  EXPECT_FALSE(sa_authIsLockedOut(kMacA, kIp2)) << "the lock has passed";
  EXPECT_EQ(sa_authFindSlot(kMacA, kIp2), nullptr) << "and the slot is freed";
  sa_authRecordFailure(kMacA, kIp2);
  ASSERT_NE(sa_authFindSlot(kMacA, kIp2), nullptr);
  EXPECT_EQ(sa_authFindSlot(kMacA, kIp2)->count, 1u) << "counting starts again";
}

TEST(AuthFailures, ClearedByALoginAndNotRecordedWhenTheTableIsFull) {
  ApiTables t;
  sa_authRecordFailure(kMacA, kIp2);
  sa_authRecordFailure(kMacA, kIp2);
  sa_authClearFailures(kMacA, kIp2);
  EXPECT_EQ(sa_authFindSlot(kMacA, kIp2), nullptr);
  EXPECT_EQ(sa_authSlotsInUse(), 0);

  // A different address each time makes each failure a new client with a slot of its own;
  // repeating one address would only raise a single count.
  for (std::uint32_t i = 0; i < kAuthFailureSlots; ++i) sa_authRecordFailure("", 0x0a000000u + i);
  EXPECT_EQ(sa_authSlotsInUse(), kAuthFailureSlots);
  sa_authRecordFailure(kMacA, kIp2);
  EXPECT_EQ(sa_authFindSlot(kMacA, kIp2), nullptr);
  EXPECT_EQ(sa_authSlotsInUse(), kAuthFailureSlots);
}

TEST(PasswordDigest, Sha256AsLowerCaseHex) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"password", "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[kDigestTextSize];
    sa_passwordDigest(c.text, out);
    EXPECT_STREQ(out, c.digest) << c.text;
  }
  EXPECT_TRUE(sa_digestMatches("password", cases[0].digest));
  EXPECT_FALSE(sa_digestMatches("Password", cases[0].digest));
  // Empty text digests to an empty string, so a plain comparison would find these two equal; the
  // refusal needs a rule of its own.
  EXPECT_FALSE(sa_digestMatches("", "")) << "no stored digest: nothing matches";
  EXPECT_FALSE(sa_digestMatches("x", ""));
}

TEST(Sessions, IdsAre128HexDigitsAndDiffer) {
  ApiTables t;
  int a = sa_sessionCreate(kMacA, kIp2);
  int b = sa_sessionCreate(kMacA, kIp2);
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2) << "a client may hold several sessions";
  std::string id_a = sa_sessionIdOfSlot(a);
  std::string id_b = sa_sessionIdOfSlot(b);
  EXPECT_EQ(id_a.size(), 128u);
  for (char c : id_a) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << c;
  EXPECT_NE(id_a, id_b);
  EXPECT_EQ(sa_sessionsInUse(), 2);
}

TEST(Sessions, IdleAndAbsoluteDeadlines) {
  ApiTables t;
  int slot = sa_sessionCreate(kMacA, kIp2);
  std::string id = sa_sessionIdOfSlot(slot);
  // Used every 299 s, the session lives until an hour after the login.
  std::uint32_t lived = 0;
  while (lived + 299 < kSessionMaxSeconds) {
    t.advance(299);
    lived += 299;
    ASSERT_TRUE(sa_sessionCheck(id.c_str(), kMacA, kIp2)) << "at " << lived << " s";
  }
  // With a limit of 3600 s the loop stops at 12 * 299 = 3588, and this adds the last 12. The
  // session was used 12 s ago, so it is the absolute deadline that refuses it, not the idle one.
  t.advance(kSessionMaxSeconds - lived);
  EXPECT_FALSE(sa_sessionCheck(id.c_str(), kMacA, kIp2)) << "never past an hour";
  EXPECT_EQ(sa_authFindSlot(kMacA, kIp2), nullptr) << "an expired cookie counts no failure";
  EXPECT_EQ(sa_sessionsInUse(), 0);

  slot = sa_sessionCreate(kMacA, kIp2);
  id = sa_sessionIdOfSlot(slot);
  t.advance(kSessionIdleSeconds - 1);
  EXPECT_TRUE(sa_sessionCheck(id.c_str(), kMacA, kIp2));
  // The successful check above restarted the idle clock, so a full idle period has to pass again
  // before the session ends.
  t.advance(kSessionIdleSeconds);
  EXPECT_FALSE(sa_sessionCheck(id.c_str(), kMacA, kIp2)) << "five idle minutes end it";
}

TEST(Sessions, BoundToMacAndAddressAndCountingFailures) {
  ApiTables t;
  std::string id = sa_sessionIdOfSlot(sa_sessionCreate(kMacA, kIp2));
  EXPECT_FALSE(sa_sessionCheck(id.c_str(), kMacB, kIp2));
  EXPECT_FALSE(sa_sessionCheck(id.c_str(), kMacA, kIp3));
  // The failures are booked on the pair that presented the id, not on the session's owner, so a
  // stranger can't lock the owner out this way.
  ASSERT_NE(sa_authFindSlot(kMacB, kIp2), nullptr);
  ASSERT_NE(sa_authFindSlot(kMacA, kIp3), nullptr);
  EXPECT_FALSE(sa_sessionCheck("", kMacA, kIp2)) << "an empty id never matches";
  EXPECT_FALSE(sa_sessionCheck(id.substr(0, 127).c_str(), kMacA, kIp2));
  EXPECT_TRUE(sa_sessionCheck(id.c_str(), kMacA, kIp2)) << "the owner still gets in";

  sa_sessionEnd(id.c_str(), kMacB, kIp2);
  EXPECT_EQ(sa_sessionsInUse(), 1) << "another client can't end it";
  sa_sessionEnd(id.c_str(), kMacA, kIp2);
  EXPECT_EQ(sa_sessionsInUse(), 0);
  EXPECT_FALSE(sa_sessionCheck(id.c_str(), kMacA, kIp2));
}

TEST(Sessions, FullTableRefusesUntilASessionExpires) {
  ApiTables t;
  // The router's documented capacity, not the code's constant: a table cut
  // short must fail here.
  constexpr int kCapacity = 256;
  for (int i = 1; i <= kCapacity; ++i) ASSERT_EQ(sa_sessionCreate(kMacA, kIp2), i);
  EXPECT_EQ(sa_sessionCreate(kMacA, kIp2), -1) << "the 257th login within five minutes";
  t.advance(kSessionIdleSeconds);
  // Copied before the next login gives slot 1 a new id.
  std::string old_first = sa_sessionIdOfSlot(1);
  EXPECT_EQ(sa_sessionCreate(kMacB, kIp3), 1) << "an expired slot is taken over";
  EXPECT_NE(old_first, sa_sessionIdOfSlot(1));
  // The other 255 sessions have idled out too but still count: time alone frees no slot, a check
  // or a new login does.
  EXPECT_EQ(sa_sessionsInUse(), kCapacity);
}

bool no_randomness(unsigned char*, std::size_t) { return false; }

TEST(Sessions, NoSessionWithoutRandomness) {
  ApiTables t;
  sa_setRandomSource(no_randomness);
  // A full table also answers -1; the zero count below shows that the failed attempt kept no slot.
  EXPECT_EQ(sa_sessionCreate(kMacA, kIp2), -1);
  EXPECT_EQ(sa_sessionsInUse(), 0);
}

}  // namespace
