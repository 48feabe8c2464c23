// Runs one configuration restore and nothing else, so a test can kill it at
// any point of the restore: restore_helper BACKUP_TEXT_FILE (router root
// from ROUTER_ROOT). Exit status 0 when the restore was written.
#include <fstream>
#include <iterator>
#include <string>

#include "config_backup.h"
#include "router_root.h"

int main(int argc, char** argv) {
  if (argc != 2 || !router::root_ready("restore_helper")) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return sa_setConfiguration(text.data(), text.size()) == 0 ? 0 : 1;
}
