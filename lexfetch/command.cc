/*
 * Builds one command in a fixed text buffer: the words to run, router paths to delete and a
 * process to stop. Words lie back to back with their NULs and are found through offsets. A word or
 * count over its limit empties the whole command and sets overflow, after which further words are
 * ignored until clear.
 */
#include <cstdio>
#include <cstring>

#include "timer_node.h"

void Command::clear() {
  text[0] = '\0';
  used = 0;
  remove_count = 0;
  argc = 0;
  stop_pid = 0;
  overflow = false;
}

bool Command::add(const char* word, unsigned short* at) {
  std::size_t len = std::strlen(word);
  if (overflow || used + len + 1 > kTextSize) {
    // A command that does not fit is not run at all rather than cut.
    clear();
    // Set after clear, which resets the flag.
    overflow = true;
    return false;
  }
  std::memcpy(text + used, word, len + 1);
  *at = static_cast<unsigned short>(used);
  used += len + 1;
  return true;
}

void Command::remove(const char* router_path) {
  if (overflow) return;
  if (remove_count >= kMaxRemove) {
    clear();
    overflow = true;
    return;
  }
  if (add(router_path, &remove_at[remove_count])) ++remove_count;
}

void Command::arg(const char* word) {
  if (overflow) return;
  if (argc >= kMaxArgs) {
    clear();
    overflow = true;
    return;
  }
  if (add(word, &arg_at[argc])) ++argc;
}

void Command::describe(char* out, std::size_t size, const char* secret_option) const {
  std::size_t n = 0;
  auto put = [&](const char* s) {
    int w = std::snprintf(out + n, size - n, "%s", s);
    // snprintf returns the uncut length, so n is held at size - 1: with size 10 and n 8, a
    // 5-character word gives 9, and later puts add nothing.
    if (w > 0) n = n + static_cast<std::size_t>(w) < size ? n + static_cast<std::size_t>(w) : size - 1;
  };
  if (size == 0) return;
  out[0] = '\0';
  if (remove_count > 0) {
    put("rm -f");
    for (int i = 0; i < remove_count; ++i) {
      put(" ");
      put(removal(i));
    }
    put("; ");
  }
  if (stop_pid > 0) {
    char kill_text[32];
    std::snprintf(kill_text, sizeof kill_text, "kill -9 %d; ", static_cast<int>(stop_pid));
    put(kill_text);
  }
  for (int i = 0; i < argc; ++i) {
    if (i) put(" ");
    // Masks the word that follows secret_option, not the option itself.
    bool secret = i > 0 && secret_option != nullptr && std::strcmp(argument(i - 1), secret_option) == 0;
    put(secret ? "********" : argument(i));
  }
}
