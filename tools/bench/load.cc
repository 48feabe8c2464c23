// bench_load: the benchmark's load client. Each client thread repeats one
// operation (one or more requests, each on a new TCP connection that sends
// "Connection: close") and times it; the server's CPU time comes from
// /proc/PID/schedstat and /proc/PID/stat before and after.
//
//   bench_load --to ADDRESS:PORT [--from ADDRESS] [--clients N]
//              (--seconds S | --ops N | --once) [--pid PID] [--expect TEXT]...
//              REQUEST_FILE...
//
// A request file holds one raw HTTP request; "@@" in it becomes the client's
// two-digit number, so that clients can keep apart (same length, so the
// Content-Length stays right). A reply counts as failed unless it is
// "200 OK" and holds one of the --expect texts (when any are given).
// Prints one line of key=value figures; --once sends one operation and
// prints the replies instead.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  sockaddr_in to{};
  sockaddr_in from{};
  bool bind_from = false;
  int clients = 1;
  double seconds = 0;
  long ops = 0;
  bool once = false;
  int pid = 0;
  std::vector<std::string> expect;
  std::vector<std::string> requests;
};

constexpr const char* kUsage =
    "usage: bench_load --to ADDRESS:PORT [--from ADDRESS] [--clients N] (--seconds S | --ops N | --once)\n"
    "                  [--pid PID] [--expect TEXT]... REQUEST_FILE...\n";

bool parse_address(const std::string& text, sockaddr_in* out) {
  std::string host = text;
  out->sin_family = AF_INET;
  if (auto colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    out->sin_port = htons(static_cast<unsigned short>(std::atoi(text.c_str() + colon + 1)));
  }
  return inet_pton(AF_INET, host.c_str(), &out->sin_addr) == 1;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool parse_options(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool has_value = i + 1 < argc;
    if (a == "--to" && has_value) {
      if (!parse_address(argv[++i], &o->to)) return false;
    } else if (a == "--from" && has_value) {
      o->bind_from = parse_address(argv[++i], &o->from);
      if (!o->bind_from) return false;
    } else if (a == "--clients" && has_value) o->clients = std::atoi(argv[++i]);
    else if (a == "--seconds" && has_value) o->seconds = std::atof(argv[++i]);
    else if (a == "--ops" && has_value) o->ops = std::atol(argv[++i]);
    else if (a == "--pid" && has_value) o->pid = std::atoi(argv[++i]);
    else if (a == "--expect" && has_value) o->expect.emplace_back(argv[++i]);
    else if (a == "--once") o->once = true;
    else if (!a.empty() && a[0] != '-') o->requests.push_back(read_file(a));
    else return false;
  }
  bool one_stop = (o->seconds > 0) + (o->ops > 0) + o->once == 1;
  return one_stop && o->clients >= 1 && o->clients <= 99 && !o->requests.empty() && o->to.sin_port != 0;
}

// One new connection; closed with a reset, so that hundreds of thousands of
// them leave no ports in TIME_WAIT for other programs to trip over.
int connect_to(const Options& o) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  bool ok = (!o.bind_from || bind(fd, reinterpret_cast<const sockaddr*>(&o.from), sizeof o.from) == 0) &&
            connect(fd, reinterpret_cast<const sockaddr*>(&o.to), sizeof o.to) == 0;
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether the reply's header and the body it announces are in (without a
// Content-Length the reply ends when the server closes).
bool reply_complete(const std::string& reply) {
  auto head_end = reply.find("\r\n\r\n");
  if (head_end == std::string::npos) return false;
  for (std::size_t line = 0; line < head_end; line = reply.find('\n', line) + 1) {
    if (strncasecmp(reply.c_str() + line, "Content-Length:", 15) == 0)
      return reply.size() >= head_end + 4 + std::strtoul(reply.c_str() + line + 15, nullptr, 10);
    if (reply.find('\n', line) >= head_end) break;
  }
  return false;
}

bool exchange(const Options& o, const std::string& request, std::string* reply) {
  int fd = connect_to(o);
  if (fd < 0) return false;
  bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  reply->clear();
  char buf[16384];
  while (sent && !reply_complete(*reply)) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    reply->append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return sent;
}

bool reply_ok(const Options& o, const std::string& reply) {
  if (reply.compare(0, 12, "HTTP/1.1 200") != 0 && reply.compare(0, 12, "HTTP/1.0 200") != 0) return false;
  if (o.expect.empty()) return true;
  return std::any_of(o.expect.begin(), o.expect.end(),
                     [&](const std::string& e) { return reply.find(e) != std::string::npos; });
}

std::vector<std::string> requests_of_client(const Options& o, int client) {
  char number[3];
  std::snprintf(number, sizeof number, "%02d", client);
  std::vector<std::string> out = o.requests;
  for (std::string& r : out)
    for (auto at = r.find("@@"); at != std::string::npos; at = r.find("@@", at + 2)) r.replace(at, 2, number);
  return out;
}

struct ClientResult {
  std::vector<double> latency_us;
  long failures = 0;
};

// Fields of /proc/PID/stat after the command name: state is field 3.
std::vector<long> stat_fields(int pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  auto close_paren = stat.rfind(')');
  std::vector<long> fields{0, 0, 0};  // fields 0..2: unused here
  if (close_paren == std::string::npos) return fields;
  std::istringstream in(stat.substr(close_paren + 2));
  std::string field;
  while (in >> field) fields.push_back(std::atol(field.c_str()));
  return fields;
}

struct ServerCpu {
  double own_ns = 0;       // the process itself, from /proc/PID/schedstat (exact)
  long own_ticks = 0;      // the same from /proc/PID/stat (utime + stime, clock ticks)
  long children_ticks = 0; // reaped children (cutime + cstime)
};

// The servers are single-threaded, so the main thread's figures are the
// process's. The stat ticks (10 ms) are too coarse for a window of seconds;
// the scheduler's own count is exact.
ServerCpu server_cpu(int pid) {
  ServerCpu cpu;
  if (pid <= 0) return cpu;
  std::vector<long> f = stat_fields(pid);
  if (f.size() > 17) {
    cpu.own_ticks = f[14] + f[15];
    cpu.children_ticks = f[16] + f[17];
  }
  std::istringstream(read_file("/proc/" + std::to_string(pid) + "/schedstat")) >> cpu.own_ns;
  return cpu;
}

void run_client(const Options& o, int client, Clock::time_point deadline, std::atomic<long>* ops_left,
                ClientResult* out) {
  std::vector<std::string> requests = requests_of_client(o, client);
  std::string reply;
  for (;;) {
    if (o.ops > 0 ? ops_left->fetch_sub(1) <= 0 : Clock::now() >= deadline) return;
    auto t0 = Clock::now();
    bool ok = true;
    for (const std::string& r : requests) ok = exchange(o, r, &reply) && reply_ok(o, reply) && ok;
    out->latency_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    out->failures += !ok;
  }
}

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  std::size_t i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

int run_once(const Options& o) {
  std::string reply;
  int failures = 0;
  for (const std::string& r : requests_of_client(o, 0)) {
    bool ok = exchange(o, r, &reply) && reply_ok(o, reply);
    failures += !ok;
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fputs("\n", stdout);
  }
  return failures == 0 ? 0 : 1;
}

int run_load(const Options& o) {
  std::vector<ClientResult> results(static_cast<std::size_t>(o.clients));
  std::vector<std::thread> threads;
  std::atomic<long> ops_left{o.ops};
  ServerCpu before = server_cpu(o.pid);
  auto start = Clock::now();
  auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  for (int c = 0; c < o.clients; ++c)
    threads.emplace_back(run_client, std::cref(o), c, deadline, &ops_left, &results[static_cast<std::size_t>(c)]);
  for (std::thread& t : threads) t.join();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ServerCpu after = server_cpu(o.pid);

  std::vector<double> all;
  long failures = 0;
  for (const ClientResult& r : results) {
    all.insert(all.end(), r.latency_us.begin(), r.latency_us.end());
    failures += r.failures;
  }
  std::sort(all.begin(), all.end());
  double requests = static_cast<double>(all.size() * o.requests.size());
  double us_per_tick = 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
  long children_ticks = after.children_ticks - before.children_ticks;
  double cpu_us = (after.own_ns - before.own_ns) / 1000.0 + static_cast<double>(children_ticks) * us_per_tick;
  std::printf("ops=%zu requests=%.0f failures=%ld seconds=%.3f rps=%.1f p50_us=%.1f p99_us=%.1f max_us=%.1f "
              "cpu_us_per_req=%.2f stat_ticks=%ld children_ticks=%ld\n",
              all.size(), requests, failures, seconds, requests / seconds, percentile(all, 50), percentile(all, 99),
              all.empty() ? 0.0 : all.back(), requests > 0 ? cpu_us / requests : 0.0,
              after.own_ticks - before.own_ticks, children_ticks);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options o;
  if (!parse_options(argc, argv, &o)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  return o.once ? run_once(o) : run_load(o);
}
