#pragma once
// Network namespaces a test makes and removes itself ("ip netns add"), and
// the commands and threads it runs inside them. Nothing here touches the
// namespace the test started in: links are made inside a test namespace
// ("ip -n NAME link add ...") and addresses are given only there.
#include <string>
#include <vector>

// Why this machine can't run namespace tests (not root, no "ip", no
// namespaces, no nftables in the kernel), or "" when it can.
std::string netns_unavailable();

class TestNetns {
 public:
  // A fresh namespace named "t<pid>-<role>" with its loopback up.
  explicit TestNetns(const std::string& role);
  ~TestNetns();
  TestNetns(const TestNetns&) = delete;
  TestNetns& operator=(const TestNetns&) = delete;

  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }
  // "ip -n NAME ARGS...": exit status.
  int ip(const std::vector<std::string>& args) const;
  // Any program inside the namespace ("ip netns exec NAME ...").
  int exec(const std::vector<std::string>& argv, std::string* output = nullptr) const;

 private:
  std::string name_;
  bool ok_ = false;
};

// While it lives, the calling thread is inside the namespace: sockets it
// opens and processes it forks belong there.
class InNetns {
 public:
  explicit InNetns(const TestNetns& ns) : InNetns(ns.name()) {}
  // A namespace by its "ip netns" name (one a test or the sim made).
  explicit InNetns(const std::string& name);
  ~InNetns();
  InNetns(const InNetns&) = delete;
  InNetns& operator=(const InNetns&) = delete;
  bool ok() const { return ok_; }

 private:
  int home_ = -1;
  bool ok_ = false;
};

// A veth pair between two test namespaces, each end with an IPv4 address
// ("192.168.1.1/24") and up. True when every step worked.
bool connect_netns(const TestNetns& a, const std::string& a_name, const std::string& a_address, const TestNetns& b,
                   const std::string& b_name, const std::string& b_address);
