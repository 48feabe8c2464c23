// The permitted-argument table.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "set_arguments.h"

namespace {

// Pins down the table that says which arguments an action of a service may carry, and the lookup
// sa_argumentPermitted that reads it. Size, end row and row counts per service guard the contents,
// while the last test tries single lookups. Adding or removing a row means changing the size, the
// index of the last row, its service's count and the total together.
TEST(SetArgumentTable, HasAllRowsThenTheEndRow) {
  EXPECT_EQ(s_setArgument.size(), 362u);
  const auto& end = s_setArgument.back();
  EXPECT_EQ(end.service, 10);
  EXPECT_STREQ(end.action, "END_OF_LINE");
  EXPECT_EQ(s_setArgument.front().service, 1);
  EXPECT_STREQ(s_setArgument.front().action, "ConfigurationStarted");
  EXPECT_STREQ(s_setArgument.front().argument, "NewSessionID");
  // Index 360 is the last of the 361 real rows; the end row follows at 361.
  const auto& last = s_setArgument[360];
  EXPECT_EQ(last.service, 9);
  EXPECT_STREQ(last.action, "SetUserOptionsTC");
  EXPECT_STREQ(last.argument, "UserOptions");
}

TEST(SetArgumentTable, RowsPerService) {
  std::map<int, int> per_service;
  for (std::size_t i = 0; i < kSetArgumentRows; ++i) ++per_service[s_setArgument[i].service];
  EXPECT_EQ(per_service[0], 10);
  EXPECT_EQ(per_service[1], 101);
  EXPECT_EQ(per_service[2], 38);
  EXPECT_EQ(per_service[3], 2);
  EXPECT_EQ(per_service[4], 9);
  EXPECT_EQ(per_service[5], 175);
  // Reading a service without rows adds a zero entry to the map, which leaves the total unchanged.
  EXPECT_EQ(per_service[6], 0);
  EXPECT_EQ(per_service[7], 7);
  EXPECT_EQ(per_service[9], 1);
  EXPECT_EQ(per_service[1000], 16);
  EXPECT_EQ(per_service[1001], 2);
  // The counts above already add up to 361, so a row under a service number not listed there would
  // push the total over it.
  int total = 0;
  for (auto [service, n] : per_service) total += n;
  EXPECT_EQ(total, 361);
}

TEST(SetArgumentTable, DeleteBlockDeviceByMacHasTwoIdenticalRows) {
  int n = 0;
  // Compares the action only, so a third row for it would fail here whatever its argument.
  for (const auto& row : s_setArgument)
    if (std::strcmp(row.action, "DeleteBlockDeviceByMAC") == 0) ++n;
  EXPECT_EQ(n, 2);
}

struct PermitCase {
  int service;
  const char* action;
  const char* argument;
  bool permitted;
};

TEST(SetArgumentTable, LookupIsExactAndByService) {
  // Most refusals change one part of a permitted triple, so each shows that service, action and
  // argument must all match in the same row.
  const PermitCase cases[] = {
      {2, "SetConnectionType", "NewISPPassword", true},
      {2, "SetConnectionType", "NewWANAccessType", false},   // a row of service 1000 only
      {1000, "SetConnectionType", "NewWANAccessType", true}, // matches only a service no request has
      {1001, "SetSmartZoneEnable", "NewSmartZoneEnable", true},
      {1, "SetConnectionType", "NewISPPassword", false},     // other service
      {2, "setconnectiontype", "NewISPPassword", false},     // case matters
      {2, "SetConnectionType", "newisppassword", false},
      {5, "Set5G1WLANWEPByKeys", "NewKey1", false},          // action without rows
      {1, "ResetAdminPassword", "NewPassword", false},
      {1, "UpdateAdminPassword", "NewPassword", true},
      {4, "SetConfigPassword", "NewPassword", true},
      {5, "SetConfigPassword", "NewPassword", true},
      {10, "END_OF_LINE", "", false},
      {5, "SetAdvancedWirelessSettings", "NewMultiUserMIMO", true},
      {7, "Authenticate", "NewPassword", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sa_argumentPermitted(c.service, c.action, c.argument), c.permitted)
        << c.service << " " << c.action << " " << c.argument;
}

}  // namespace
