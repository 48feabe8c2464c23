#pragma once
// Login sessions of the management API: 256 slots, each bound to the
// client's MAC text and IPv4 address, with an idle and an absolute deadline.
#include <cstddef>
#include <cstdint>

#include "auth_failures.h"

inline constexpr int kSessionSlots = 256;
inline constexpr std::uint32_t kSessionIdleSeconds = 300;
inline constexpr std::uint32_t kSessionMaxSeconds = 3600;
inline constexpr std::size_t kSessionRandomBytes = 64;
inline constexpr std::size_t kSessionIdSize = 2 * kSessionRandomBytes + 1;  // hex digits and the NUL

struct SessionSlot {
  std::uint32_t in_use;
  char id[kSessionIdSize];
  char mac[kClientMacSize];
  std::uint32_t ip;  // network byte order
  std::uint32_t idle_deadline;
  std::uint32_t absolute_deadline;
};

// New session for the client: the slot number 1..256, or -1 when every slot
// is in use and none has expired, or when no random id could be made.
int sa_sessionCreate(const char* mac, std::uint32_t ip);
// Valid when a used slot has this non-empty id, MAC text and address and has
// not expired; a valid check renews the idle deadline. An expired slot is
// freed; an id that matches no slot counts as an authentication failure.
bool sa_sessionCheck(const char* id, const char* mac, std::uint32_t ip);
// Frees the slot with this non-empty id, MAC text and address, if any.
void sa_sessionEnd(const char* id, const char* mac, std::uint32_t ip);
// The id of slot 1..256, or null.
const char* sa_sessionIdOfSlot(int slot);

int sa_sessionsInUse();
void sa_sessionResetTable();

// Fills buf with len random bytes; false when no randomness can be had.
using RandomSource = bool (*)(unsigned char* buf, std::size_t len);
// Null restores the kernel's random source.
void sa_setRandomSource(RandomSource source);
