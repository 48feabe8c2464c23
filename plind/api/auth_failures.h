#pragma once
// Authentication failures per client (MAC text and IPv4 address): the fifth
// failure in a row locks the client out for 30 seconds.
#include <cstddef>
#include <cstdint>

inline constexpr int kAuthFailureSlots = 256;
inline constexpr int kAuthFailuresAllowed = 4;  // the next one locks
inline constexpr std::uint32_t kAuthLockSeconds = 30;
inline constexpr std::size_t kClientMacSize = 32;  // 31 characters and the NUL

struct AuthFailureSlot {
  std::uint32_t in_use;
  char mac[kClientMacSize];
  std::uint32_t ip;  // network byte order
  std::uint32_t count;
  std::uint32_t lock_until;  // 0 = not locked
};

// Frees every slot whose lock has passed, then tells whether this client is
// locked out now.
bool sa_authIsLockedOut(const char* mac, std::uint32_t ip);
// One more failure for the client; not recorded when the table is full.
void sa_authRecordFailure(const char* mac, std::uint32_t ip);
// After a successful login.
void sa_authClearFailures(const char* mac, std::uint32_t ip);

// For tests and diagnostics.
int sa_authSlotsInUse();
const AuthFailureSlot* sa_authFindSlot(const char* mac, std::uint32_t ip);
void sa_authResetTable();
