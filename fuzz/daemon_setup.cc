/*
 * Assembles the daemon once inside the throw-away router root, then feeds it requests from memory
 * and collects the reply bytes. make_daemon replaces the calls that end in a reboot, so it has to
 * run before requests are answered. Sessions, failed logins and reboot flags outlive a request;
 * fresh_session clears them between inputs.
 */
#include "daemon_setup.h"

#include <cstdio>
#include <cstdlib>

#include "api/api_hooks.h"
#include "api/auth_failures.h"
#include "api/engine_state.h"
#include "api/sessions.h"
#include "common/nvram.h"
#include "frame/routing.h"
#include "fuzz_router.h"
#include "wiring/wiring.h"

namespace fuzz {
namespace {

void (*g_post_reply)(int) = nullptr;

// The engine's post-reply step without the reboot at its end.
void post_reply_without_reboot(int client_sock) {
  // Cleared before the saved hook runs, so that it finds no reboot pending but still does its
  // other work.
  rebootRequiredByClient = 0;
  applyFlags.factoryResetPending = 0;
  if (g_post_reply != nullptr) g_post_reply(client_sock);
}

}  // namespace

void make_daemon() {
  static bool made = false;
  if (made) return;
  made = true;
  // Sets ROUTER_ROOT, so it comes before the wiring and the settings written below.
  make_router();
  wiring::assemble();
  ApiHooks hooks = sa_apiHooks();
  // Saved before the replacement goes in; the other way round the wrapper would call itself
  // without end.
  g_post_reply = hooks.post_reply_actions;
  hooks.post_reply_actions = post_reply_without_reboot;
  sa_setApiHooks(hooks);
  // Writing a downloaded image ends in a reboot as well.
  FirmwareCalls firmware = sa_firmwareCalls();
  firmware.downloaded_image_ready = [] { return false; };
  sa_setFirmwareCalls(firmware);
  zeloNvramConfig_set("lan_ipaddr", "192.168.1.1");
  zeloNvramConfig_set("http_username", "admin");
  // "password"
  zeloNvramConfig_set("http_passwd_digest", "5e8d4429dcf0d91fefd5339ec971b1781d339b12122d5eebe1fdfa6b2e1a61e7");
  zeloNvramConfig_set("upnp_turn_on", "1");
  zeloNvramConfig_set("ParentalControl", "0");
}

std::string fresh_session() {
  sa_authResetTable();
  sa_sessionResetTable();
  rebootRequiredByClient = 0;
  applyFlags.factoryResetPending = 0;
  int slot = sa_sessionCreate(kClientMac, client_addr());
  const char* id = slot >= 0 ? sa_sessionIdOfSlot(slot) : nullptr;
  // An empty id when no slot was given; with_session then simply drops the placeholder.
  return id != nullptr ? id : "";
}

std::string answer(std::string_view request) {
  Replies replies;
  upnp_answer_bytes(request.data(), request.size(), client_addr(), Replies::collect, &replies);
  trim_event_log();
  // For a look at what a corpus reaches: FUZZ_SHOW_REPLIES=1.
  static const bool show = std::getenv("FUZZ_SHOW_REPLIES") != nullptr;
  if (show) std::fprintf(stderr, "%.*s\n----\n", static_cast<int>(replies.bytes.size()), replies.bytes.data());
  return replies.bytes;
}

std::string with_session(std::string_view text, const std::string& session) {
  constexpr std::string_view kPlaceholder = "@SESSION@";
  std::string out;
  // "a@SESSION@b" arrives as "a" and "b", and session goes in before each piece but the first.
  // Text without the placeholder is a single piece and comes back unchanged.
  split(text, kPlaceholder, [&, first = true](std::string_view piece) mutable {
    if (!first) out += session;
    out += piece;
    first = false;
  });
  return out;
}

}  // namespace fuzz
