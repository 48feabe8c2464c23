// Runs one operation that a power cut or a kill -9 may interrupt, and
// nothing else, so a test can kill it at any point of that operation:
//
//   fault_helper commit              the "new" settings, then a store commit
//   fault_helper restore TEXT_FILE   a configuration restore of that backup
//   fault_helper flash IMAGE_FILE    a commit (as an update does before it
//                                    flashes), then the image written to the
//                                    rootfs and kernel partitions
//
// Router root from ROUTER_ROOT. Writes "go\n" to standard output just
// before the operation starts and "done\n" when it has ended. Exit status 0
// when it completed.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "config_backup.h"
#include "fw_flash.h"
#include "nvram.h"
#include "router_root.h"

namespace {

constexpr std::size_t kNewValueSize = 3000;

void apply_new_settings() {
  zeloNvramConfig_set("marker", "new");
  zeloNvramConfig_set("only_old", "");
  zeloNvramConfig_set("only_new", std::string(kNewValueSize, 'n').c_str());
}

void say(std::string_view what) {
  if (write(1, what.data(), what.size()) < 0) _exit(3);
}

std::string read_whole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

int run_commit() {
  apply_new_settings();
  say("go\n");
  return zeloNvramConfig_save() == 0 ? 0 : 1;
}

int run_restore(const char* text_file) {
  std::string text = read_whole(text_file);
  say("go\n");
  return sa_setConfiguration(text.data(), text.size()) == 0 ? 0 : 1;
}

// Half of the image goes to the rootfs partition, the rest to the kernel.
int run_flash(const char* image_file) {
  std::FILE* f = std::fopen(image_file, "rbe");
  if (f == nullptr) return 2;
  std::fseek(f, 0, SEEK_END);
  auto size = static_cast<unsigned>(std::ftell(f));
  unsigned rootfs = size / 2;
  apply_new_settings();
  say("go\n");
  bool ok = zeloNvramConfig_save() == 0;
  std::fseek(f, 0, SEEK_SET);
  ok = ok && mtd_WriteImage("/dev/mtd3", f, rootfs) == static_cast<int>(rootfs);
  std::fseek(f, static_cast<long>(rootfs), SEEK_SET);
  ok = ok && mtd_WriteImage("/dev/mtd2", f, size - rootfs) == static_cast<int>(size - rootfs);
  std::fclose(f);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !router::root_ready("fault_helper")) return 2;
  std::string_view mode = argv[1];
  int rc = 2;
  if (mode == "commit" && argc == 2) rc = run_commit();
  else if (mode == "restore" && argc == 3) rc = run_restore(argv[2]);
  else if (mode == "flash" && argc == 3) rc = run_flash(argv[2]);
  if (rc != 2) {
    say("done\n");
    return rc;
  }
  std::fputs("usage: fault_helper commit | restore TEXT_FILE | flash IMAGE_FILE\n", stderr);
  return 2;
}
