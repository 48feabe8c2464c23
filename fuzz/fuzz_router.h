#pragma once
// A throw-away router root for a fuzz harness: the folders the daemons
// expect, the factory defaults, a sim clock that runs a million times
// faster (no wait ever sleeps) and an ARP table that knows the client
// 127.0.0.2. Made once per process; removed at exit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The LAN client every request comes from, and its MAC address.
inline constexpr const char* kClientIp = "127.0.0.2";
inline constexpr const char* kClientMac = "02:00:00:00:00:02";
std::uint32_t client_addr();

// Lays out the router root (once) and points ROUTER_ROOT at it. In a
// libFuzzer build standard output goes to /dev/null: the daemons' progress
// lines are noise there.
void make_router();
const std::string& router_root();

// Writes a router file (router path such as "/tmp/x").
void write_router_file(std::string_view router_path, std::string_view bytes);

// The sim's event log grows with every refused program; harnesses call
// this now and then.
void trim_event_log();

// A process's first use of the store as the router's files now hold it:
// opens it, then reads, lists and changes it.
void use_store_afresh();

// Collects reply bytes.
struct Replies {
  std::string bytes;
  static void collect(const char* data, std::size_t len, void* ctx) {
    static_cast<Replies*>(ctx)->bytes.append(data, len);
  }
};

// Cuts bytes at a separator; the pieces (the last one may be empty).
template <typename Fn>
void split(std::string_view bytes, std::string_view separator, Fn&& fn) {
  for (;;) {
    std::size_t at = bytes.find(separator);
    if (at == std::string_view::npos) {
      fn(bytes);
      return;
    }
    fn(bytes.substr(0, at));
    bytes.remove_prefix(at + separator.size());
  }
}

}  // namespace fuzz
