#pragma once
// The loopback update server of the simulated router (sim/update_server.py):
// HTTPS with a throw-away test CA, and anonymous FTP, over one folder.
#include <sys/types.h>

#include <string>

#include "lexfetch_router.h"

class UpdateServer {
 public:
  // Serves "<root>/sim/www" and points the router's settings at it.
  explicit UpdateServer(LexfetchRouter& r);
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  bool ready() const { return https_port_ > 0 && ftp_port_ > 0; }
  // Publishes a file under the server's root path (e.g. "/lang/x.bin").
  void publish(const std::string& path, const std::string& data) const;
  // Misbehaviour for one file: "hang", "cut" or "corrupt" (HTTPS only).
  void misbehave(const std::string& path, const std::string& how) const;
  // Request lines the HTTPS side has seen.
  std::string requests() const;

 private:
  LexfetchRouter& r_;
  pid_t pid_ = 0;
  int https_port_ = 0;
  int ftp_port_ = 0;
};
