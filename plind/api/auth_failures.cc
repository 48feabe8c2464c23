/*
 * Counts failed logins in a fixed static table, one slot per pair of MAC text and address.
 * Recording a failure opens or advances a slot, a success frees it, and the lockout query frees
 * expired locks while it searches. g_in_use must follow the in_use flags, because the query
 * returns early when it is zero.
 */
#include "auth_failures.h"

#include <array>
#include <cstring>

#include "api_clock.h"
#include "common/strutil.h"

namespace {

std::array<AuthFailureSlot, kAuthFailureSlots> g_slots{};
int g_in_use = 0;

bool same_client(const AuthFailureSlot& s, const char* mac, std::uint32_t ip) {
  return s.in_use == 1 && s.ip == ip && std::strcmp(s.mac, mac) == 0;
}

// The counter is adjusted first, since clearing the slot also resets in_use.
void free_slot(AuthFailureSlot& s) {
  if (s.in_use) --g_in_use;
  s = AuthFailureSlot{};
}

AuthFailureSlot* find(const char* mac, std::uint32_t ip) {
  for (auto& s : g_slots)
    if (same_client(s, mac, ip)) return &s;
  return nullptr;
}

}  // namespace

bool sa_authIsLockedOut(const char* mac, std::uint32_t ip) {
  if (g_in_use == 0) return false;  // nothing to free, nobody locked
  std::uint32_t now = sa_now();
  bool locked = false;
  for (auto& s : g_slots) {
    if (!s.in_use) continue;
    // A lock_until of 0 marks a slot that is still counting; without that test it would pass as an
    // expired lock and lose its count.
    if (s.lock_until != 0 && s.lock_until <= now) {
      free_slot(s);
      continue;
    }
    if (s.lock_until > now && same_client(s, mac, ip)) locked = true;
  }
  return locked;
}

void sa_authRecordFailure(const char* mac, std::uint32_t ip) {
  if (AuthFailureSlot* s = find(mac, ip)) {
    ++s->count;
    // With 4 failures allowed, count 5 sets the lock, and a further recorded failure moves its end
    // to 30 seconds from then.
    if (s->count > kAuthFailuresAllowed) s->lock_until = sa_now() + kAuthLockSeconds;
    return;
  }
  for (auto& s : g_slots) {
    if (s.in_use) continue;
    s.in_use = 1;
    copy_text(s.mac, sizeof s.mac, mac);
    s.ip = ip;
    s.count = 1;
    s.lock_until = 0;
    ++g_in_use;
    return;
  }
}

void sa_authClearFailures(const char* mac, std::uint32_t ip) {
  if (AuthFailureSlot* s = find(mac, ip)) free_slot(*s);
}

int sa_authSlotsInUse() { return g_in_use; }

const AuthFailureSlot* sa_authFindSlot(const char* mac, std::uint32_t ip) { return find(mac, ip); }

void sa_authResetTable() {
  g_slots.fill(AuthFailureSlot{});
  g_in_use = 0;
}
