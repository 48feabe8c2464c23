#pragma once
// A simulated router for the language updater: factory defaults, the sim's
// ping, killall and web server, the wget and ftpc wrappers, and helpers to
// write version files and tables the way the update server publishes them.
#include <sys/types.h>

#include <string>
#include <vector>

#include "router_fixture.h"
#include "utf16_file.h"

class LexfetchRouter {
 public:
  LexfetchRouter();
  ~LexfetchRouter();
  LexfetchRouter(const LexfetchRouter&) = delete;
  LexfetchRouter& operator=(const LexfetchRouter&) = delete;

  TempRouter& router() { return r_; }
  std::string path(const std::string& p) const { return r_.path(p); }
  void write_file(const std::string& p, const std::string& text) const { r_.write_file(p, text); }
  std::string read_file(const std::string& p) const { return r_.read_file(p); }
  std::string events() const { return r_.events(); }
  bool exists(const std::string& p) const;

  // "name=value" lines of the sim's settings (later lines win).
  void setting(const std::string& name, const std::string& value) const;
  void set(const char* key, const std::string& value) const;
  std::string get(const char* key) const;
  // The WAN as a router with a DHCP address, NAT up and a DNS server.
  void wan_ready() const;
  // Replaces the sim's hosts table.
  void hosts(const std::string& table) const { write_file("/sim/hosts", table); }
  // Makes <root>/bin/NAME a script that records its arguments, one per line,
  // in "/sim/args.NAME".
  void record_program(const std::string& name) const;
  // Arguments recorded by record_program (waits a moment for them).
  std::vector<std::string> recorded_args(const std::string& name) const;

  // Starts the sim's web server; its hand-over records, once it has taken
  // every SIGUSR1 that killall reports sent (it may lag the updater's end).
  void start_httpd();
  std::string handovers() const;

  // Kills every process still registered in this router but the web
  // server (transfers that outlived the updater) and reaps what it can.
  void stop_leftovers() const;

 private:
  TempRouter r_;
  pid_t httpd_ = 0;
};

// A section of the version file.
std::string lang_section(const std::string& language, const std::string& path, const std::string& md5,
                         const std::string& size);
std::string md5_hex(const std::string& data);

// Every process that ended is reaped by this test process (it is made a
// subreaper, so daemons and the transfers they leave behind come back to it).
void become_subreaper();
