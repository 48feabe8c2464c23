/*
 * Holds the numbers and table shapes by which a request is turned into service, action and
 * arguments, and a result into three digits. A service number is an entry's position in its table,
 * while actions and arguments carry explicit ids from two separate ranges, so one integer can
 * stand for either kind. Requests go from name to id through sa_actionIdByName and
 * sa_keywordByName; sa_stringOut goes from id back to name. Handlers report codes from rc, and
 * sa_responseCodeWire reduces them to the text that fits statusError. The tables are only declared
 * here, with sizes that their definitions have to match.
 */
#pragma once
// The vocabulary of the management API: services, actions, arguments and
// response codes. Table order is behaviour: argument extraction walks
// s_keyword in order, and every lookup takes the first matching entry.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// ---- Services -------------------------------------------------------------

inline constexpr std::size_t kServiceNameSize = 30;   // NUL-padded
// One more than kServiceMatchCount: the entry at position 11 has a name that sa_serviceName can
// return, but it is never compared with a SOAPAction.
inline constexpr std::size_t kServiceCount = 12;
// Entries 0 to 10 (END_OF_FILE included) are compared with the SOAPAction.
inline constexpr int kServiceMatchCount = 11;

// The name sits inside the entry, not behind a pointer. A string literal that initialises it can
// have at most 29 characters, because C++ counts the closing NUL among the 30.
struct ServiceEntry {
  char name[kServiceNameSize];
};

// The position of an entry is its service number.
extern const std::array<ServiceEntry, kServiceCount> service_type_database;

// These numbers repeat table positions by hand. Inserting or moving an entry in
// service_type_database without changing the constants would make every later number name the
// wrong service. Position 11 has no constant.
inline constexpr int kServiceDeviceInfo = 0;
inline constexpr int kServiceDeviceConfig = 1;
inline constexpr int kServiceWANIPConnection = 2;
inline constexpr int kServiceWANEthernetLinkConfig = 3;
inline constexpr int kServiceLANConfigSecurity = 4;
inline constexpr int kServiceWLANConfiguration = 5;
inline constexpr int kServiceTime = 6;
inline constexpr int kServiceParentalControl = 7;
inline constexpr int kServiceAdvancedQoS = 8;
inline constexpr int kServiceUserOptionsTC = 9;
// Equal to kServiceMatchCount - 1, so it is the last number a SOAPAction match can give. Code that
// goes on from a matched service to its actions has to expect this number too.
inline constexpr int kServiceEndOfFile = 10;  // matched, but has no actions

// Service URN: prefix, service name, suffix.
inline constexpr std::string_view kServiceUrnPrefix = "urn:VELTRIX-ROUTER:service:";
// The prefix has 27 characters and this suffix 2. With a service name of at most 29 characters a
// full URN is at most 58, or 59 bytes with a NUL.
inline constexpr std::string_view kServiceUrnSuffix = ":1";

// Name of a service number, or an empty view outside 0..11.
std::string_view sa_serviceName(int service);

// ---- Actions ----------------------------------------------------------------

inline constexpr std::size_t kActionCount = 195;

// The id is stored and not derived from the position, because the numbering has gaps: an id must
// be searched for and cannot index the table.
struct ActionEntry {
  std::int32_t id;
  const char* name;  // NUL-terminated literal
};

// The count works out as 191 enumerators below plus the four extra GetInfo ids, 195 in all. A
// definition with fewer initialisers would still compile and end in entries with id 0, which is
// GetInfo, and a null name; one with more would not compile.
extern const std::array<ActionEntry, kActionCount> s_Event;

// Action ids. GetInfo also has the ids 23 to 26, which the API never uses;
// there is no action 1, 2 or 174.
namespace action {
// Unscoped inside its own namespace, so a value converts to std::int32_t without a cast, while the
// names stay apart from the keyword ids and from handlers of a similar name. The values are
// matched against the ids in s_Event, so a new action needs both an enumerator and a table entry,
// and kActionCount must grow with them.
enum Id : std::int32_t {
  GetInfo = 0,
  GetConnectionTypeInfo = 3,
  GetDNSLookUpStatus = 4,
  GetPPPConnStatus = 5,
  GetEthernetLinkStatus = 6,
  GetWEPSecurityKeys = 7,
  GetWPASecurityKeys = 8,
  GetSSID = 9,
  Get5GSSID = 10,
  GetRegion = 11,
  GetChannelInfo = 12,
  Get5GChannelInfo = 13,
  GetWirelessMode = 14,
  GetSSIDBroadcast = 15,
  GetWPSMode = 16,
  GetWPSStatus = 17,
  GetSysUpTime = 18,
  GetAttachDevice = 19,
  GetSupportFeatureListXML = 20,
  ConfigurationStarted = 21,
  ConfigurationFinished = 22,
  // Numbering resumes at 27 because 23 to 26 belong to further GetInfo entries. Giving one of
  // those four to a new action would make a lookup by id ambiguous, and the first entry in table
  // order would win.
  AddStaticRoute = 27,
  DelStaticRoute = 28,
  GetStaticRouteTbl = 29,
  GetConfigInfo = 30,
  GetBlockSiteInfo = 31,
  GetWPSPINInfo = 32,
  GetTimeZoneInfo = 33,
  GetPortMappingInfo = 34,
  SetWLANNoSecurity = 35,
  SetWLANWEPByKeys = 36,
  SetWLANWEPByPassphrase = 37,
  SetWLANWPAPSKByPassphrase = 38,
  SetSSID = 39,
  SetSSIDBroadcast = 40,
  SetChannel = 41,
  SetEnable = 42,
  SetConnectionType = 43,
  SetConnection2Type = 44,
  SetSetupPilotDetection = 45,
  SetIPInterfaceInfo = 46,
  SetMACAddress = 47,
  SetMaxMTUSize = 48,
  SetConfiguration = 49,
  SetConfigLANSubnet = 50,
  SetConfigPassword = 51,
  SetConfigLANIP = 52,
  SetConfigDHCPEnabled = 53,
  SetConfigLAN = 54,
  SetWPSMode = 55,
  SetWANRelease = 56,
  SetWANRenew = 57,
  SetBlockSiteEnable = 58,
  SetBlockSiteName = 59,
  SetTimeZone = 60,
  SetFirmware = 61,
  Loaddefault = 62,
  SetGUILanguage = 63,
  AddPortMapping = 64,
  DeletePortMapping = 65,
  SetBlockServices = 66,
  Set5GSSIDBroadcast = 67,
  Set5GSSID = 68,
  Set5G1SSID = 69,
  Set5GChannel = 70,
  Set5G1Channel = 71,
  GetAllMACAddresses = 72,
  EnableParentalControl = 73,
  SetDNSMasqDeviceID = 74,
  GetDNSMasqDeviceID = 75,
  DeleteMACAddress = 76,
  GetEnableStatus = 77,
  Authenticate = 78,
  PressWPSPBC = 79,
  GetGuestAccessEnabled = 80,
  GetGuestAccessNetworkInfo = 81,
  SetGuestAccessNetwork = 82,
  EnableTrafficMeter = 83,
  SetTrafficMeterOptions = 84,
  GetTrafficMeterStatistics = 85,
  GetTrafficMeterEnabled = 86,
  GetTrafficMeterOptions = 87,
  CheckNewFirmware = 88,
  CheckAppNewFirmware = 89,
  UpdateNewFirmware = 90,
  SetGuestAccessEnabled = 91,
  SetGuestAccessEnabled2 = 92,
  Reboot = 93,
  ResetToFactoryDefault = 94,
  IsDLNASupported = 95,
  IsDLNAEnabled = 96,
  SetDLNAStatus = 97,
  IsSmartConnectSupported = 98,
  IsSmartConnectEnabled = 99,
  Is5GSupported = 100,
  Is60GSupported = 101,
  Set5GWLANNoSecurity = 102,
  Set5GWLANWEPByKeys = 103,
  Set5GWLANWEPByPassphrase = 104,
  Set5GWLANWPAPSKByPassphrase = 105,
  Set5G1WLANNoSecurity = 106,
  Set5G1WLANWEPByKeys = 107,
  Set5G1WLANWEPByPassphrase = 108,
  Set5G1WLANWPAPSKByPassphrase = 109,
  SetSmartConnectEnable = 110,
  Get5GWirelessMode = 111,
  Get5GWPASecurityKeys = 112,
  Get5G1WPASecurityKeys = 113,
  Get5GWEPSecurityKeys = 114,
  Get5GInfo = 115,
  Get5G1Info = 116,
  GetInternetPortInfo = 117,
  SetBlockDeviceEnable = 118,
  EnableBlockDeviceForAll = 119,
  SetBlockDeviceByMAC = 120,
  GetBlockDeviceStateByDefault = 121,
  SetBlockDeviceStateByDefault = 122,
  GetBlockDeviceEnableStatus = 123,
  GetDeviceListByMode = 124,
  DeleteBlockDeviceByMAC = 125,
  Set5GEnable = 126,
  Set5G1Enable = 127,
  SetWMMEnable = 128,
  SetTurnWirelessOffPeriod = 129,
  DeleteTurnWirelessOffPeriodByIndex = 130,
  Delete5GTurnWirelessOffPeriodByIndex = 131,
  Set5GTurnWirelessOffPeriod = 132,
  Set5GWMMEnable = 133,
  SetAdvancedWirelessSettings = 134,
  SetTurnWirelessOffBySchedule = 135,
  Set5GTurnWirelessOffBySchedule = 136,
  DeleteTurnWirelessOffPeriodAll = 137,
  Delete5GTurnWirelessOffPeriodAll = 138,
  DeleteBlockDeviceAll = 139,
  Get5GGuestAccessEnabled = 140,
  Get5G1GuestAccessEnabled = 141,
  Set5GGuestAccessEnabled = 142,
  Set5G1GuestAccessEnabled = 143,
  Set5GGuestAccessEnabled2 = 144,
  Set5G1GuestAccessEnabled2 = 145,
  Set5GGuestAccessNetwork = 146,
  Set5G1GuestAccessNetwork = 147,
  Get5GGuestAccessNetworkInfo = 148,
  Get5G1GuestAccessNetworkInfo = 149,
  GetRemoteManagementEnableStatus = 150,
  SetRemoteManagementEnable = 151,
  GetSystemLogs = 152,
  UpdateAdminPassword = 153,
  GetSecurityQuestions = 154,
  GetDeviceListAll = 155,
  GetAvailableChannel = 156,
  Get5GBandChannelInfo = 157,
  Get5GAvailableChannel = 158,
  Get5G1AvailableChannel = 159,
  GetSupportMode = 160,
  Get5GSupportMode = 161,
  Get5G1SupportMode = 162,
  GetSystemInfo = 163,
  SetQoSEnableStatus = 164,
  GetQoSEnableStatus = 165,
  GetQoSRules = 166,
  UpdateQoSPriority = 167,
  AddQoSRule = 168,
  DeleteQoSRule = 169,
  GetBandwidthControlEnableStatus = 170,
  SetBandwidthControlEnableStatus = 171,
  AddQoSRuleByMAC = 172,
  AddQoSRuleByEthernetPort = 173,
  // Follows 173 directly, as 174 is unassigned. This is a different action from
  // GetSupportFeatureListXML, which has id 20.
  GetSupportFeatureList = 175,
  SetDeviceNameIconByMAC = 176,
  GetGUILanguage = 177,
  GetDashboardInfo = 178,
  Get5GDashboardInfo = 179,
  GetGuestDashboardInfo = 180,
  Get5GGuestDashboardInfo = 181,
  GetDashboardInternetStatus = 182,
  GetCheckNewFirmwareResult = 183,
  // The names ending in 2 have ids of their own, 184 and 185, apart from 188 and 189 for the names
  // without it. Lookups compare the exact name, so neither form stands in for the other.
  SetOOKLASpeedTestStart2 = 184,
  GetOOKLASpeedTestResult2 = 185,
  SetGUILanguageStatus = 186,
  WebLogout = 187,
  SetOOKLASpeedTestStart = 188,
  GetOOKLASpeedTestResult = 189,
  SetUserOptionsTC = 190,
  RecoverAdminPassword = 191,
  ResetAdminPassword = 192,
  SetTimeZoneByIndex = 193,
  SOAPLogin = 194,
  SetDeviceInfoByMAC = 195,
  SetVeltrixDeviceName = 196,
  SOAPLogout = 197,
};
}  // namespace action

// First action id with this exact name, or -1.
std::int32_t sa_actionIdByName(std::string_view name);

// ---- Arguments ----------------------------------------------------------------

inline constexpr std::size_t kKeywordCount = 201;  // END_OF_FILE included
// Extraction and lookups by name look at no more than the first 200 entries.
inline constexpr std::size_t kKeywordScanLimit = 200;
// 0xFF00 is 65280 and the highest action id is 197, so the two ranges cannot meet. This gap is
// what lets sa_stringOut take both kinds of id in one parameter.
inline constexpr std::int32_t kKeywordIdBase = 0xFF00;  // action ids stay below

// One argument name with its id and its length limit. Several entries may share an id, as
// NewPassword does, so an id does not identify a single entry.
struct KeywordEntry {
  std::int32_t id;
  const char* name;  // NUL-terminated literal
  // The limit belongs to the entry, not to the id. For NewPassword a lookup by id stops at the
  // first entry and so yields 128, never the 32 of the second.
  std::int32_t max_length;
};

// The count works out as the 200 ids from 0xFF00 to 0xFFC7 plus the second NewPassword entry, 201
// in all. Since the scan limit is 200, one entry lies beyond extraction and lookups by name.
// Adding an argument therefore means raising both constants, or another entry drops out of reach.
extern const std::array<KeywordEntry, kKeywordCount> s_keyword;

// Keyword ids. NewPassword has two entries with this one id (maximum 128,
// then 32).
namespace keyword {
// The ids fill 0xFF00 to 0xFFC7 without a gap, but they are not listed in numeric order. An id
// minus kKeywordIdBase is not a table index either: the doubled NewPassword entry alone shifts
// positions. Use sa_keywordById to get from an id to its entry. The next free id is 0xFFC8.
enum Id : std::int32_t {
  NewEnable = 0xFF00,
  NewConnectionType = 0xFF01,
  NewISPLoginname = 0xFF02,
  NewISPPassword = 0xFF03,
  Newidletimer = 0xFF04,
  NewPPTPMyIP = 0xFF05,
  NewPPTPServerIP = 0xFF06,
  NewBigpondAuthServer = 0xFF07,
  NewAddressingType = 0xFF08,
  NewExternalIPAddress = 0xFF09,
  NewSubnetMask = 0xFF0A,
  NewDefaultGateway = 0xFF0B,
  NewPrimaryDNS = 0xFF0C,
  NewSecondaryDNS = 0xFF0D,
  NewMACAddress = 0xFF0E,
  NewMACAddressOverride = 0xFF0F,
  NewMaxMTUSize = 0xFF10,
  NewDNSEnabled = 0xFF11,
  NewDNSServers = 0xFF12,
  NewConfigFile = 0xFF13,
  NewSessionID = 0xFF14,
  NewPassword = 0xFF15,
  NewSSIDBroadcast = 0xFF16,
  NewRegion = 0xFF17,
  NewWirelessMode = 0xFF18,
  NewChannel = 0xFF19,
  NewWEPLength = 0xFF1A,
  // Out of numeric order here, between 0xFF1A and 0xFF1B. Sorting the list by value would be
  // harmless to the ids, but the order of s_keyword itself must not be changed that way, because
  // extraction follows it.
  NewSecurityMode = 0xFF55,
  NewKey1 = 0xFF1B,
  NewKey2 = 0xFF1C,
  NewKey3 = 0xFF1D,
  NewKey4 = 0xFF1E,
  NewWEPPassphrase = 0xFF1F,
  NewWPAPassphrase = 0xFF20,
  NewBasicEncryptionModes = 0xFF21,
  NewWEPAuthType = 0xFF22,
  NewWPAEncryptionModes = 0xFF23,
  NewWLANMACAddress = 0xFF24,
  NewStatus = 0xFF25,
  NewLANSubnet = 0xFF26,
  NewWANLAN_Subnet_Match = 0xFF27,
  NewLANMACAddress = 0xFF28,
  NewNTPServer1 = 0xFF29,
  NewNTPServer2 = 0xFF2A,
  NewNTPServer3 = 0xFF2B,
  NewNTPServer4 = 0xFF2C,
  RebootRequired = 0xFF2D,
  ChangesApplied = 0xFF2E,
  NewSSID = 0xFF2F,
  NewConnectionMode = 0xFF30,
  NewConnectionID = 0xFF31,
  NewWPSEnable = 0xFF32,
  NewWANRelease = 0xFF33,
  NewWANRenew = 0xFF34,
  NewAttachDevice = 0xFF35,
  NewBlockSiteEnable = 0xFF36,
  NewBlockSiteName = 0xFF37,
  NewTimeZone = 0xFF38,
  NewDaylightSaving = 0xFF39,
  NewFirmware = 0xFF3A,
  NewLoaddefault = 0xFF3B,
  NewWPSPINEnable = 0xFF3C,
  NewRouterWPSPIN = 0xFF3D,
  NewProtocol = 0xFF3E,
  NewExternalPort = 0xFF3F,
  NewInternalPort = 0xFF40,
  NewInternalClient = 0xFF41,
  NewPortMappingDescription = 0xFF42,
  NewPortMappingAdd = 0xFF43,
  NewBlockServiceName = 0xFF44,
  NewBlockServiceStartPort = 0xFF45,
  NewBlockServiceEndPort = 0xFF46,
  NewBlockServiceProtocol = 0xFF47,
  NewBlockServiceIPType = 0xFF48,
  NewBlockServiceStartIP = 0xFF49,
  NewBlockServiceEndIP = 0xFF4A,
  NewBlockServiceType = 0xFF4B,
  New5GSSIDBroadcast = 0xFF4C,
  New5GSSID = 0xFF4D,
  New5G1SSID = 0xFF4E,
  New5GChannel = 0xFF4F,
  New5G1Channel = 0xFF50,
  GUILanguage = 0xFF51,
  NewPPPOEMyIP = 0xFF52,
  NewL2TPMyIP = 0xFF53,
  NewL2TPServerIP = 0xFF54,
  NewGuestAccessEnabled = 0xFF56,
  NewTrafficMeterEnable = 0xFF57,
  NewControlOption = 0xFF58,
  NewMonthlyLimit = 0xFF59,
  RestartHour = 0xFF5A,
  RestartMinute = 0xFF5B,
  RestartDay = 0xFF5C,
  YesOrNo = 0xFF5D,
  RouterPassword = 0xFF5E,
  SerialNumber = 0xFF5F,
  NewDLNAStatus = 0xFF60,
  NewBlockDeviceEnable = 0xFF61,
  NewBlockStateByDefault = 0xFF62,
  NewAllowOrBlock = 0xFF63,
  NewRemoteManagementEnable = 0xFF64,
  NewWANIPAddress = 0xFF65,
  NewWANPort = 0xFF66,
  NewPort = 0xFF67,
  NewLogDetails = 0xFF68,
  OldPassword = 0xFF69,
  NewEnableRecovery = 0xFF6A,
  NewSecurityQuestion1 = 0xFF6B,
  NewAnswer1 = 0xFF6C,
  NewSecurityQuestion2 = 0xFF6D,
  NewAnswer2 = 0xFF6E,
  NewAvailableChannel = 0xFF6F,
  NewBand = 0xFF70,
  New5Gband = 0xFF71,
  New5GBandChannel = 0xFF72,
  NewSupportModes = 0xFF73,
  NewCPUUtilization = 0xFF74,
  NewPhysicalMemory = 0xFF75,
  NewMemoryUtilization = 0xFF76,
  NewPhysicalFlash = 0xFF77,
  NewAvailableFlash = 0xFF78,
  NewQoSEnable = 0xFF79,
  NewQoSName = 0xFF7A,
  NewPriority = 0xFF7B,
  NewCategory = 0xFF7C,
  NewStartingPort = 0xFF7D,
  // A separate id from NewStartingPort, 0xFF7E against 0xFF7D. The two spellings are two arguments
  // to every lookup, so code that reads one does not see the other.
  NewStaringPort = 0xFF7E,
  NewEndingPort = 0xFF7F,
  NewDeviceName = 0xFF80,
  NewPortNumber = 0xFF81,
  NewEnableStatus = 0xFF82,
  NewBandwidthControlOption = 0xFF83,
  NewUplinkBandwidth = 0xFF84,
  NewMac1 = 0xFF85,
  NewMac2 = 0xFF86,
  NewMac3 = 0xFF87,
  NewMac4 = 0xFF88,
  NewMac5 = 0xFF89,
  NewMac6 = 0xFF8A,
  NewLANIP = 0xFF8B,
  NewDHCPEnabled = 0xFF8C,
  NewStartIP = 0xFF8D,
  NewEndIP = 0xFF8E,
  NewRouteName = 0xFF8F,
  NewRoutePrivate = 0xFF90,
  NewRouteActive = 0xFF91,
  NewRouteDestinationIP = 0xFF92,
  NewRouteIPSubnetMask = 0xFF93,
  NewRouteGatewayIP = 0xFF94,
  NewRouteMetric = 0xFF95,
  NewStaticRouteIndex = 0xFF96,
  NewStaticRouteAdd = 0xFF97,
  NewISP2Loginname = 0xFF98,
  NewISP2Password = 0xFF99,
  NewNATEnable = 0xFF9A,
  NewNAT2Enable = 0xFF9B,
  NewDNSLookUpStatus = 0xFF9C,
  NewConnectionTime = 0xFF9D,
  NewConnectStatus = 0xFF9E,
  NewNegotiationStatus = 0xFF9F,
  NewAutheticationStatus = 0xFFA0,
  NewDeviceNameIconMAC = 0xFFA1,
  NewDeviceCustomName = 0xFFA2,
  NewDeviceIconChoice = 0xFFA3,
  UserOptions = 0xFFB8,
  Schedule = 0xFFB9,
  NewSmartConnectEnable = 0xFFBB,
  NewPeriodStartTime = 0xFFA4,
  NewPeriodEndTime = 0xFFA5,
  NewPeriodWeekDayAll = 0xFFA6,
  NewPeriodWeekDaySunday = 0xFFA7,
  NewPeriodWeekDayMonday = 0xFFA8,
  NewPeriodWeekDayTuesday = 0xFFA9,
  NewPeriodWeekDayWednesday = 0xFFAA,
  NewPeriodWeekDayThursday = 0xFFAB,
  NewPeriodWeekDayFriday = 0xFFAC,
  NewPeriodWeekDaySaturday = 0xFFAD,
  New2040MHzCoexistence = 0xFFAE,
  NewCTSRTSThreshold = 0xFFAF,
  New5GCTSRTSThreshold = 0xFFB0,
  SetPreambleMode = 0xFFB1,
  Set5GPreambleMode = 0xFFB2,
  NewTransmitPower = 0xFFB3,
  New5GTransmitPower = 0xFFB4,
  NewImplicitBeamforming = 0xFFB5,
  NewMultiUserMIMO = 0xFFB6,
  NewIndex = 0xFFB7,
  CheckDurationSecond = 0xFFBC,
  SecurityQuestion1 = 0xFFBD,
  Answer1 = 0xFFBE,
  SecurityQuestion2 = 0xFFBF,
  Answer2 = 0xFFC0,
  Action = 0xFFC1,
  NewDUTMac = 0xFFBA,
  NewIndexValue = 0xFFC3,
  MAC = 0xFFC2,
  Name = 0xFFC4,
  DeviceType = 0xFFC5,
  DeviceModel = 0xFFC6,
  // Has an ordinary id at the end of the range, so sa_isKeywordId accepts it like any argument.
  // Code that walks the ids must treat it as an end mark itself.
  END_OF_FILE = 0xFFC7,
};
}  // namespace keyword

// Tests the lower bound only: 0x10000 passes although no entry has it, so a true result does not
// promise that sa_keywordById finds something. The -1 of a failed action lookup counts as not a
// keyword.
constexpr bool sa_isKeywordId(std::int32_t id) { return id >= kKeywordIdBase; }

// First entry with this id, or null.
const KeywordEntry* sa_keywordById(std::int32_t id);
// First entry with this exact name among the first kKeywordScanLimit, or null.
const KeywordEntry* sa_keywordByName(std::string_view name);

// Name of an action id (below 0xFF00) or a keyword id, or null when no entry
// has it. Logs at level 3.
const char* sa_stringOut(std::int32_t id);

// ---- Response codes ---------------------------------------------------------

namespace rc {
inline constexpr int kSuccess = 0;
// Goes out as "001", the same text that 10001 and 20001 give. The wire text alone cannot tell
// these apart, so decisions have to be made on the full number before it is converted.
inline constexpr int kSuccessReported = 1;      // "001" from the set engine
inline constexpr int kNotAuthorised = 401;
inline constexpr int kUnknownArgument = 402;
inline constexpr int kLockedOut = 423;
inline constexpr int kActionFailed = 501;
inline constexpr int kNoSessionSlot = 503;
inline constexpr int kNoMemory = 603;
inline constexpr int kValueTooLong = 605;
inline constexpr int kInvalidValue = 702;
inline constexpr int kTooManyArguments = 714;    // static-route arguments past the table
inline constexpr int kInvalidChannel = 728;
// The codes from 10001 up keep a cause distinct inside the program while the client sees only the
// last three digits: 10001 is sent as "001" and 10002 as "002".
inline constexpr int kSetEngineReject1 = 10001;
inline constexpr int kSetEngineReject2 = 10002;
inline constexpr int kRecoverAdminPassword = 10003;
inline constexpr int kWrongOldPassword = 20001;
// Sent as "402", the same text as kUnknownArgument.
inline constexpr int kAnswerTooLong = 20402;
// Device, QoS and access-control setters.
inline constexpr int kSerialNumberRefused = 2;      // factory reset: wrong serial number
// Has the same number as kRecoverAdminPassword, and both go out as "003". A switch cannot have
// case labels for both, since C++ rejects duplicate values.
inline constexpr int kAllowOrBlockUnknown = 10003;  // neither "Allow" nor "Block"
// Sent as "002", like kSerialNumberRefused and kSetEngineReject2.
inline constexpr int kBlockMacWrongLength = 20002;  // SetBlockDeviceByMAC's MAC address
}  // namespace rc

// Pairs a full code with its text. The pointer is not owned and has to outlive the table, as a
// string literal does.
struct ResponseCodeEntry {
  int code;
  const char* wire;  // three digits
};

// Smaller than the number of different codes in rc, which is 19, so a search of this table can
// come up empty for a valid code. sa_responseCodeWire needs no table and gives a text for any int.
inline constexpr std::size_t kResponseCodeCount = 16;
extern const std::array<ResponseCodeEntry, kResponseCodeCount> sa_responseCodes;

// Size of the wire text with its NUL, the size of statusError.
inline constexpr std::size_t kResponseCodeTextSize = 4;
using ResponseCodeText = std::array<char, kResponseCodeTextSize>;

// Three-digit wire text of a code: code modulo 1000, zero-padded. Codes of
// 1000 and above collapse to their last three digits; a negative code never
// produces more than three characters either.
constexpr ResponseCodeText sa_responseCodeWire(int code) {
  // The remainder is taken before the sign is dropped. It lies between -999 and 999, so negating
  // it cannot overflow, whereas negating the smallest int directly would.
  int rest = code % 1000;
  // In C++ the remainder has the sign of the dividend: -5 leaves -5, which becomes 5 and then
  // "005". Without this step the characters would fall below '0'.
  if (rest < 0) rest = -rest;
  // For 20402 the remainder is 402: 402 / 100 gives '4', 402 / 10 is 40 and 40 % 10 gives '0', 402
  // % 10 gives '2'. The casts are required, because braces do not allow an int to narrow to char.
  return ResponseCodeText{static_cast<char>('0' + rest / 100),
                          static_cast<char>('0' + rest / 10 % 10),
                          static_cast<char>('0' + rest % 10), '\0'};
}
