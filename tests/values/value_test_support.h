#pragma once
// Calling a value handler as the registry does, and setting store keys.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "access_control.h"
#include "nvram.h"
#include "router_fixture.h"
#include "value_handler.h"

// Runs the handler with the given tag arguments on a cleared 128 KiB value
// buffer and returns what it wrote.
inline std::string run_handler(ValueHandler handler, std::initializer_list<const char*> args = {}) {
  static std::vector<char> value(kValueBufferSize);
  std::fill(value.begin(), value.end(), '\0');
  HandlerArgs slots{};
  int argc = 0;
  for (const char* a : args) {
    std::strncpy(slots[argc], a, kHandlerArgSize - 1);
    ++argc;
  }
  EXPECT_EQ(handler(argc, slots, value.data()), 0);
  EXPECT_EQ(value[kValueBufferSize - 1], '\0') << "value fills the whole buffer";
  return std::string(value.data());
}

using KeyValues = std::vector<std::pair<std::string, std::string>>;

inline void set_keys(const KeyValues& keys) {
  for (const auto& [k, v] : keys) ASSERT_EQ(zeloNvramConfig_set(k.c_str(), v.c_str()), 0) << k;
}

inline std::string describe(const KeyValues& keys) {
  std::string text;
  for (const auto& [k, v] : keys) text += k + "=" + v.substr(0, 40) + " ";
  return text;
}

// A fresh router root, store and access list for each test.
// One row of a handler table: store keys in, element text out.
struct ValueCase {
  const char* name;
  ValueHandler handler;
  KeyValues keys;
  std::string expected;
};

class ValuesTest : public ::testing::Test {
 protected:
  ValuesTest() { access_control::reset_process_state(); }
  ~ValuesTest() override { access_control::reset_process_state(); }
  void set_sim(const std::string& settings) { router_.write_file("/sim/settings", settings); }
  // Each case runs on a fresh store.
  void check(const std::vector<ValueCase>& cases) {
    for (const auto& c : cases) {
      TempRouter r;
      set_keys(c.keys);
      EXPECT_EQ(run_handler(c.handler), c.expected) << c.name << ": " << describe(c.keys);
    }
  }
  TempRouter router_;
};
