// Every secret a client hands the real plind at the highest debug level:
// none may show up in what the router logs, prints or records.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app_session.h"
#include "nvram.h"
#include "password_digest.h"
#include "router_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each value is searched for as a plain substring, so it has to be distinctive: a string that
// turned up in ordinary log text would fail the test without any leak. Keep them different from
// one another too, so that a failure message points to the one request that leaked.
constexpr const char* kAdminPassword = "Adm1n-Before-31";
constexpr const char* kNewAdminPassword = "N3w-Admin-Pw-58";
constexpr const char* kWrongPassword = "Wr0ng-Guess-93";
constexpr const char* kConfigPassword = "Cfg-Admin-Pw-72";
constexpr const char* kWpaPassphrase = "Wpa-Passphrase-4417";
constexpr const char* kWepPassphrase = "Wep-Phrase-6630";
constexpr const char* kGuestPassphrase = "Guest-Passphrase-8152";
// Searching for the prefix covers both keys at once: 5EC12E7A01 and 5EC12E7A02 each contain it.
constexpr const char* kWepKey = "5EC12E7A";  // a prefix of the WEP keys below
constexpr const char* kPppoePassword = "Pppoe-Secret-2261";
constexpr const char* kAnswer1 = "Rosebud-Sled-Answer";
constexpr const char* kAnswer2 = "Fluffy-Kitten-Answer";

std::string tag(const std::string& name, const std::string& value) { return "<" + name + ">" + value + "</" + name + ">"; }

// Binary mode keeps the bytes as they are, and std::string::find goes past NULs, so binary files
// can be searched as well as text. A file that cannot be opened gives the same empty string as an
// empty one.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sends this process's standard error to a file while it lives, so that the
// daemon started meanwhile writes its own there.
class StderrTo {
 public:
  // The old descriptor 2 is duplicated before anything replaces it, since the destructor needs it
  // to undo the change.
  explicit StderrTo(const std::string& path) : saved_(dup(2)) {
    // Close-on-exec applies to this spare descriptor only. The copy dup2 makes at 2 does not
    // inherit the flag, so a child started meanwhile keeps its standard error across exec. If the
    // open fails, standard error stays where it was.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      dup2(fd, 2);
      ::close(fd);
    }
  }
  // Restores this process alone: a child already started has its own descriptor 2 and goes on
  // writing to the file.
  ~StderrTo() {
    dup2(saved_, 2);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  StderrTo(const StderrTo&) = delete;
  StderrTo& operator=(const StderrTo&) = delete;

 private:
  int saved_;
};

// Prepares a router whose admin password is known and whose debug level is set before the test
// body creates the session, and gathers the files to be searched afterwards.
class Secrets : public ::testing::Test {
 protected:
  Secrets() {
    for (const char* name : {"arp", "killall", "tfmeter", "zelo_service", "restart_all_processes", "route", "rm",
                             "scheact", "cp"})
      r_.link_program(name, build_dir() + "/sim/simtool");
    r_.link_program("echo", "/bin/echo");
    r_.write_file("/sim/arp.tbl", "127.0.0.2 02:00:00:00:00:02\n");
    r_.write_file("/sim/settings", "wan_link=1\ntime_scale=1000\n");
    r_.write_file("/dev/console", "");
    char digest[kDigestTextSize];
    // The store gets the digest, not the password, so the plain text first reaches the daemon in a
    // login request.
    sa_passwordDigest(kAdminPassword, digest);
    for (auto [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"lan_ipaddr", "192.168.1.1"}, {"lan_netmask", "255.255.255.0"}, {"lan_hwaddr", "02:00:00:00:00:01"},
             {"http_username", "admin"},    {"http_passwd_digest", digest},   {"wan_proto", "dhcp"},
             {"wla_ssid", "Home"},          {"wlg_ssid", "Home-5G"},          {"wla_wep_length", "1"},
             {"upnp_turn_on", "1"},         {"plind_debug_level", "3"}})
      zeloNvramConfig_set(k, v);
    zeloNvramConfig_save();
  }

  // Files that hold secrets by design: the configuration store (the radios
  // and the PPP client read their keys from it).
  static bool is_store(const std::string& router_path) {
    // The running store must match exactly, while rfind at position 0 is a prefix test: any path
    // that begins with the committed path is exempt too, whatever suffix follows.
    return router_path == nvram::kRunningPath || router_path.rfind(nvram::kCommittedPath, 0) == 0 ||
           router_path == "/dev/mtd1";
  }

  // Every file of the router but the store, by router path.
  std::vector<std::pair<std::string, std::string>> router_files() const {
    std::vector<std::pair<std::string, std::string>> files;
    // The symlink test comes first because is_regular_file follows links and would accept a link
    // to a program.
    for (const auto& entry : fs::recursive_directory_iterator(r_.root())) {
      // Symlinks are the sim's programs in bin/.
      if (entry.is_symlink() || !entry.is_regular_file()) continue;
      // Cutting off the root gives the path as the router sees it: with a root of /tmp/r,
      // /tmp/r/dev/mtd1 becomes /dev/mtd1, the form is_store compares.
      std::string router_path = entry.path().string().substr(r_.root().size());
      if (!is_store(router_path)) files.emplace_back(router_path, read_whole(entry.path()));
    }
    return files;
  }

  TempRouter r_;
};

TEST_F(Secrets, NoneIsLoggedPrintedOrRecorded) {
  // Built in place because StderrTo cannot be copied or moved; the optional lets the redirection
  // end before the test does. It must begin before the session is created, or the daemon would
  // inherit the ordinary standard error.
  std::optional<StderrTo> daemon_errors(std::in_place, r_.path("/var/log/plind.err"));
  AppSession app(r_);
  daemon_errors.reset();
  auto expect_code = [&](const std::string& service, const std::string& action, const std::string& args,
                         const char* code) {
    // The check does not stop the test on a wrong code, so later requests are still sent and their
    // secrets still searched for.
    std::string reply = app.call(service, action, args);
    EXPECT_EQ(response_code(reply), code) << action << "\n" << reply;
  };
  // A rejected password counts as a secret too, so the refused login comes before the good one.
  expect_code("DeviceConfig", "SOAPLogin", tag("Username", "admin") + tag("Password", kWrongPassword), "401");
  expect_code("DeviceConfig", "SOAPLogin", tag("Username", "admin") + tag("Password", kAdminPassword), "000");
  expect_code("DeviceConfig", "ConfigurationStarted", tag("NewSessionID", "58DEE6006A88A967E89A"), "000");
  expect_code("DeviceConfig", "UpdateAdminPassword",
              tag("NewPassword", kNewAdminPassword) + tag("OldPassword", kAdminPassword) +
                  tag("NewEnableRecovery", "1") + tag("NewSecurityQuestion1", "3") + tag("NewAnswer1", kAnswer1) +
                  tag("NewSecurityQuestion2", "2") + tag("NewAnswer2", kAnswer2),
              "000");
  expect_code("WLANConfiguration", "SetWLANWPAPSKByPassphrase",
              tag("NewSSID", "Home") + tag("NewWPAEncryptionModes", "WPA2-PSK") +
                  tag("NewWPAPassphrase", kWpaPassphrase),
              "000");
  // Replaces the password set by UpdateAdminPassword above, so from here on kConfigPassword is the
  // one Authenticate accepts and the stored digest has to match.
  expect_code("LANConfigSecurity", "SetConfigPassword", tag("NewPassword", kConfigPassword), "000");
  expect_code("WLANConfiguration", "SetWLANWEPByPassphrase", tag("NewWEPPassphrase", kWepPassphrase), "000");
  expect_code("WLANConfiguration", "SetGuestAccessNetwork",
              tag("NewSSID", "Home-Guest") + tag("NewSecurityMode", "WPA2-PSK") + tag("NewKey1", kGuestPassphrase),
              "000");
  expect_code("WLANConfiguration", "SetWLANWEPByKeys",
              tag("NewKey1", std::string(kWepKey) + "01") + tag("NewKey2", std::string(kWepKey) + "02"),
              "000");
  expect_code("WANIPConnection", "SetConnectionType",
              tag("NewConnectionType", "PPPoE") + tag("NewISPLoginname", "user@isp") +
                  tag("NewISPPassword", kPppoePassword),
              "000");
  expect_code("DeviceConfig", "ConfigurationFinished", tag("NewStatus", "ChangesApplied"), "000");
  expect_code("ParentalControl", "Authenticate", tag("NewUsername", "admin") + tag("NewPassword", kWrongPassword),
              "401");
  expect_code("ParentalControl", "Authenticate", tag("NewUsername", "admin") + tag("NewPassword", kConfigPassword),
              "000");
  std::string session = app.session();
  // This has to be fatal: an empty session would be "found" at position 0 of every file and make
  // the search below meaningless.
  ASSERT_EQ(session.size(), 128u);
  expect_code("DeviceConfig", "SOAPLogout", "", "000");

  // The changes took: the secrets were used, not dropped.
  char digest[kDigestTextSize];
  sa_passwordDigest(kConfigPassword, digest);
  EXPECT_STREQ(zeloNvramConfig_get("http_passwd_digest"), digest);
  EXPECT_STREQ(zeloNvramConfig_get("pppoe_passwd"), kPppoePassword);
  EXPECT_STREQ(zeloNvramConfig_get("wla_passphrase"), kWpaPassphrase);
  EXPECT_EQ(std::string(zeloNvramConfig_get("wla_key2")), std::string(kWepKey) + "02");
  // The answer is stored as a digest as well, so the comparison hashes the expected text, reusing
  // the buffer.
  sa_passwordDigest(kAnswer2, digest);
  EXPECT_STREQ(zeloNvramConfig_get("password_answer2"), digest);

  // These three checks show that there is something to search. Without them, a daemon that logged
  // nothing would pass the test.
  std::string out = app.output();
  ASSERT_NE(out.find("pkt response start"), std::string::npos) << "the reply dumps are printed";
  ASSERT_NE(r_.events().find("nvram commit"), std::string::npos) << "the event log is written";
  ASSERT_NE(r_.read_file("/var/log/plind.err"), "") << "the daemon's standard error is caught";
  // A secret added to the requests above must be added here too, or it goes unchecked. Only plain
  // forms are listed, so a password's digest in a log would not be reported.
  const std::string secrets[] = {kAdminPassword,   kNewAdminPassword, kConfigPassword, kWrongPassword,
                                 kWpaPassphrase,   kWepPassphrase,    kGuestPassphrase, kWepKey,
                                 kPppoePassword,   kAnswer1,          kAnswer2,        session};
  // plind's standard output and error are among them ("/var/log/plind.out",
  // "/var/log/plind.err"), so are the sim's event log and the router's own.
  for (const auto& [name, text] : router_files())
    for (const std::string& secret : secrets) EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << name;
}

}  // namespace
