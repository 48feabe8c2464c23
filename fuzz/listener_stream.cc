// The raw byte stream of one connection, as the listener receives it:
// "<<CUT>>" ends one receive, "<<QUIET>>" is a client that falls silent
// until the listener's wait runs out. Requests inside it may carry
// "@SESSION@" for a logged-in session's cookie.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "daemon_setup.h"
#include "frame/listener.h"
#include "frame/routing.h"
#include "fuzz_router.h"

namespace {

constexpr std::string_view kCut = "<<CUT>>";
constexpr std::string_view kQuiet = "<<QUIET>>";

struct Piece {
  std::string bytes;
  bool quiet_after = false;
};

struct Stream {
  std::vector<Piece> pieces;
  std::size_t piece = 0;
  std::size_t offset = 0;

  bool exhausted() const { return piece < pieces.size() && offset == pieces[piece].bytes.size(); }
  // Steps past a used-up piece; true when the client falls silent after it.
  bool next_piece() {
    bool quiet = pieces[piece].quiet_after;
    ++piece;
    offset = 0;
    return quiet;
  }
};

int wait(void* ctx, long) {
  auto* s = static_cast<Stream*>(ctx);
  while (s->exhausted())
    if (s->next_piece()) return 0;
  return 1;
}

// At most one piece per receive, cut to the room given; after the last
// piece the client ends the stream.
long receive(void* ctx, char* into, std::size_t room) {
  auto* s = static_cast<Stream*>(ctx);
  while (s->exhausted()) s->next_piece();
  if (s->piece >= s->pieces.size()) return 0;
  const std::string& bytes = s->pieces[s->piece].bytes;
  std::size_t n = std::min(room, bytes.size() - s->offset);
  std::memcpy(into, bytes.data() + s->offset, n);
  s->offset += n;
  return static_cast<long>(n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_daemon();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input = fuzz::with_session(std::string_view(reinterpret_cast<const char*>(data), size),
                                         fuzz::fresh_session());
  Stream stream;
  fuzz::split(input, kQuiet, [&](std::string_view quiet_piece) {
    fuzz::split(quiet_piece, kCut, [&](std::string_view piece) { stream.pieces.push_back({std::string(piece)}); });
    stream.pieces.back().quiet_after = true;
  });
  stream.pieces.back().quiet_after = false;
  fuzz::Replies replies;
  upnp_set_reply_capture(fuzz::Replies::collect, &replies);
  serve_input(ConnectionInput{wait, receive, &stream}, kNoSocket, fuzz::client_addr());
  upnp_set_reply_capture(nullptr, nullptr);
  fuzz::trim_event_log();
  return 0;
}
