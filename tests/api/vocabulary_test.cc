/*
 * Pins down the fixed vocabulary of the SOAP interface: the service, action and argument tables,
 * the lookups over them, and the three-digit text of response codes. Sizes, ids and order are
 * checked first, then chosen entries, then the action and argument tables in full against listings
 * that parse_listing() splits into fields. The lookups depend on table order, because a repeated
 * name or id yields its first entry. A change to a table therefore has to be made in its listing
 * too, and often in the counts and indexes used here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "log.h"
#include "vocabulary.h"

namespace {

// Services are found by position, so the expected names stand in index order. The last entry is an
// empty name, and an index outside the table gives an empty name as well, so a caller can't tell
// index 11 from 12 by the result.
TEST(ServiceTable, NamesNumbersAndPadding) {
  const char* expected[kServiceCount] = {
      "DeviceInfo",        "DeviceConfig", "WANIPConnection", "WANEthernetLinkConfig",
      "LANConfigSecurity", "WLANConfiguration", "Time",       "ParentalControl",
      "AdvancedQoS",       "UserOptionsTC", "END_OF_FILE",    ""};
  for (std::size_t i = 0; i < kServiceCount; ++i) {
    const char* name = service_type_database[i].name;
    EXPECT_STREQ(name, expected[i]) << i;
    // The rest of the 30 bytes is NUL padding.
    for (std::size_t b = std::strlen(expected[i]); b < kServiceNameSize; ++b)
      EXPECT_EQ(name[b], '\0') << i << " byte " << b;
    EXPECT_EQ(sa_serviceName(static_cast<int>(i)), expected[i]);
  }
  // Twelve names of 30 bytes make 360: the names lie in the table itself, with no pointers and no
  // gaps between rows.
  EXPECT_EQ(sizeof(service_type_database), kServiceCount * kServiceNameSize);
  EXPECT_EQ(sa_serviceName(-1), "");
  EXPECT_EQ(sa_serviceName(12), "");

  const std::pair<int, const char*> numbers[] = {
      {kServiceDeviceInfo, "DeviceInfo"},           {kServiceDeviceConfig, "DeviceConfig"},
      {kServiceWANIPConnection, "WANIPConnection"}, {kServiceWANEthernetLinkConfig, "WANEthernetLinkConfig"},
      {kServiceLANConfigSecurity, "LANConfigSecurity"}, {kServiceWLANConfiguration, "WLANConfiguration"},
      {kServiceTime, "Time"},                       {kServiceParentalControl, "ParentalControl"},
      {kServiceAdvancedQoS, "AdvancedQoS"},         {kServiceUserOptionsTC, "UserOptionsTC"},
      {kServiceEndOfFile, "END_OF_FILE"}};
  for (const auto& [number, name] : numbers) EXPECT_EQ(sa_serviceName(number), name);
  // END_OF_FILE is entry 10, so the match count is 11: it takes in the end marker and leaves out
  // the empty twelfth name.
  EXPECT_EQ(kServiceMatchCount, kServiceEndOfFile + 1);
}

TEST(ActionTable, IdsGapsAndGetInfo) {
  ASSERT_EQ(s_Event.size(), 195u);
  std::set<std::int32_t> ids;
  std::vector<std::int32_t> get_info;
  std::set<std::string> other_names;
  // One below the lowest id, so that entry 0 passes the same strict comparison as the rest. Being
  // strict, the comparison also rules out a repeated id.
  std::int32_t previous = -1;
  for (const auto& entry : s_Event) {
    EXPECT_GT(entry.id, previous) << "table is in id order";
    previous = entry.id;
    ids.insert(entry.id);
    // Has to stop the test, since building a string_view from a null pointer is undefined.
    ASSERT_NE(entry.name, nullptr);
    // GetInfo is the one action name that may repeat; its ids are collected and compared at the
    // end, while any other name must go into the set as new.
    if (std::string_view(entry.name) == "GetInfo")
      get_info.push_back(entry.id);
    else
      EXPECT_TRUE(other_names.insert(entry.name).second) << "repeated " << entry.name;
  }
  EXPECT_EQ(*ids.begin(), 0);
  EXPECT_EQ(*ids.rbegin(), 197);
  for (std::int32_t missing : {1, 2, 174}) EXPECT_EQ(ids.count(missing), 0u) << missing;
  // The ids run from 0 to 197, which is 198 values. With 1, 2 and 174 absent, 195 distinct ids can
  // only be the full remainder, so no further gap can hide.
  EXPECT_EQ(ids.size() + 3, 198u);  // every other id of 0..197 is present
  EXPECT_EQ(get_info, (std::vector<std::int32_t>{0, 23, 24, 25, 26}));
}

// Samples from both ends of the table and from either side of the gap at 174: a table indexed by
// id without allowing for the gaps would be off by three from 175 onwards.
TEST(ActionTable, NamesOfSomeIds) {
  const std::map<std::int32_t, std::string_view> samples = {
      {3, "GetConnectionTypeInfo"},  {18, "GetSysUpTime"},          {21, "ConfigurationStarted"},
      {22, "ConfigurationFinished"}, {27, "AddStaticRoute"},        {39, "SetSSID"},
      {40, "SetSSIDBroadcast"},      {62, "Loaddefault"},           {85, "GetTrafficMeterStatistics"},
      {101, "Is60GSupported"},       {157, "Get5GBandChannelInfo"}, {173, "AddQoSRuleByEthernetPort"},
      {175, "GetSupportFeatureList"}, {194, "SOAPLogin"},           {196, "SetVeltrixDeviceName"},
      {197, "SOAPLogout"}};
  for (const auto& [id, name] : samples) {
    const char* found = sa_stringOut(id);
    ASSERT_NE(found, nullptr) << id;
    // One side is a string_view, so the text is compared and not the pointers.
    EXPECT_EQ(found, name) << id;
  }
}

TEST(ActionTable, EnumAndNameLookupAgreeWithTable) {
  for (const auto& entry : s_Event) {
    // The search by name stops at the first match. Ids 23 to 26 are also called GetInfo, yet
    // looking up that name gives 0 for them, so name and id don't convert back and forth there.
    const std::int32_t first = std::string_view(entry.name) == "GetInfo" ? 0 : entry.id;
    EXPECT_EQ(sa_actionIdByName(entry.name), first) << entry.name;
  }
  EXPECT_EQ(sa_actionIdByName("getinfo"), -1);  // exact case
  // Longer than SetSSID and shorter than SetSSIDBroadcast, so a comparison cut to the length of
  // either string would wrongly find one of them.
  EXPECT_EQ(sa_actionIdByName("SetSSIDB"), -1);
  EXPECT_EQ(sa_actionIdByName(""), -1);
  // The constants are written apart from the table, so a few are tied to their numbers here, among
  // them the first and last ids.
  EXPECT_EQ(action::GetInfo, 0);
  EXPECT_EQ(action::SetSetupPilotDetection, 45);
  EXPECT_EQ(action::SetTimeZoneByIndex, 193);
  EXPECT_EQ(action::SOAPLogout, 197);
}

// The argument table's id sequence, as runs of consecutive ids: mostly
// ascending, with the entries that were added later standing where they
// are searched.
std::vector<std::int32_t> expected_keyword_ids() {
  const std::pair<std::int32_t, std::int32_t> runs[] = {
      {0xFF00, 0xFF1A}, {0xFF55, 0xFF55}, {0xFF1B, 0xFF54}, {0xFF56, 0xFF69},
      {0xFF15, 0xFF15}, {0xFF6A, 0xFFA3}, {0xFFB8, 0xFFB9}, {0xFFBB, 0xFFBB},
      {0xFFA4, 0xFFB7}, {0xFFBC, 0xFFC1}, {0xFFBA, 0xFFBA}, {0xFFC3, 0xFFC3},
      {0xFFC2, 0xFFC2}, {0xFFC4, 0xFFC7}};
  // The runs add up to 201 ids. The first holds 27 (0xFF00 to 0xFF1A), which puts 0xFF55 at index
  // 27 and 0xFF1B at 28. 0xFF15 occurs twice, inside the first run at index 21 and alone at index
  // 106. Both ends of a run are included, so a single id is written as a run from itself to
  // itself.
  std::vector<std::int32_t> ids;
  for (const auto& [first, last] : runs)
    for (std::int32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

TEST(KeywordTable, SizeOrderAndEndMarker) {
  // Stops the test if the size is wrong, because index 200 is read directly below.
  ASSERT_EQ(s_keyword.size(), 201u);
  std::vector<std::int32_t> ids;
  for (const auto& entry : s_keyword) ids.push_back(entry.id);
  EXPECT_EQ(ids, expected_keyword_ids());

  // The marker may stand nowhere but at the end: an earlier one would cut off the arguments after
  // it for a reader that stops at the name. Writing the bound as i + 1 also avoids an unsigned
  // wrap on an empty table.
  for (std::size_t i = 0; i + 1 < s_keyword.size(); ++i)
    EXPECT_STRNE(s_keyword[i].name, "END_OF_FILE") << i;
  EXPECT_STREQ(s_keyword[200].name, "END_OF_FILE");
  EXPECT_EQ(s_keyword[200].id, 0xFFC7);
  EXPECT_EQ(s_keyword[200].max_length, 0);
  // Extraction covers exactly the entries before the end marker.
  EXPECT_EQ(kKeywordScanLimit, 200u);

  // Action ids end at 197 and argument ids start at 0xFF00. The two must not overlap, because
  // sa_stringOut() takes either kind through one parameter and has nothing but the number to tell
  // them apart. The end marker counts as an argument id here, although the scan by name leaves it
  // out.
  for (const auto& entry : s_Event) EXPECT_FALSE(sa_isKeywordId(entry.id)) << entry.id;
  for (const auto& entry : s_keyword) EXPECT_TRUE(sa_isKeywordId(entry.id)) << entry.name;
}

TEST(KeywordTable, EntriesAtTheirPlaces) {
  // Ties positions to contents, mainly where the id order breaks: 27 and 28, 105 and 106, 165 to
  // 168, and 193 to 195. Names must agree letter by letter; NewStartingPort and NewStaringPort,
  // for instance, are two entries with different ids.
  struct Row {
    std::size_t index;
    std::int32_t id;
    const char* name;
    std::int32_t max_length;
  } rows[] = {
      {0, 0xFF00, "NewEnable", 1},
      {19, 0xFF13, "NewConfigFile", 65536},
      {21, 0xFF15, "NewPassword", 128},
      {27, 0xFF55, "NewSecurityMode", 16},
      {28, 0xFF1B, "NewKey1", 64},
      {48, 0xFF2F, "NewSSID", 32},
      {55, 0xFF36, "NewBlockSiteEnable", 1},
      {56, 0xFF37, "NewBlockSiteName", 1000},
      {59, 0xFF3A, "NewFirmware", 6291456},
      {104, 0xFF68, "NewLogDetails", 10240},
      {105, 0xFF69, "OldPassword", 32},
      {106, 0xFF15, "NewPassword", 32},
      {112, 0xFF6F, "NewAvailableChannel", 16},
      {113, 0xFF70, "NewBand", 16},
      {114, 0xFF71, "New5Gband", 16},
      {124, 0xFF7B, "NewPriority", 8},
      {127, 0xFF7E, "NewStaringPort", 5},
      {161, 0xFFA0, "NewAutheticationStatus", 2},
      {165, 0xFFB8, "UserOptions", 1},
      {167, 0xFFBB, "NewSmartConnectEnable", 1},
      {168, 0xFFA4, "NewPeriodStartTime", 5},
      {188, 0xFFBC, "CheckDurationSecond", 3},
      {193, 0xFFC1, "Action", 1},
      {194, 0xFFBA, "NewDUTMac", 32},
      {195, 0xFFC3, "NewIndexValue", 3},
      {200, 0xFFC7, "END_OF_FILE", 0},
  };
  for (const auto& row : rows) {
    const KeywordEntry& entry = s_keyword[row.index];
    EXPECT_EQ(entry.id, row.id) << row.index;
    EXPECT_STREQ(entry.name, row.name) << row.index;
    EXPECT_EQ(entry.max_length, row.max_length) << row.index;
  }
  // Only NewPassword repeats, always with the one id.
  std::map<std::string, std::set<std::int32_t>> ids_by_name;
  // Counts rows per name, while the map above gathers the distinct ids. Both are needed: two
  // NewPassword rows with one shared id show up as a count of 2 and a set of one.
  std::map<std::string, int> count;
  for (const auto& entry : s_keyword) {
    ids_by_name[entry.name].insert(entry.id);
    ++count[entry.name];
  }
  // The 201 rows therefore carry 200 distinct names. The two NewPassword rows differ in maximum
  // length, 128 at index 21 and 32 at index 106, so their order decides which limit a lookup
  // returns.
  for (const auto& [name, n] : count) EXPECT_EQ(n, name == "NewPassword" ? 2 : 1) << name;
  EXPECT_EQ(ids_by_name["NewPassword"], (std::set<std::int32_t>{0xFF15}));
  EXPECT_EQ(keyword::NewPassword, 0xFF15);
  EXPECT_EQ(keyword::NewSSID, 0xFF2F);
  EXPECT_EQ(keyword::END_OF_FILE, 0xFFC7);
}

// The two tables in the notation they are documented in: "id name" for
// actions, "hex-id name max-length" for arguments, entries separated by "; ".
const char kActionListing[] =
    "0 GetInfo; 3 GetConnectionTypeInfo; 4 GetDNSLookUpStatus; 5 GetPPPConnStatus; "
    "6 GetEthernetLinkStatus; 7 GetWEPSecurityKeys; 8 GetWPASecurityKeys; 9 GetSSID; "
    "10 Get5GSSID; 11 GetRegion; 12 GetChannelInfo; 13 Get5GChannelInfo; 14 GetWirelessMode; "
    "15 GetSSIDBroadcast; 16 GetWPSMode; 17 GetWPSStatus; 18 GetSysUpTime; "
    "19 GetAttachDevice; 20 GetSupportFeatureListXML; 21 ConfigurationStarted; "
    "22 ConfigurationFinished; 23 GetInfo; 24 GetInfo; 25 GetInfo; 26 GetInfo; "
    "27 AddStaticRoute; 28 DelStaticRoute; 29 GetStaticRouteTbl; 30 GetConfigInfo; "
    "31 GetBlockSiteInfo; 32 GetWPSPINInfo; 33 GetTimeZoneInfo; 34 GetPortMappingInfo; "
    "35 SetWLANNoSecurity; 36 SetWLANWEPByKeys; 37 SetWLANWEPByPassphrase; "
    "38 SetWLANWPAPSKByPassphrase; 39 SetSSID; 40 SetSSIDBroadcast; 41 SetChannel; "
    "42 SetEnable; 43 SetConnectionType; 44 SetConnection2Type; 45 SetSetupPilotDetection; "
    "46 SetIPInterfaceInfo; 47 SetMACAddress; 48 SetMaxMTUSize; 49 SetConfiguration; "
    "50 SetConfigLANSubnet; 51 SetConfigPassword; 52 SetConfigLANIP; "
    "53 SetConfigDHCPEnabled; 54 SetConfigLAN; 55 SetWPSMode; 56 SetWANRelease; "
    "57 SetWANRenew; 58 SetBlockSiteEnable; 59 SetBlockSiteName; 60 SetTimeZone; "
    "61 SetFirmware; 62 Loaddefault; 63 SetGUILanguage; 64 AddPortMapping; "
    "65 DeletePortMapping; 66 SetBlockServices; 67 Set5GSSIDBroadcast; 68 Set5GSSID; "
    "69 Set5G1SSID; 70 Set5GChannel; 71 Set5G1Channel; 72 GetAllMACAddresses; "
    "73 EnableParentalControl; 74 SetDNSMasqDeviceID; 75 GetDNSMasqDeviceID; "
    "76 DeleteMACAddress; 77 GetEnableStatus; 78 Authenticate; 79 PressWPSPBC; "
    "80 GetGuestAccessEnabled; 81 GetGuestAccessNetworkInfo; 82 SetGuestAccessNetwork; "
    "83 EnableTrafficMeter; 84 SetTrafficMeterOptions; 85 GetTrafficMeterStatistics; "
    "86 GetTrafficMeterEnabled; 87 GetTrafficMeterOptions; 88 CheckNewFirmware; "
    "89 CheckAppNewFirmware; 90 UpdateNewFirmware; 91 SetGuestAccessEnabled; "
    "92 SetGuestAccessEnabled2; 93 Reboot; 94 ResetToFactoryDefault; 95 IsDLNASupported; "
    "96 IsDLNAEnabled; 97 SetDLNAStatus; 98 IsSmartConnectSupported; "
    "99 IsSmartConnectEnabled; 100 Is5GSupported; 101 Is60GSupported; "
    "102 Set5GWLANNoSecurity; 103 Set5GWLANWEPByKeys; 104 Set5GWLANWEPByPassphrase; "
    "105 Set5GWLANWPAPSKByPassphrase; 106 Set5G1WLANNoSecurity; 107 Set5G1WLANWEPByKeys; "
    "108 Set5G1WLANWEPByPassphrase; 109 Set5G1WLANWPAPSKByPassphrase; "
    "110 SetSmartConnectEnable; 111 Get5GWirelessMode; 112 Get5GWPASecurityKeys; "
    "113 Get5G1WPASecurityKeys; 114 Get5GWEPSecurityKeys; 115 Get5GInfo; 116 Get5G1Info; "
    "117 GetInternetPortInfo; 118 SetBlockDeviceEnable; 119 EnableBlockDeviceForAll; "
    "120 SetBlockDeviceByMAC; 121 GetBlockDeviceStateByDefault; "
    "122 SetBlockDeviceStateByDefault; 123 GetBlockDeviceEnableStatus; "
    "124 GetDeviceListByMode; 125 DeleteBlockDeviceByMAC; 126 Set5GEnable; 127 Set5G1Enable; "
    "128 SetWMMEnable; 129 SetTurnWirelessOffPeriod; 130 DeleteTurnWirelessOffPeriodByIndex; "
    "131 Delete5GTurnWirelessOffPeriodByIndex; 132 Set5GTurnWirelessOffPeriod; "
    "133 Set5GWMMEnable; 134 SetAdvancedWirelessSettings; 135 SetTurnWirelessOffBySchedule; "
    "136 Set5GTurnWirelessOffBySchedule; 137 DeleteTurnWirelessOffPeriodAll; "
    "138 Delete5GTurnWirelessOffPeriodAll; 139 DeleteBlockDeviceAll; "
    "140 Get5GGuestAccessEnabled; 141 Get5G1GuestAccessEnabled; 142 Set5GGuestAccessEnabled; "
    "143 Set5G1GuestAccessEnabled; 144 Set5GGuestAccessEnabled2; "
    "145 Set5G1GuestAccessEnabled2; 146 Set5GGuestAccessNetwork; "
    "147 Set5G1GuestAccessNetwork; 148 Get5GGuestAccessNetworkInfo; "
    "149 Get5G1GuestAccessNetworkInfo; 150 GetRemoteManagementEnableStatus; "
    "151 SetRemoteManagementEnable; 152 GetSystemLogs; 153 UpdateAdminPassword; "
    "154 GetSecurityQuestions; 155 GetDeviceListAll; 156 GetAvailableChannel; "
    "157 Get5GBandChannelInfo; 158 Get5GAvailableChannel; 159 Get5G1AvailableChannel; "
    "160 GetSupportMode; 161 Get5GSupportMode; 162 Get5G1SupportMode; 163 GetSystemInfo; "
    "164 SetQoSEnableStatus; 165 GetQoSEnableStatus; 166 GetQoSRules; 167 UpdateQoSPriority; "
    "168 AddQoSRule; 169 DeleteQoSRule; 170 GetBandwidthControlEnableStatus; "
    "171 SetBandwidthControlEnableStatus; 172 AddQoSRuleByMAC; 173 AddQoSRuleByEthernetPort; "
    "175 GetSupportFeatureList; 176 SetDeviceNameIconByMAC; 177 GetGUILanguage; "
    "178 GetDashboardInfo; 179 Get5GDashboardInfo; 180 GetGuestDashboardInfo; "
    "181 Get5GGuestDashboardInfo; 182 GetDashboardInternetStatus; "
    "183 GetCheckNewFirmwareResult; 184 SetOOKLASpeedTestStart2; "
    "185 GetOOKLASpeedTestResult2; 186 SetGUILanguageStatus; 187 WebLogout; "
    "188 SetOOKLASpeedTestStart; 189 GetOOKLASpeedTestResult; 190 SetUserOptionsTC; "
    "191 RecoverAdminPassword; 192 ResetAdminPassword; 193 SetTimeZoneByIndex; "
    "194 SOAPLogin; 195 SetDeviceInfoByMAC; 196 SetVeltrixDeviceName; 197 SOAPLogout";

// Entries stand in table order, not id order, so FF55 comes between FF1A and FF1B. Ids are
// hexadecimal without a prefix, lengths are decimal. The string pieces are joined by the compiler,
// so each line but the last must end in a semicolon and a space; without them two entries would
// run together and the count would no longer fit.
const char kKeywordListing[] =
    "FF00 NewEnable 1; FF01 NewConnectionType 16; FF02 NewISPLoginname 64; "
    "FF03 NewISPPassword 64; FF04 Newidletimer 3; FF05 NewPPTPMyIP 64; "
    "FF06 NewPPTPServerIP 64; FF07 NewBigpondAuthServer 64; FF08 NewAddressingType 16; "
    "FF09 NewExternalIPAddress 15; FF0A NewSubnetMask 15; FF0B NewDefaultGateway 15; "
    "FF0C NewPrimaryDNS 15; FF0D NewSecondaryDNS 15; FF0E NewMACAddress 17; "
    "FF0F NewMACAddressOverride 1; FF10 NewMaxMTUSize 4; FF11 NewDNSEnabled 1; "
    "FF12 NewDNSServers 15; FF13 NewConfigFile 65536; FF14 NewSessionID 35; "
    "FF15 NewPassword 128; FF16 NewSSIDBroadcast 1; FF17 NewRegion 64; "
    "FF18 NewWirelessMode 64; FF19 NewChannel 4; FF1A NewWEPLength 3; "
    "FF55 NewSecurityMode 16; FF1B NewKey1 64; FF1C NewKey2 64; FF1D NewKey3 64; "
    "FF1E NewKey4 64; FF1F NewWEPPassphrase 64; FF20 NewWPAPassphrase 64; "
    "FF21 NewBasicEncryptionModes 32; FF22 NewWEPAuthType 64; FF23 NewWPAEncryptionModes 32; "
    "FF24 NewWLANMACAddress 12; FF25 NewStatus 14; FF26 NewLANSubnet 15; "
    "FF27 NewWANLAN_Subnet_Match 1; FF28 NewLANMACAddress 12; FF29 NewNTPServer1 64; "
    "FF2A NewNTPServer2 64; FF2B NewNTPServer3 64; FF2C NewNTPServer4 64; "
    "FF2D RebootRequired 64; FF2E ChangesApplied 64; FF2F NewSSID 32; "
    "FF30 NewConnectionMode 16; FF31 NewConnectionID 12; FF32 NewWPSEnable 1; "
    "FF33 NewWANRelease 64; FF34 NewWANRenew 64; FF35 NewAttachDevice 64; "
    "FF36 NewBlockSiteEnable 1; FF37 NewBlockSiteName 1000; FF38 NewTimeZone 64; "
    "FF39 NewDaylightSaving 1; FF3A NewFirmware 6291456; FF3B NewLoaddefault 1; "
    "FF3C NewWPSPINEnable 1; FF3D NewRouterWPSPIN 8; FF3E NewProtocol 3; "
    "FF3F NewExternalPort 5; FF40 NewInternalPort 5; FF41 NewInternalClient 15; "
    "FF42 NewPortMappingDescription 64; FF43 NewPortMappingAdd 1; "
    "FF44 NewBlockServiceName 48; FF45 NewBlockServiceStartPort 5; "
    "FF46 NewBlockServiceEndPort 5; FF47 NewBlockServiceProtocol 3; "
    "FF48 NewBlockServiceIPType 1; FF49 NewBlockServiceStartIP 15; "
    "FF4A NewBlockServiceEndIP 15; FF4B NewBlockServiceType 1; FF4C New5GSSIDBroadcast 1; "
    "FF4D New5GSSID 32; FF4E New5G1SSID 32; FF4F New5GChannel 16; FF50 New5G1Channel 16; "
    "FF51 GUILanguage 64; FF52 NewPPPOEMyIP 15; FF53 NewL2TPMyIP 15; "
    "FF54 NewL2TPServerIP 15; FF56 NewGuestAccessEnabled 1; FF57 NewTrafficMeterEnable 1; "
    "FF58 NewControlOption 24; FF59 NewMonthlyLimit 10; FF5A RestartHour 2; "
    "FF5B RestartMinute 2; FF5C RestartDay 8; FF5D YesOrNo 1; FF5E RouterPassword 32; "
    "FF5F SerialNumber 16; FF60 NewDLNAStatus 1; FF61 NewBlockDeviceEnable 1; "
    "FF62 NewBlockStateByDefault 8; FF63 NewAllowOrBlock 8; "
    "FF64 NewRemoteManagementEnable 1; FF65 NewWANIPAddress 40; FF66 NewWANPort 5; "
    "FF67 NewPort 5; FF68 NewLogDetails 10240; FF69 OldPassword 32; FF15 NewPassword 32; "
    "FF6A NewEnableRecovery 4; FF6B NewSecurityQuestion1 1; FF6C NewAnswer1 64; "
    "FF6D NewSecurityQuestion2 1; FF6E NewAnswer2 64; FF6F NewAvailableChannel 16; "
    "FF70 NewBand 16; FF71 New5Gband 16; FF72 New5GBandChannel 16; FF73 NewSupportModes 64; "
    "FF74 NewCPUUtilization 3; FF75 NewPhysicalMemory 16; FF76 NewMemoryUtilization 3; "
    "FF77 NewPhysicalFlash 16; FF78 NewAvailableFlash 16; FF79 NewQoSEnable 1; "
    "FF7A NewQoSName 64; FF7B NewPriority 8; FF7C NewCategory 32; FF7D NewStartingPort 5; "
    "FF7E NewStaringPort 5; FF7F NewEndingPort 5; FF80 NewDeviceName 32; "
    "FF81 NewPortNumber 5; FF82 NewEnableStatus 8; FF83 NewBandwidthControlOption 16; "
    "FF84 NewUplinkBandwidth 8; FF85 NewMac1 2; FF86 NewMac2 2; FF87 NewMac3 2; "
    "FF88 NewMac4 2; FF89 NewMac5 2; FF8A NewMac6 2; FF8B NewLANIP 15; "
    "FF8C NewDHCPEnabled 5; FF8D NewStartIP 15; FF8E NewEndIP 15; FF8F NewRouteName 64; "
    "FF90 NewRoutePrivate 1; FF91 NewRouteActive 1; FF92 NewRouteDestinationIP 15; "
    "FF93 NewRouteIPSubnetMask 15; FF94 NewRouteGatewayIP 15; FF95 NewRouteMetric 2; "
    "FF96 NewStaticRouteIndex 3; FF97 NewStaticRouteAdd 1; FF98 NewISP2Loginname 64; "
    "FF99 NewISP2Password 64; FF9A NewNATEnable 1; FF9B NewNAT2Enable 1; "
    "FF9C NewDNSLookUpStatus 2; FF9D NewConnectionTime 16; FF9E NewConnectStatus 2; "
    "FF9F NewNegotiationStatus 2; FFA0 NewAutheticationStatus 2; "
    "FFA1 NewDeviceNameIconMAC 17; FFA2 NewDeviceCustomName 64; FFA3 NewDeviceIconChoice 3; "
    "FFB8 UserOptions 1; FFB9 Schedule 16; FFBB NewSmartConnectEnable 1; "
    "FFA4 NewPeriodStartTime 5; FFA5 NewPeriodEndTime 5; FFA6 NewPeriodWeekDayAll 1; "
    "FFA7 NewPeriodWeekDaySunday 1; FFA8 NewPeriodWeekDayMonday 1; "
    "FFA9 NewPeriodWeekDayTuesday 1; FFAA NewPeriodWeekDayWednesday 1; "
    "FFAB NewPeriodWeekDayThursday 1; FFAC NewPeriodWeekDayFriday 1; "
    "FFAD NewPeriodWeekDaySaturday 1; FFAE New2040MHzCoexistence 1; "
    "FFAF NewCTSRTSThreshold 4; FFB0 New5GCTSRTSThreshold 4; FFB1 SetPreambleMode 1; "
    "FFB2 Set5GPreambleMode 1; FFB3 NewTransmitPower 3; FFB4 New5GTransmitPower 3; "
    "FFB5 NewImplicitBeamforming 1; FFB6 NewMultiUserMIMO 1; FFB7 NewIndex 3; "
    "FFBC CheckDurationSecond 3; FFBD SecurityQuestion1 1; FFBE Answer1 64; "
    "FFBF SecurityQuestion2 1; FFC0 Answer2 64; FFC1 Action 1; FFBA NewDUTMac 32; "
    "FFC3 NewIndexValue 3; FFC2 MAC 32; FFC4 Name 64; FFC5 DeviceType 2; "
    "FFC6 DeviceModel 30; FFC7 END_OF_FILE 0";

// Splits first at the semicolon and space, then at single spaces. For a listing that begins "0
// GetInfo; 3 GetConnectionTypeInfo", the first separator is found at offset 9, the fields "0" and
// "GetInfo" are stored, and the next entry starts at 11. An argument entry such as "FF00 NewEnable
// 1" gives three fields. Names can't contain spaces; a doubled space would produce an empty field,
// which the callers' check of the field count catches.
std::vector<std::vector<std::string>> parse_listing(std::string_view listing) {
  std::vector<std::vector<std::string>> entries;
  std::size_t start = 0;
  while (start < listing.size()) {
    std::size_t end = listing.find("; ", start);
    // The last entry has no separator after it and runs to the end of the text.
    if (end == std::string_view::npos) end = listing.size();
    std::vector<std::string> fields;
    std::string field;
    for (char c : listing.substr(start, end - start)) {
      if (c == ' ') {
        fields.push_back(field);
        field.clear();
      } else {
        field += c;
      }
    }
    // A space closes a field, and none follows the last one, so it is stored here.
    fields.push_back(field);
    entries.push_back(fields);
    // Skips the two separator characters. After the last entry this lands beyond the end, which
    // the loop condition accepts as finished.
    start = end + 2;
  }
  return entries;
}

TEST(ActionTable, MatchesTheListingEntryByEntry) {
  const auto listing = parse_listing(kActionListing);
  // Both sequences are indexed together below, so unequal lengths must stop the test before one is
  // read past its end.
  ASSERT_EQ(listing.size(), s_Event.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    // Guards the field accesses that follow; an entry with a missing or extra field ends the test
    // at its index.
    ASSERT_EQ(listing[i].size(), 2u) << i;
    EXPECT_EQ(s_Event[i].id, std::stoi(listing[i][0])) << i;
    // The listing side is a std::string, so this compares characters even though the table holds a
    // plain pointer.
    EXPECT_EQ(s_Event[i].name, listing[i][1]) << i;
  }
}

TEST(KeywordTable, MatchesTheListingEntryByEntry) {
  const auto listing = parse_listing(kKeywordListing);
  ASSERT_EQ(listing.size(), s_keyword.size());
  for (std::size_t i = 0; i < listing.size(); ++i) {
    ASSERT_EQ(listing[i].size(), 3u) << i;
    // Base 16 has to be given, as the listing has no 0x: "FF15" becomes 65301. In base 10
    // std::stoi would throw on the leading F.
    EXPECT_EQ(s_keyword[i].id, std::stoi(listing[i][0], nullptr, 16)) << i;
    EXPECT_EQ(s_keyword[i].name, listing[i][1]) << i;
    // Decimal, unlike the id in the same entry, and the largest value listed is 6291456.
    EXPECT_EQ(s_keyword[i].max_length, std::stoi(listing[i][2])) << i;
  }
}

// 0xFF15 and NewPassword each stand twice in the table. Searching by id and by name must both give
// the earlier row, the one that allows 128 characters, and the equal pointers show that it is the
// same row and not a like one.
TEST(KeywordLookup, FirstEntryWins) {
  const KeywordEntry* password = sa_keywordById(0xFF15);
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->max_length, 128);
  EXPECT_EQ(password, sa_keywordByName("NewPassword"));

  struct Case {
    const char* name;
    // Zero is free to mean this, since argument ids begin at 0xFF00.
    std::int32_t id;  // 0: not found
  } cases[] = {
      {"NewSSID", 0xFF2F},         {"NewSSIDBroadcast", 0xFF16}, {"DeviceModel", 0xFFC6},
      {"newssid", 0},              {"NewSSIDB", 0},              {"NewSSI", 0},
      {"", 0},                     {"END_OF_FILE", 0},  // beyond the first 200
  };
  // The misses cover wrong case, a name cut short (NewSSI), one between two real names (NewSSIDB)
  // and the empty string. END_OF_FILE is in the table at index 200, but the search by name covers
  // indexes 0 to 199, so a request can't name the marker as an argument.
  for (const auto& c : cases) {
    const KeywordEntry* entry = sa_keywordByName(c.name);
    if (c.id == 0) {
      EXPECT_EQ(entry, nullptr) << c.name;
    } else {
      ASSERT_NE(entry, nullptr) << c.name;
      EXPECT_EQ(entry->id, c.id) << c.name;
    }
  }
  // One past the last argument id; and 0, which is a valid action id, must not be found among the
  // arguments.
  EXPECT_EQ(sa_keywordById(0xFFC8), nullptr);
  EXPECT_EQ(sa_keywordById(0), nullptr);
}

// Going from id to name has no first-match problem for actions: 23 to 26 each have their own row
// and all give GetInfo. The null cases are the three gaps, the neighbours of both id ranges (-1,
// 198, 0xFEFF, 0xFFC8) and 0x10000, which would look like action 0 if the id were cut to 16 bits.
// Unlike the search by name, this one does reach the end marker.
TEST(StringOut, ActionsKeywordsAndGaps) {
  struct Case {
    std::int32_t id;
    const char* name;  // null: no entry
  } cases[] = {
      {0, "GetInfo"},        {23, "GetInfo"},      {24, "GetInfo"},         {25, "GetInfo"},
      {26, "GetInfo"},       {1, nullptr},         {2, nullptr},            {174, nullptr},
      {198, nullptr},        {-1, nullptr},        {0xFEFF, nullptr},       {0xFF00, "NewEnable"},
      {0xFF15, "NewPassword"}, {0xFF55, "NewSecurityMode"}, {0xFFC7, "END_OF_FILE"},
      {0xFFC8, nullptr},     {0x10000, nullptr},   {173, "AddQoSRuleByEthernetPort"},
      {175, "GetSupportFeatureList"},
  };
  for (const auto& c : cases) {
    const char* name = sa_stringOut(c.id);
    if (c.name == nullptr)
      EXPECT_EQ(name, nullptr) << c.id;
    else
      EXPECT_STREQ(name, c.name) << c.id;
  }
}

TEST(StringOut, LogsAtLevelThreeOnly) {
  // The level is a global shared with the other tests in the program, so it is put back before the
  // log is judged.
  const int saved = plind_debug_level;
  plind_debug_level = 2;
  testing::internal::CaptureStdout();
  sa_stringOut(18);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  plind_debug_level = 3;
  testing::internal::CaptureStdout();
  sa_stringOut(18);
  // 174 has no entry, yet the call must still write its line.
  sa_stringOut(174);
  const std::string log = testing::internal::GetCapturedStdout();
  plind_debug_level = saved;
  EXPECT_EQ(log.find("sa_stringOut() = GetSysUpTime\n"), 0u) << log;
  // The first and last occurrence differ only if the text appears at least twice, once for each
  // call. With one line both searches give the same offset, and with none both give npos, so
  // either case fails.
  EXPECT_NE(log.find("sa_stringOut() = "), log.rfind("sa_stringOut() = ")) << log;
}

// The wire text is the last three decimal digits, padded with zeros: 20402 gives 402, 7 gives 007,
// 1000 gives 000. Different codes can share a text, as 1, 10001 and 20001 all give 001, so the
// internal code can't be recovered from the response.
TEST(ResponseCodes, WireText) {
  struct Case {
    int code;
    const char* wire;
  } cases[] = {
      {0, "000"},     {1, "001"},     {401, "401"},   {402, "402"},   {423, "423"},
      {501, "501"},   {503, "503"},   {603, "603"},   {605, "605"},   {702, "702"},
      {728, "728"},   {10001, "001"}, {10002, "002"}, {10003, "003"}, {20001, "001"},
      {20402, "402"}, {999, "999"},   {1000, "000"},  {256, "256"},   {7, "007"},
      {2147483647, "647"},
  };
  for (const auto& c : cases) EXPECT_STREQ(sa_responseCodeWire(c.code).data(), c.wire) << c.code;
  // Compiles only if the conversion can run at compile time, so it must stay constexpr.
  static_assert(sa_responseCodeWire(20402)[0] == '4');

  // Whatever the code, the text is three digits and a NUL: it fills a 4-byte
  // buffer and never more.
  for (int code : {-1, -999, -1000, -123456, -2147483647 - 1}) {
    // The last value in the list is the smallest int, written as a subtraction because 2147483648
    // doesn't fit an int literal. It has no positive counterpart, so a conversion that simply
    // negated its input would overflow there.
    const ResponseCodeText text = sa_responseCodeWire(code);
    // For negative codes only the shape is fixed, not which digits come out: a minus sign or a
    // fourth digit would break the three-character field.
    EXPECT_EQ(std::strlen(text.data()), 3u) << code;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(text[i] >= '0' && text[i] <= '9') << code;
  }
}

TEST(ResponseCodes, TableListsEveryCodeWithItsWireText) {
  // Keyed by code, so the order of rows in the table doesn't matter, and the wire texts are copied
  // into strings to be compared by content.
  std::map<int, std::string> table;
  for (const auto& entry : sa_responseCodes) table[entry.code] = entry.wire;
  const std::map<int, std::string> expected = {
      {0, "000"},     {1, "001"},     {401, "401"},   {402, "402"},   {423, "423"},   {501, "501"},
      {503, "503"},   {603, "603"},   {605, "605"},   {702, "702"},   {728, "728"},   {10001, "001"},
      {10002, "002"}, {10003, "003"}, {20001, "001"}, {20402, "402"}};
  // Equality works in both directions: a code missing from the table fails, and so does a new one
  // not listed here. A new code therefore needs a row in the table and one in this map.
  EXPECT_EQ(table, expected);
  // The names are checked against their full codes, not the wire text: kRecoverAdminPassword is
  // 10003 and goes out as 003, kAnswerTooLong is 20402 and goes out as 402, the same as plain 402.
  EXPECT_EQ(rc::kRecoverAdminPassword, 10003);
  EXPECT_EQ(rc::kAnswerTooLong, 20402);
  EXPECT_EQ(rc::kValueTooLong, 605);
}

}  // namespace
