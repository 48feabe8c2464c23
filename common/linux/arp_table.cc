#include "common/arp_table.h"

std::FILE* platform_open_arp_table() { return std::fopen(kArpTablePath, "re"); }
