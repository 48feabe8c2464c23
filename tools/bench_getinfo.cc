// bench_getinfo: requests per second and latency of an authenticated
// DeviceInfo GetInfo over loopback, and plind's resident memory afterwards.
//
//   bench_getinfo [--build DIR] [--source DIR] [--requests N] [--keep-alive]
//
// Starts the plind of the build folder in a throw-away router folder on a free
// port, logs in from 127.0.0.2 and sends N requests, each on a new connection
// (or up to ten on one with --keep-alive). Not a test: it prints figures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A file that is missing or can't be opened gives an empty string, not an error. The wait for the
// pid file in main relies on this: atoi of an empty string is 0, which means "not there yet, try
// again".
std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Binds to port 0 on loopback, which makes the kernel pick an unused port, and reads the choice
// back with getsockname. The socket is closed again so that plind can bind the number itself; main
// passes it on through ROUTER_PORT_5000.
int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Binds to the given source address before connecting, so the server sees that address as its
// peer; the source port stays 0 and the kernel chooses it. Returns -1 when the connection fails,
// which main treats as "retry" during start-up and as a failed request while measuring. The caller
// closes the descriptor.
int connect_from(const char* source, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in src{};
  src.sin_family = AF_INET;
  inet_pton(AF_INET, source, &src.sin_addr);
  bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src);
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  dst.sin_port = htons(static_cast<unsigned short>(port));
  dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Close with a reset: thousands of connections must not leave their ports
  // in TIME_WAIT, where other programs on this machine would trip over them.
  linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  if (connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends the request and reads one whole reply (header and CONTENT-LENGTH body).
bool exchange(int fd, const std::string& request, std::string* reply) {
  // MSG_NOSIGNAL turns a write to a connection the peer has closed into an error return; otherwise
  // SIGPIPE would end the benchmark. A short send counts as failure too.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return false;
  reply->clear();
  char buf[16384];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    reply->append(buf, static_cast<std::size_t>(n));
    // Both searches run over everything received so far, because a header may be split between two
    // reads. The name is matched in capitals only, and a reply without it is read until the peer
    // closes, which returns false. With the blank line at offset 200 and a length of 500, the
    // reply is whole at 200 + 4 + 500 = 704 bytes.
    auto head_end = reply->find("\r\n\r\n");
    auto length_at = reply->find("CONTENT-LENGTH:");
    if (head_end == std::string::npos || length_at == std::string::npos) continue;
    std::size_t length = std::strtoul(reply->c_str() + length_at + 15, nullptr, 10);
    if (reply->size() >= head_end + 4 + length) return true;
  }
}

// args goes into the body as it stands, so it must already be valid XML. extra is either empty or
// whole header lines, each with its own CRLF; without that ending it would run into Content-Type.
std::string soap(const std::string& service, const std::string& action, const std::string& args,
                 const std::string& extra) {
  std::string urn = "urn:VELTRIX-ROUTER:service:" + service + ":1";
  std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV="
                     "\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n<SOAP-ENV:Body>\r\n<M1:" +
                     action + " xmlns:M1=\"" + urn + "\">\r\n" + args + "</M1:" + action +
                     ">\r\n</SOAP-ENV:Body>\r\n</SOAP-ENV:Envelope>\r\n";
  return "POST /soap/server_sa HTTP/1.1\r\nHost: 192.168.1.1:5000\r\nSOAPAction: " + urn + "#" + action + "\r\n" +
         extra + "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Returns the VmRSS figure in KiB: strtol skips the blanks after the six characters of "VmRSS:"
// and stops before the unit. A process that has gone has no status file, so the text is empty and
// the result is -1.
long resident_kib(int pid) {
  std::istringstream status(read_file("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

constexpr const char* kUsage = "usage: bench_getinfo [--build DIR] [--source DIR] [--requests N] [--keep-alive]\n";
// Keeps the count within int, which parse_count casts to, and bounds the latency array at 80 MB
// (ten million doubles of 8 bytes).
constexpr long kMaxRequests = 10000000;

// A request count is a whole number from 1 up; anything else is refused.
bool parse_count(const char* text, int* out) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would refuse a
  // good number. The test below also refuses empty text (end has not moved) and trailing
  // characters, as in "10x".
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < 1 || v > kMaxRequests) return false;
  *out = static_cast<int>(v);
  return true;
}

// The throw-away router folder and the plind in it: both gone however the
// benchmark ends.
struct ThrowAwayRouter {
  fs::path root;
  int pid = 0;
  // The process is killed before its folder is removed, so that it can't go on writing there. The
  // pid test matters because kill with pid 0 signals the caller's own process group. The
  // error_code form of remove_all reports a failed removal without throwing from a destructor.
  ~ThrowAwayRouter() {
    if (pid > 0) kill(pid, SIGKILL);
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

// Takes the nearest sample by rank, without interpolation; the input must be sorted and not empty,
// since size() - 1 would wrap at zero. For 10000 samples and p = 99, 0.99 * 9999 + 0.5 is 9898.51,
// so index 9898 is used.
double percentile(std::vector<double>& sorted, double p) {
  std::size_t i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  fs::path exe = fs::canonical("/proc/self/exe");
  // The default build folder is two levels above the binary: /b/tools/bench_getinfo gives /b.
  fs::path build = exe.parent_path().parent_path();
  fs::path source = BENCH_SOURCE_DIR;
  int requests = 10000;
  bool keep_alive = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--build" && i + 1 < argc) build = argv[++i];
    else if (a == "--source" && i + 1 < argc) source = argv[++i];
    else if (a == "--requests" && i + 1 < argc) {
      if (!parse_count(argv[++i], &requests)) {
        std::fprintf(stderr, "bench_getinfo: --requests takes a whole number from 1 to %ld, not '%s'\n", kMaxRequests,
                     argv[i]);
        return 2;
      }
    } else if (a == "--keep-alive") keep_alive = true;
    else {
      std::fprintf(stderr, "bench_getinfo: unknown argument '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  for (const fs::path& needed : {build / "plind/plind", build / "sim/simtool", source / "common/nvram_defaults.txt"}) {
    if (!fs::exists(needed)) {
      std::fprintf(stderr, "bench_getinfo: %s is missing (see --build and --source)\n", needed.c_str());
      return 1;
    }
  }
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/bench-router-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    std::fprintf(stderr, "bench_getinfo: cannot make a router folder: %s\n", std::strerror(errno));
    return 1;
  }
  // From here on, each return from main runs the destructor, which clears up the folder and, once
  // its pid is known, the daemon.
  ThrowAwayRouter router;
  router.root = tmpl;
  const fs::path& root = router.root;
  for (const char* d : {"tmp", "var/run", "var/log", "dev", "etc", "bin", "proc", "sim/procs"})
    fs::create_directories(root / d);
  fs::copy_file(source / "common/nvram_defaults.txt", root / "etc/nvram.default");
  fs::create_symlink(build / "sim/simtool", root / "bin/arp");
  std::ofstream(root / "sim/arp.tbl") << "192.168.1.10 02:00:00:00:00:10\n127.0.0.2 02:00:00:00:00:02\n";
  int port = free_port();
  // Both variables must be set before the fork, since plind inherits them through execl.
  setenv("ROUTER_ROOT", root.c_str(), 1);
  setenv("ROUTER_PORT_5000", std::to_string(port).c_str(), 1);

  pid_t starter = fork();
  if (starter == 0) {
    // The child leaves through _exit on failure: returning from main would run the destructor in
    // the child and delete the folder under the parent. The redirected output is what the parent
    // prints if plind does not start.
    if (!freopen((root / "var/log/plind.out").c_str(), "w", stdout)) _exit(126);
    execl((build / "plind/plind").c_str(), "plind", nullptr);
    _exit(127);
  }
  // Waits for the started process to exit, so plind has to put itself in the background. The
  // daemon's own pid therefore comes from its pid file, not from fork.
  waitpid(starter, nullptr, 0);
  // A reference, so the pid is in the destructor's hands as soon as it has been read.
  int& pid = router.pid;
  // Up to 250 tries 20 ms apart, about five seconds; the connection loop below has the same limit,
  // and its first successful connection carries the login.
  for (int i = 0; i < 250 && pid <= 0; ++i, usleep(20000)) pid = std::atoi(read_file(root / "var/run/plind.pid").c_str());
  int fd = -1;
  for (int i = 0; i < 250 && fd < 0; ++i, usleep(20000)) fd = connect_from("127.0.0.2", port);
  if (pid <= 0 || fd < 0) {
    std::fprintf(stderr, "plind did not start (build %s, root %s, pid %d, port %d, errno %s)\n%s\n", build.c_str(),
                 root.c_str(), pid, port, std::strerror(errno), read_file(root / "var/log/plind.out").c_str());
    return 1;
  }

  std::string reply;
  // The result is not tested here, because a failed exchange shows up below as a reply without a
  // session id.
  exchange(fd, soap("DeviceConfig", "SOAPLogin", "<Username>admin</Username><Password>password</Password>", ""),
           &reply);
  close(fd);
  auto at = reply.find("sess_id=");
  if (at == std::string::npos) {
    std::fprintf(stderr, "login failed:\n%s\n", reply.c_str());
    return 1;
  }
  std::string id = reply.substr(at + 8, 128);
  std::string request = soap("DeviceInfo", "GetInfo", "", "Cookie: sess_id=" + id + "\r\n");
  long rss_before = resident_kib(pid);

  std::vector<double> latency_us;
  // Reserved in advance so that the vector does not reallocate during the measurement.
  latency_us.reserve(static_cast<std::size_t>(requests));
  int failures = 0;
  fd = -1;
  int on_connection = 0;
  auto start = Clock::now();
  for (int i = 0; i < requests; ++i) {
    // The clock starts before connecting, so a latency includes connection set-up and close. With
    // --keep-alive only the request that opens a connection pays for the set-up.
    auto t0 = Clock::now();
    if (fd < 0) fd = connect_from("127.0.0.2", port);
    bool ok = fd >= 0 && exchange(fd, request, &reply) && reply.find("<ResponseCode>000</ResponseCode>") != std::string::npos;
    if (!ok) ++failures;
    // The counter goes up only for a successful request with --keep-alive: requests 1 to 9 leave
    // the connection open and the tenth closes it. A failure also drops the connection, since
    // unread bytes of its reply could be taken for the next one.
    if (!keep_alive || !ok || ++on_connection == 10) {
      if (fd >= 0) close(fd);
      fd = -1;
      on_connection = 0;
    }
    latency_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (fd >= 0) close(fd);
  // Has to be read while plind still runs, before the destructor kills it on return.
  long rss_after = resident_kib(pid);

  std::sort(latency_us.begin(), latency_us.end());
  std::printf("authenticated DeviceInfo GetInfo, %d requests, %s\n", requests,
              keep_alive ? "up to 10 per connection" : "one connection each");
  std::printf("  failures        %d\n", failures);
  std::printf("  requests/s      %.0f\n", requests / seconds);
  std::printf("  latency us      p50 %.0f  p90 %.0f  p99 %.0f  max %.0f\n", percentile(latency_us, 50),
              percentile(latency_us, 90), percentile(latency_us, 99), latency_us.back());
  std::printf("  plind VmRSS KiB after login %ld, after %d requests %ld\n", rss_before, requests, rss_after);
  return failures == 0 ? 0 : 1;
}
