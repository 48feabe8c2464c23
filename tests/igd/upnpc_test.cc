// A real UPnP client (miniupnpc's upnpc) against the running plind: it reads
// a device description served here on loopback, whose control URLs point at
// plind's control paths, and then works through plind alone.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "nvram.h"
#include "plind_process.h"
#include "router_fixture.h"
#include "tcp_client.h"

namespace {

// Checked with access() at the start of the test and run by execv, which does no PATH search, so
// the client has to sit at exactly this path.
constexpr const char* kUpnpc = "/usr/bin/upnpc";
// A budget for the whole run, not for each read: upnpc() fixes its deadline once, and output that
// keeps arriving does not extend it.
constexpr int kClientTimeoutMs = 20000;

// The control URL is passed in absolute and leads to plind, while the SCPD URL is a bare path that
// resolves against the server the description came from.
std::string service(const std::string& type, const std::string& id, const std::string& control) {
  return "<service><serviceType>urn:schemas-upnp-org:service:" + type + ":1</serviceType><serviceId>urn:upnp-org:serviceId:" +
         id + "</serviceId><SCPDURL>/" + id + ".xml</SCPDURL><controlURL>" + control +
         "</controlURL><eventSubURL></eventSubURL></service>";
}

// The description a router would announce; plind itself serves none.
std::string description(int plind_port, const std::string& connection_service) {
  std::string base = "http://127.0.0.1:" + std::to_string(plind_port) + "/";
  // Any name other than "WANIPConnection" selects the PPP service, so the parameter decides both
  // the service type and the control path (C3 or C5) under test.
  std::string connection = connection_service == "WANIPConnection"
                               ? service("WANIPConnection", "WANIPConn1", base + "Public_UPNP_C3")
                               : service("WANPPPConnection", "WANPPPConn1", base + "Public_UPNP_C5");
  // The devices nest as IGD, then WANDevice, then WANConnectionDevice, each with its own service
  // list; the client finds the connection service in the innermost one.
  return "<?xml version=\"1.0\"?>\r\n<root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion><device><deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1"
         "</deviceType><friendlyName>Test Router</friendlyName><UDN>uuid:00000000-0000-0000-0000-000000000001</UDN>"
         "<serviceList>" +
         service("Layer3Forwarding", "L3Forwarding1", base + "Public_UPNP_C1") +
         "</serviceList><deviceList><device><deviceType>urn:schemas-upnp-org:device:WANDevice:1</deviceType>"
         "<UDN>uuid:00000000-0000-0000-0000-000000000002</UDN><serviceList>" +
         service("WANCommonInterfaceConfig", "WANCommonIFC1", base + "Public_UPNP_C2") +
         "</serviceList><deviceList><device><deviceType>urn:schemas-upnp-org:device:WANConnectionDevice:1</deviceType>"
         "<UDN>uuid:00000000-0000-0000-0000-000000000003</UDN><serviceList>" +
         connection + service("WANEthernetLinkConfig", "WANEthLinkC1", base + "Public_UPNP_C4") +
         "</serviceList></device></deviceList></device></deviceList></device></root>\r\n";
}

// Answers every GET on a loopback port with the description.
class DescriptionServer {
 public:
  // The socket is bound and listening before the constructor returns, so url() is usable at once
  // and an early connection waits in the backlog until serve() takes it.
  explicit DescriptionServer(std::string xml) : xml_(std::move(xml)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so sin_port stays 0 and the kernel picks a free port; getsockname below is what
    // reveals which one.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(fd_, 4);
    // Started last because serve() uses fd_ straight away.
    thread_ = std::thread([this] { serve(); });
  }
  // The order matters: the flag ends the loop, join waits for it, and only then is the socket
  // closed, so serve() never polls a closed or reused descriptor.
  ~DescriptionServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  // The path is arbitrary, since serve() answers every request alike.
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/rootDesc.xml"; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 100 ms limit is what lets an idle loop notice stop_; a blocking accept would leave the
      // destructor waiting in join.
      if (poll(&p, 1, 100) <= 0) continue;
      int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string request;
      char buf[2048];
      // Reads up to the blank line that ends the headers and ignores what was asked. Two seconds
      // of silence or a closed connection ends the reading too, and the reply is still sent.
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd c{client, POLLIN, 0};
        if (poll(&c, 1, 2000) <= 0) break;
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                          std::to_string(xml_.size()) + "\r\nConnection: close\r\n\r\n" + xml_;
      // With MSG_NOSIGNAL a client that has already gone gives an error here instead of a SIGPIPE
      // that would end the whole test process.
      send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  std::string xml_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct ClientRun {
  // The client's exit code, or -1 if the pipe could not be made or the client was ended by a
  // signal, as after a timeout.
  int status;
  std::string output;
};

// Runs upnpc with the description URL; ends it after kClientTimeoutMs.
ClientRun upnpc(const std::string& url, std::vector<std::string> args) {
  args.insert(args.begin(), {kUpnpc, "-u", url});
  int out[2];
  // Close-on-exec drops both pipe ends at execv; the copies that dup2 puts on 1 and 2 do not carry
  // the flag and stay open for the client.
  if (pipe2(out, O_CLOEXEC) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must stay unchanged until execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kUpnpc, argv.data());
    // Leaves without the exit handlers and buffered output copied from the test process; 127 then
    // shows up as the status.
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file and each run would last
  // until the deadline.
  close(out[1]);
  std::string output;
  char buf[4096];
  for (long deadline = now_ms() + kClientTimeoutMs;;) {
    pollfd p{out[0], POLLIN, 0};
    long left = deadline - now_ms();
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
      kill(pid, SIGKILL);
      output += "\n<upnpc timed out>";
      break;
    }
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    output.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  // Also needed after SIGKILL, to collect the child; such a run has no exit code and yields -1.
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Keeps the lines of the simulated NAT state that begin with "rule ", in file order, so a test can
// compare the complete rule set.
std::vector<std::string> nat_rules(const TempRouter& r) {
  std::vector<std::string> out;
  std::istringstream in(r.read_file("/sim/nat.state"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("rule ", 0) == 0) out.push_back(line);
  return out;
}

class Upnpc : public ::testing::TestWithParam<const char*> {};

// Runs the client five times against one plind. Each run reads the description afresh, so whatever
// carries over from add to list to delete is held on the router's side.
TEST_P(Upnpc, AddsListsReadsAndDeletesAMapping) {
  ASSERT_EQ(access(kUpnpc, X_OK), 0) << "upnpc is missing: apt-get install miniupnpc";
  TempRouter r;
  for (auto [k, v] : {std::pair{"lan_ipaddr", "192.168.1.1"}, std::pair{"lan_netmask", "255.255.255.0"},
                      std::pair{"upnp_turn_on", "1"}, std::pair{"wan_proto", "static"},
                      std::pair{"wan_ipaddr", "203.0.113.5"}, std::pair{"wan_ifname", "eth0"}})
    zeloNvramConfig_set(k, v);
  // In this table the first number after the interface is bytes received and the ninth is bytes
  // sent, hence Recv 1000 and Sent 2000 in the status run below.
  r.write_file("/proc/net/dev", "Inter-|\n face |\n  eth0: 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n");
  PlindProcess plind(r);
  ASSERT_TRUE(plind.alive());
  DescriptionServer desc(description(plind.port(), GetParam()));

  // The internal port comes first, then the external one. They differ, so a swap would show in the
  // redirect line and in the NAT rule.
  ClientRun add = upnpc(desc.url(), {"-e", "game server", "-a", "192.168.1.100", "27015", "27016", "UDP"});
  EXPECT_NE(add.output.find("ExternalIPAddress = 203.0.113.5"), std::string::npos) << add.output;
  EXPECT_NE(add.output.find("external 203.0.113.5:27016 UDP is redirected to internal 192.168.1.100:27015"),
            std::string::npos)
      << add.output;
  EXPECT_EQ(add.status, 0) << add.output;
  // The external port appears twice, as a range of one port, followed by the internal address and
  // port. Comparing the whole vector also rules out extra rules.
  EXPECT_EQ(nat_rules(r), std::vector<std::string>{"rule 1 27016 27016 192.168.1.100 27015 udp"});

  ClientRun list = upnpc(desc.url(), {"-l"});
  EXPECT_NE(list.output.find("Connection Type : IP_Routed"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("Status : Connected"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("UDP 27016->192.168.1.100:27015 'game server' ''"), std::string::npos) << list.output;
  // The client asks for index 0, 1 and so on until it gets an error. With one mapping index 1 is
  // refused, and 713 is the UPnP code for an invalid array index.
  EXPECT_NE(list.output.find("returned 713"), std::string::npos) << "the list ends at the count: " << list.output;

  ClientRun status = upnpc(desc.url(), {"-s"});
  EXPECT_NE(status.output.find("ExternalIPAddress = 203.0.113.5"), std::string::npos) << status.output;
  EXPECT_NE(status.output.find("Bytes:   Sent:     2000\tRecv:     1000"), std::string::npos) << status.output;

  ClientRun del = upnpc(desc.url(), {"-d", "27016", "UDP"});
  EXPECT_NE(del.output.find("UPNP_DeletePortMapping() returned : 0"), std::string::npos) << del.output;
  EXPECT_TRUE(nat_rules(r).empty());
  EXPECT_STREQ(zeloNvramConfig_get("upnp_portmap_entry"), "0");

  // Deleting the same mapping twice must give UPnP error 714, no such entry, and leave plind
  // running.
  ClientRun again = upnpc(desc.url(), {"-d", "27016", "UDP"});
  EXPECT_NE(again.output.find("714"), std::string::npos) << again.output;
  EXPECT_TRUE(plind.alive());
}

// Runs the test once for each connection service, and so once for each of the two control paths.
INSTANTIATE_TEST_SUITE_P(ConnectionServices, Upnpc, ::testing::Values("WANIPConnection", "WANPPPConnection"));

}  // namespace
