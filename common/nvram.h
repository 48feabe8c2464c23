#pragma once
// The router's configuration store.
//
// Running store: "/tmp/.nvram_running", shared by every process through a
// MAP_SHARED mapping. A 4 KiB control block (magic "PLNR", version, active
// slot, generation, the store's lock) is followed by two configuration-area
// slots. A writer takes the store's lock (a robust process-shared mutex, or
// an flock where the system has no robust futexes), writes the complete new
// area into the inactive slot, then flips the active slot and bumps the
// generation, so a writer killed half-way leaves the previous state intact.
//
// Reads are cheap: each process keeps a private copy of the active area with
// a sorted index and re-reads the shared slot only when the generation has
// moved. A value returned by zeloNvramConfig_get stays valid until the store
// has changed twice more; callers copy or parse it at once.
//
// Committed store: the configuration area in "/dev/mtdblock1" ("/dev/mtd1"
// is the same partition). zeloNvramConfig_save writes a temporary file and
// renames it over the area, so a save killed half-way never leaves a torn
// area. At first use after boot the running store is loaded from the
// committed area, or from the factory defaults "/etc/nvram.default" when the
// area does not validate.
#include <cstddef>
#include <cstdint>
#include <string_view>

const char* zeloNvramConfig_get(const char* key);
// 0 on success; -1 when the store refused the value (no room, bad key).
int zeloNvramConfig_set(const char* key, const char* value);
int zeloNvramConfig_match(const char* key, const char* value);
int zeloNvramConfig_invmatch(const char* key, const char* value);
// 0 on success, -1 when the area could not be written.
int zeloNvramConfig_save();
// Copies the value into buffer, cut to size bytes including the NUL.
// Returns the length copied.
int zeloNvramConfig_read(const char* key, char* buffer, std::size_t size);

namespace nvram {

inline constexpr const char* kRunningPath = "/tmp/.nvram_running";
inline constexpr const char* kCommittedPath = "/dev/mtdblock1";
inline constexpr const char* kDefaultsPath = "/etc/nvram.default";

// Replaces the running store with the factory defaults and commits it.
int load_defaults();

// Replaces the committed area by a complete 131,072-byte area (a restored
// backup), the same way a save writes it (a temporary file renamed over the
// partition), so an interrupted replacement leaves the previous area. The
// running store is not touched: the area takes effect at the next boot, and
// until then zeloNvramConfig_save, from any process, leaves it in place
// (logged; returns 0), so a save on the way to the reboot can't undo the
// restore. load_defaults lifts that again: the later replacement wins.
// 0; -1 when the area is not a valid configuration area (nothing is
// written); -2 when it could not be written.
int commit_area(const std::uint8_t* area);

// Calls fn(key, value) for every setting in key order.
void for_each(void (*fn)(std::string_view key, std::string_view value, void* ctx), void* ctx);

// Forgets this process's mapping and cache, e.g. after ROUTER_ROOT changed
// in a test or after the simulated router rebooted underneath a tool.
void reset_process_state();

namespace testing {
// The next layout of the running store takes the flock fallback, as a
// system without robust futexes does.
void force_file_lock(bool on);
// Called by a set while it holds the store's lock, after it wrote the
// inactive slot and before it seals and publishes it; nullptr for none.
void set_publish_hook(void (*hook)());
// True when this process's running store is locked by its robust mutex.
bool uses_mutex();
}  // namespace testing

}  // namespace nvram
