#pragma once
// A throw-away router root for a test: the folders the daemons expect, a
// fresh store, and helpers to read the sim event log.
#include <gtest/gtest.h>

#include <string>

class TempRouter {
 public:
  TempRouter();
  ~TempRouter();
  TempRouter(const TempRouter&) = delete;
  TempRouter& operator=(const TempRouter&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& router_path) const { return root_ + router_path; }
  void write_file(const std::string& router_path, const std::string& text) const;
  std::string read_file(const std::string& router_path) const;
  std::string events() const { return read_file("/sim/events.log"); }
  // Makes <root>/bin/NAME run the given host program (symlink).
  void link_program(const std::string& name, const std::string& target) const;

 private:
  std::string root_;
  std::string previous_root_;
  bool had_previous_ = false;
};

// Source and build folders, from the test's environment.
std::string source_dir();
std::string build_dir();
