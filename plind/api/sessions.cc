/*
 * Keeps login sessions in a fixed in-memory table, where creation issues a random hex id and later
 * checks match it together with the client's MAC text and address. Nothing sweeps the table: an
 * expired slot stays occupied until a check with its id frees it or a new login takes it over.
 * Code that fills or clears a slot must keep the in-use count in step.
 */
#include "sessions.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "api_clock.h"
#include "common/fdutil.h"
#include "common/router_root.h"
#include "common/strutil.h"

namespace {

std::array<SessionSlot, kSessionSlots> g_slots{};
int g_in_use = 0;

// getrandom first; old kernels lack it, so the urandom device is the
// fallback. There is no predictable fallback: without randomness no session.
bool kernel_random(unsigned char* buf, std::size_t len) {
  std::size_t got = 0;
  while (got < len) {
    ssize_t n = getrandom(buf + got, len - got, GRND_NONBLOCK);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      continue;
    }
    // A signal only interrupts the call, so it is retried; other errors, such as a pool not yet
    // ready under GRND_NONBLOCK, go to the device, which refills the buffer from its start.
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (got == len) return true;
  router::Path device("/dev/urandom");
  UniqueFd fd(device.ok() ? ::open(device, O_RDONLY | O_CLOEXEC) : -1);
  return fd.valid() && read_full(fd.get(), buf, len) == static_cast<ssize_t>(len);
}

RandomSource g_random = kernel_random;

// Either deadline ends the session, and the second equal to the deadline already counts as
// expired.
bool expired(const SessionSlot& s, std::uint32_t now) {
  return s.idle_deadline <= now || s.absolute_deadline <= now;
}

bool matches(const SessionSlot& s, const char* id, const char* mac, std::uint32_t ip) {
  return s.in_use == 1 && s.ip == ip && id[0] != '\0' && std::strcmp(s.mac, mac) == 0 &&
         std::strcmp(s.id, id) == 0;
}

void free_slot(SessionSlot& s) {
  if (s.in_use) --g_in_use;
  s = SessionSlot{};
}

bool make_id(char (&id)[kSessionIdSize]) {
  unsigned char random[kSessionRandomBytes];
  if (!g_random(random, sizeof random)) return false;
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < sizeof random; ++i) {
    // Each byte becomes two digits, high half first: 0xa7 gives "a7", so 64 bytes fill 128
    // characters before the NUL.
    id[2 * i] = kHex[random[i] >> 4];
    id[2 * i + 1] = kHex[random[i] & 0x0f];
  }
  id[2 * sizeof random] = '\0';
  std::memset(random, 0, sizeof random);
  return true;
}

}  // namespace

int sa_sessionCreate(const char* mac, std::uint32_t ip) {
  std::uint32_t now = sa_now();
  SessionSlot* slot = nullptr;
  for (auto& s : g_slots) {
    if (!s.in_use || expired(s, now)) {
      slot = &s;
      break;
    }
  }
  if (slot == nullptr) return -1;
  char id[kSessionIdSize];
  // The id is made before the slot is touched, so a failure leaves the table unchanged.
  if (!make_id(id)) return -1;
  // A taken-over expired slot is already counted.
  if (!slot->in_use) ++g_in_use;
  slot->in_use = 1;
  std::memcpy(slot->id, id, sizeof id);
  copy_text(slot->mac, sizeof slot->mac, mac);
  slot->ip = ip;
  slot->idle_deadline = now + kSessionIdleSeconds;
  slot->absolute_deadline = now + kSessionMaxSeconds;
  return static_cast<int>(slot - g_slots.data()) + 1;
}

bool sa_sessionCheck(const char* id, const char* mac, std::uint32_t ip) {
  std::uint32_t now = sa_now();
  for (auto& s : g_slots) {
    if (!matches(s, id, mac, ip)) continue;
    if (expired(s, now)) {
      free_slot(s);
      return false;
    }
    // Only the idle deadline moves. A session created at 1000 and checked at 4500 gets idle
    // deadline 4800, yet still ends at 4600.
    s.idle_deadline = now + kSessionIdleSeconds;
    return true;
  }
  sa_authRecordFailure(mac, ip);
  return false;
}

void sa_sessionEnd(const char* id, const char* mac, std::uint32_t ip) {
  for (auto& s : g_slots)
    if (matches(s, id, mac, ip)) {
      free_slot(s);
      return;
    }
}

const char* sa_sessionIdOfSlot(int slot) {
  if (slot < 1 || slot > kSessionSlots || !g_slots[static_cast<std::size_t>(slot - 1)].in_use) return nullptr;
  return g_slots[static_cast<std::size_t>(slot - 1)].id;
}

int sa_sessionsInUse() { return g_in_use; }

void sa_sessionResetTable() {
  g_slots.fill(SessionSlot{});
  g_in_use = 0;
}

void sa_setRandomSource(RandomSource source) { g_random = source ? source : kernel_random; }
