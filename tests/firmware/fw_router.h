#pragma once
// A simulated router with the loopback HTTPS update server, a WAN that is
// up, flash partitions, and images published with the image builder.
#include <string>

#include "fw_test_support.h"
#include "lexfetch_router.h"
#include "update_server.h"

inline constexpr std::size_t kSimKernelPartition = 0x100000;
inline constexpr std::size_t kSimRootfsPartition = 0x200000;

class FirmwareRouter {
 public:
  FirmwareRouter() : server_(r_) {
    r_.wan_ready();
    r_.set("ver_check_config_file", "fileinfo.txt");
    r_.set("ver_check_stringtable_dat", "stringtable.dat");
    for (const char* applet : {"rm", "reboot"}) r_.router().link_program(applet, build_dir() + "/sim/simtool");
    make_partition(r_.router(), "/dev/mtd2", kSimKernelPartition);
    make_partition(r_.router(), "/dev/mtd3", kSimRootfsPartition);
  }
  LexfetchRouter& lr() { return r_; }
  TempRouter& router() { return r_.router(); }
  UpdateServer& server() { return server_; }
  bool ready() const { return server_.ready(); }

  // Runs the image builder; extra options are passed as they are. Returns
  // the image it wrote.
  std::string publish(const std::string& board_id, const std::string& version, const std::string& kernel,
                      const std::string& rootfs, const std::string& options = "",
                      const std::string& product = "ZK480") {
    std::string work = r_.path("/sim/build");
    r_.write_file("/sim/build/kernel", kernel);
    r_.write_file("/sim/build/rootfs", rootfs);
    std::string cmd = "/usr/bin/python3 " + source_dir() + "/tools/mkfwimage.py --board-id " + board_id +
                      " --kernel " + work + "/kernel --rootfs " + work + "/rootfs --version " + version +
                      " --product " + product + " --out " + work + "/out --publish " + r_.router().root() + " " +
                      options + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) return "";
    return r_.read_file("/sim/build/out/" + product + "-V" + version + ".chk");
  }
  bool erased(const std::string& device) const {
    return r_.read_file(device).find_first_not_of('\xFF') == std::string::npos;
  }

 private:
  LexfetchRouter r_;
  UpdateServer server_;
};
