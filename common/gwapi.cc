/*
 * Checks the argument vectors of the NAT rule calls and hands accepted ones to nat_backend, whose
 * result goes back unchanged. A refused add gives -1 and a refused delete 0, because an identifier
 * of 0 is a success for the add.
 */
#include "gwapi.h"

#include <cstdlib>
#include <cstring>

#include "nat_backend.h"
#include "strutil.h"

// The rule calls' argument checks are the callers' contract, the same for
// every backend.

namespace {

bool valid_port(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // The whole text has to be a number: "80x" leaves end at 'x' and is refused.
  return *end == '\0' && v >= 1 && v <= 65535;
}

bool valid_rule(char** argv) {
  for (int i = 1; i < 6; ++i)
    if (argv[i] == nullptr) return false;
  return valid_port(argv[1]) && valid_port(argv[2]) && valid_port(argv[4]) && isValidIpAddr(argv[3]) &&
         (std::strcmp(argv[5], "tcp") == 0 || std::strcmp(argv[5], "udp") == 0);
}

}  // namespace

int gwApi_natRuleAddForUpnp(int count, char** argv) {
  if (count != 6 || argv == nullptr || std::strcmp(argv[0] ? argv[0] : "", "ruleadd") != 0) return -1;
  if (!valid_rule(argv)) return -1;
  return nat_backend::add_rule(argv[1], argv[2], argv[3], argv[4], argv[5]);
}

int gwApi_natRuleDel(int count, char** argv) {
  if (count != 2 || argv == nullptr || argv[0] == nullptr || argv[1] == nullptr ||
      std::strcmp(argv[0], "ruledel") != 0)
    return 0;
  char* end = nullptr;
  long id = std::strtol(argv[1], &end, 10);
  // For an empty text *end is '\0' too, so without the first test it would pass as rule 0.
  if (*argv[1] == '\0' || *end != '\0') return 0;
  return nat_backend::remove_rule(id);
}

int gwApi_natRuleFlushForUpnp() { return nat_backend::remove_all_rules(); }
