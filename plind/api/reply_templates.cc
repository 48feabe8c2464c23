/*
 * Holds the XML reply texts of the management API and selects one by service number and action id.
 * A caller passes both numbers to sa_replyTemplate, or to sa_replyTemplateEntry when it wants the
 * whole row, and gets null when the table has no row for the pair. The texts are fixed at build
 * time and carry value tags whose names lead to value handlers, so a renamed handler keyword has
 * to be followed here. Blanks, line ends and element names are part of what a client receives. The
 * SET pieces and the error-only reply stand outside the table and are reached by their own names.
 */
#include "reply_templates.h"

#include <string_view>

// The time servers of the Time GetInfo reply come from the build.
#if !defined(PLIND_NTP_SERVER1) || !defined(PLIND_NTP_SERVER2) || \
    !defined(PLIND_NTP_SERVER3) || !defined(PLIND_NTP_SERVER4)
#error "PLIND_NTP_SERVER1..4 must name the time servers"
#endif

// clang-format off

// SET form: seven blanks before ">", one before "<soap-env:Body>", and an
// extra "\r\n\n" at the very end; kept byte for byte as clients receive it.
const char xml_soap_envelope[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "       >\r\n";

// Opens the Body that xml_soap_body_end closes, and has to follow xml_soap_envelope, which stops
// right after the Envelope's start tag. The pieces make well-formed XML only when joined in this
// order: the envelope, this text, the action's own elements if there are some, then the end piece.
const char xml_soap_body_start[] =
    " <soap-env:Body>\r\n";

// Closes both elements that the two earlier pieces open, Body first and Envelope second, so it
// cannot be used without them. The response code stands directly under Body, after whatever an
// action put there. The last line ends come behind the final end tag, so a length worked out for a
// SET reply has to count them too.
const char xml_soap_body_end[] =
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n"
    "\r\n\n";

// A complete reply whose Body holds nothing but the response code. Its bytes differ from the three
// joined SET pieces: eight blanks before the closing bracket instead of seven, no blank before the
// Body start tag, and no extra line ends after the Envelope. It has no row in sa_replyTemplates,
// so a lookup by service and action cannot return it.
const char soap_errorCodeOnly_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// GET replies, one per read action, each stored whole.

const char DeviceInfo_GetInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <ModelName><%ap_modelName();%></ModelName>\r\n"
    "        <Description><%ap_description();%></Description>\r\n"
    "        <SerialNumber><%ap_serialNumber();%></SerialNumber>\r\n"
    "        <Firmwareversion><%ap_firmwareVersion();%></Firmwareversion>\r\n"
    "        <SmartAgentversion><%ap_smartAgentVersion();%></SmartAgentversion>\r\n"
    "        <FirewallVersion><%ap_firewallVersoin();%></FirewallVersion>\r\n"
    "        <VPNVersion><%ap_VPNVersion();%></VPNVersion>\r\n"
    "        <OthersoftwareVersion><%ap_otherSWVersion();%></OthersoftwareVersion>\r\n"
    "        <Hardwareversion><%ap_hardwareVersion();%></Hardwareversion>\r\n"
    "        <Otherhardwareversion><%ap_otherHWVersion();%></Otherhardwareversion>\r\n"
    "        <FirstUseDate><%ap_firstUseDate();%></FirstUseDate>\r\n"
    "        <DeviceName><%ap_deviceName();%></DeviceName>\r\n"
    "        <FirmwareDLmethod><%ap_firmwareDLmethod();%></FirmwareDLmethod>\r\n"
    "        <FirmwareLastUpdate><%ap_firmwareLastUpdate();%></FirmwareLastUpdate>\r\n"
    "        <FirmwareLastChecked><%ap_firmwareLastChecked();%></FirmwareLastChecked>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Row {0, 18}, one of the smallest read replies and a good pattern for a new one. The namespace is
// not written out but comes from the sa_service_type tag, so a copy needs a new wrapper name in
// both its start and end tag, new elements with their tags, and a table row.
const char DeviceInfo_GetSysUpTime_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSysUpTimeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <SysUpTime><%ap_systemUpTime();%></SysUpTime>\r\n"
    "    </m:GetSysUpTimeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The whole device table arrives as one text from ap_getAttachDeviceTable and becomes the content
// of a single element. The template has no repeating part, so the separators between devices and
// between their fields are the handler's affair, and a change of list format is made there. Row
// {0, 19}.
const char DeviceInfo_GetAttachDevice_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetAttachDeviceResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewAttachDevice><%ap_getAttachDeviceTable();%></NewAttachDevice>\r\n"
    "    </m:GetAttachDeviceResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Answers service 0, action 20. The tag getSupportFeatureListXML contains the shorter text
// getSupportFeatureList, which the reply for action 175 uses. A tag is served by the first
// registry keyword that occurs in it, so a getSupportFeatureList keyword placed ahead of the XML
// one would serve this reply as well.
const char DeviceConfig_GetSupportFeatureListXML_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSupportFeatureListXMLResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <newFeatureList><%getSupportFeatureListXML();%></newFeatureList>\r\n"
    "    </m:GetSupportFeatureListXMLResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The log arrives as one text and becomes plain element content, with no CDATA section around it.
// The template adds no line structure of its own, so how entries are separated is decided by the
// handler behind sa_getSystemLogs. Selected for service 0, action 152.
const char DeviceInfo_GetSystemLogs_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSystemLogsResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewLogDetails><%sa_getSystemLogs();%></NewLogDetails>\r\n"
    "    </m:GetSystemLogsResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Five separate tags fill this reply, one per figure, so the numbers need not belong to exactly
// the same moment. The text adds no unit and no percent sign, which leaves the format of each
// figure to its handler. Selected for service 0, action 163.
const char DeviceInfo_GetSystemInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSystemInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewCPUUtilization><%sa_getCPUUtilization();%></NewCPUUtilization>\r\n"
    "        <NewPhysicalMemory><%sa_getPhysicalMemory();%></NewPhysicalMemory>\r\n"
    "        <NewMemoryUtilization><%sa_getMemoryUtilization();%></NewMemoryUtilization>\r\n"
    "        <NewPhysicalFlash><%sa_getPhysicalFlash();%></NewPhysicalFlash>\r\n"
    "        <NewAvailableFlash><%sa_getAvailableFlash();%></NewAvailableFlash>\r\n"
    "    </m:GetSystemInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Shares the element name newFeatureList, with its lower-case n, with the XML variant for action
// 20; the wrapper tells the two replies apart. Its tag is the shorter of the pair, so a
// getSupportFeatureListXML keyword does not occur in it, while the shorter keyword does occur in
// the longer tag. Row {0, 175}.
const char DeviceConfig_GetSupportFeatureList_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSupportFeatureListResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <newFeatureList><%getSupportFeatureList();%></newFeatureList>\r\n"
    "    </m:GetSupportFeatureListResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The general read of service 1, under action 0. The block-site pair and the time-zone pair use
// the same four tags as the narrower replies for actions 31 and 33, so a change in what those tags
// yield shows in both places. BlankState lacks the New prefix that the other four elements carry.
const char DeviceConfig_GetInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <BlankState><%blank_state_status();%></BlankState>\r\n"
    "        <NewBlockSiteEnable><%block_site_status();%></NewBlockSiteEnable>\r\n"
    "        <NewBlockSiteName><%block_site_name();%></NewBlockSiteName>\r\n"
    "        <NewTimeZone><%time_zone();%></NewTimeZone>\r\n"
    "        <NewDaylightSaving><%daylightsaving();%></NewDaylightSaving>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Static routes travel as one text inside a single element, for service 1, action 29. The reply
// has no count, so a client learns the number of routes only by splitting the text. When the tag
// yields nothing, the element is empty and the rest of the reply is still complete.
const char DeviceConfig_GetStaticRouteTbl_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetStaticRouteTblResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewStaticRouteTbl><%get_static_route_tbl();%></NewStaticRouteTbl>\r\n"
    "    </m:GetStaticRouteTblResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Base64 uses no character that XML needs escaped, so the configuration can stand as element
// content as it is. Encoding makes four characters out of three bytes: 30,000 bytes become 40,000
// characters. The buffer that takes the expanded reply has to allow for that growth. Selected for
// service 1, action 30.
const char DeviceConfig_GetConfigInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetConfigInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewConfigFile xsi:type=\"xsd:base64Binary\"><%get_nvram_config();%></NewConfigFile>\r\n"
    "    </m:GetConfigInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// A subset of the general DeviceConfig read. NewBlockSiteEnable and NewBlockSiteName keep the
// element names and tags they have there, which lets a client read both replies with the same
// code; a rename in one place has to be made in the other. Row {1, 31}.
const char DeviceConfig_GetBlockSiteInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetBlockSiteInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewBlockSiteEnable><%block_site_status();%></NewBlockSiteEnable>\r\n"
    "        <NewBlockSiteName><%block_site_name();%></NewBlockSiteName>\r\n"
    "    </m:GetBlockSiteInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Carries the zone and daylight-saving values of the general DeviceConfig read on their own, under
// service 1, action 33. Both tags are the ones used there. The names of the time servers are not
// included; a client gets those from the reply of service 6.
const char DeviceConfig_GetTimeZoneInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetTimeZoneInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewTimeZone><%time_zone();%></NewTimeZone>\r\n"
    "        <NewDaylightSaving><%daylightsaving();%></NewDaylightSaving>\r\n"
    "    </m:GetTimeZoneInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// One tag name, tmStatistics, serves all the figures: its first argument picks the period (today,
// yest, week, month, lastmon) and its second the quantity. Today and yesterday give one figure per
// element. For the longer periods the volumes join total and average with a slash, so 120 and 17
// arrive as 120/17 and a client has to split them. That makes 21 tags in 15 elements. The wrapper
// says Statistics where the C++ name says Statics. Row {1, 85}.
const char DeviceConfig_GetTrafficMeterStatics_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetTrafficMeterStatisticsResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewTodayConnectionTime><%tmStatistics(today,ctime);%></NewTodayConnectionTime>\r\n"
    "        <NewTodayUpload><%tmStatistics(today,upvol);%></NewTodayUpload>\r\n"
    "        <NewTodayDownload><%tmStatistics(today,dnvol);%></NewTodayDownload>\r\n"
    "        <NewYesterdayConnectionTime><%tmStatistics(yest,ctime);%></NewYesterdayConnectionTime>\r\n"
    "        <NewYesterdayUpload><%tmStatistics(yest,upvol);%></NewYesterdayUpload>\r\n"
    "        <NewYesterdayDownload><%tmStatistics(yest,dnvol);%></NewYesterdayDownload>\r\n"
    "        <NewWeekConnectionTime><%tmStatistics(week,ctime);%></NewWeekConnectionTime>\r\n"
    "        <NewWeekUpload><%tmStatistics(week,upvol);%>/<%tmStatistics(week,avgupvol);%></NewWeekUpload>\r\n"
    "        <NewWeekDownload><%tmStatistics(week,dnvol);%>/<%tmStatistics(week,avgdnvol);%></NewWeekDownload>\r\n"
    "        <NewMonthConnectionTime><%tmStatistics(month,ctime);%></NewMonthConnectionTime>\r\n"
    "        <NewMonthUpload><%tmStatistics(month,upvol);%>/<%tmStatistics(month,avgupvol);%></NewMonthUpload>\r\n"
    "        <NewMonthDownload><%tmStatistics(month,dnvol);%>/<%tmStatistics(month,avgdnvol);%></NewMonthDownload>\r\n"
    "        <NewLastMonthConnectionTime><%tmStatistics(lastmon,ctime);%></NewLastMonthConnectionTime>\r\n"
    "        <NewLastMonthUpload><%tmStatistics(lastmon,upvol);%>/<%tmStatistics(lastmon,avgupvol);%></NewLastMonthUpload>\r\n"
    "        <NewLastMonthDownload><%tmStatistics(lastmon,dnvol);%>/<%tmStatistics(lastmon,avgdnvol);%></NewLastMonthDownload>\r\n"
    "    </m:GetTrafficMeterStatisticsResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Kept apart from the options reply for action 87, so the switch can be asked for alone. The
// template does not fix a form for the value, such as 0 and 1; the text that
// getTrafficMeterEnabled yields goes out as it is. Row {1, 86}.
const char DeviceConfig_GetTrafficMeterEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetTrafficMeterEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewTrafficMeterEnable><%getTrafficMeterEnabled();%></NewTrafficMeterEnable>\r\n"
    "    </m:GetTrafficMeterEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The restart moment is split over three elements, each with its own tag, and a client puts day,
// hour and minute together itself. RestartHour, RestartMinute and RestartDay lack the New prefix
// that the first two elements have, so a client cannot derive the names by one rule. Service 1,
// action 87.
const char DeviceConfig_GetTrafficMeterOptions_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetTrafficMeterOptionsResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewControlOption><%getTrafficMeterOptions();%></NewControlOption>\r\n"
    "        <NewMonthlyLimit><%getMonthlyLimit();%></NewMonthlyLimit>\r\n"
    "        <RestartHour><%getRestartHour();%></RestartHour>\r\n"
    "        <RestartMinute><%getRestartMinute();%></RestartMinute>\r\n"
    "        <RestartDay><%getRestartDay();%></RestartDay>\r\n"
    "    </m:GetTrafficMeterOptionsResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// One of three firmware replies with the same elements. NewVersion comes from apNewVersion here,
// from apAppNewVersion for action 89 and from getNewVersionWithNoCheck for action 183, while the
// current version and the release note use the same two tags in all three. A change to one usually
// concerns the others. Row {1, 88}.
const char DeviceConfig_CheckNewFirmware_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:CheckNewFirmwareResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <CurrentVersion><%apCurrentVersion();%></CurrentVersion>\r\n"
    "        <NewVersion><%apNewVersion();%></NewVersion>\r\n"
    "        <ReleaseNote><%apReleaseNote();%></ReleaseNote>\r\n"
    "    </m:CheckNewFirmwareResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Differs from the reply for action 88 in two places: the wrapper name and the tag behind
// NewVersion. The text apAppNewVersion does not contain apNewVersion, so under the substring rule
// for keywords neither handler can take the other's tag, whatever the order of their rows. Row {1,
// 89}.
const char DeviceConfig_CheckAppNewFirmware_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:CheckAppNewFirmwareResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <CurrentVersion><%apCurrentVersion();%></CurrentVersion>\r\n"
    "        <NewVersion><%apAppNewVersion();%></NewVersion>\r\n"
    "        <ReleaseNote><%apReleaseNote();%></ReleaseNote>\r\n"
    "    </m:CheckAppNewFirmwareResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Paired with the reply for action 96: this one reports whether DLNA is supported, the other
// whether it is enabled. The two tags differ in their last word and neither contains the other, so
// the order of their registry rows does not matter. Row {1, 95}.
const char DeviceConfig_IsDLNASupported_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:IsDLNASupportedResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewDLNASupported><%getIsDLNASupported();%></NewDLNASupported>\r\n"
    "    </m:IsDLNASupportedResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The enabled half of the DLNA pair, selected for service 1, action 96. It has no element for
// support, so a client that has to know whether the feature is there at all asks action 95 as
// well; the two replies cannot be merged without changing what clients parse.
const char DeviceConfig_IsDLNAEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:IsDLNAEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewDLNAEnabled><%getIsDLNAEnabled();%></NewDLNAEnabled>\r\n"
    "    </m:IsDLNAEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The wrapper contains the word Device, while the element NewBlockStateByDefault and the tag
// getBlockStateByDefault do not. A search for the action's full name therefore finds this text but
// not the handler, which has to be looked up by the shorter name. Row {1, 121}.
const char DeviceConfig_GetBlockDeviceStateByDefault_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetBlockDeviceStateByDefaultResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewBlockStateByDefault><%getBlockStateByDefault();%></NewBlockStateByDefault>\r\n"
    "    </m:GetBlockDeviceStateByDefaultResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Reports the switch itself; the default for new devices is a separate question, answered by
// action 121. The tag getBlockDeviceEnable begins like getBlockDeviceList of action 155, but
// neither contains the other, so their keywords can stand in either order. Row {1, 123}.
const char DeviceConfig_GetBlockDeviceEnableStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetBlockDeviceEnableStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewBlockDeviceEnable><%getBlockDeviceEnable();%></NewBlockDeviceEnable>\r\n"
    "    </m:GetBlockDeviceEnableStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Returns the mode beside the list, so the reply can be understood without the request that led to
// it. The devices are one text inside NewDeviceList, and the mode has its own tag, getMode. Action
// 155 delivers two lists at once through different tags. Row {1, 124}.
const char DeviceConfig_GetDeviceListByMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetDeviceListByModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewDeviceList><%getDeviceList();%></NewDeviceList>\r\n"
    "        <NewMode><%getMode();%></NewMode>\r\n"
    "    </m:GetDeviceListByModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The number is part of each tag's name, security_question1 and security_question2, and not an
// argument as it would be with tmStatistics. A third question would therefore need a further
// keyword as well as a further line here. The reply has no element for the answers. Row {1, 154}.
const char DeviceConfig_GetSecurityQuestions_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSecurityQuestionsResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSecurityQuestion1><%security_question1();%></NewSecurityQuestion1>\r\n"
    "        <NewSecurityQuestion2><%security_question2();%></NewSecurityQuestion2>\r\n"
    "    </m:GetSecurityQuestionsResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Allowed and blocked devices stay in two elements, so a client knows a device's group by the
// element it came in. Neither getAllowDeviceList nor getBlockDeviceList contains getDeviceList, so
// the keyword that serves action 124 does not catch these tags. Row {1, 155}.
const char DeviceConfig_GetDeviceListAll_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetDeviceListAllResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewAllowDeviceList><%getAllowDeviceList();%></NewAllowDeviceList>\r\n"
    "        <NewBlockDeviceList><%getBlockDeviceList();%></NewBlockDeviceList>\r\n"
    "    </m:GetDeviceListAllResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Gives the QoS switch without the rules, which action 166 returns at a higher cost. The tag
// getQoSEnableStatus does not contain getEnableStatus, the parental-control tag of row {7, 77},
// because of the letters in between; the shorter keyword cannot serve it by mistake. Row {1, 165}.
const char DeviceConfig_GetQoSEnableStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetQoSEnableStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewQoSEnableStatus><%getQoSEnableStatus();%></NewQoSEnableStatus>\r\n"
    "    </m:GetQoSEnableStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Expanding this text does real work: getQoSRules starts the hand-off to the web server, which may
// wait through five one-second sleeps. The list is what follows the first line of the answer file,
// and the element stays empty when that file cannot be opened. The handler drops the hand-off's
// result, so it does not pass a failure on to the response code. The wrapper is m:GetQoSRules,
// without the Response ending of the neighbouring replies. Row {1, 166}.
const char DeviceConfig_GetQoSRules_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetQoSRules\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewQoSRules><%getQoSRules();%></NewQoSRules>\r\n"
    "    </m:GetQoSRules>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Switch, option and uplink figure come together, so a client can show the whole setting after one
// request. The element NewEnableStatus is general, while its tag getBWCtrlEnableStatus names the
// feature; the wrapper tells a client which switch is meant. The text states no unit for the
// bandwidth. Row {1, 170}.
const char DeviceConfig_GetBandwidthControlEnableStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetBandwidthControlEnableStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnableStatus><%getBWCtrlEnableStatus();%></NewEnableStatus>\r\n"
    "        <NewBandwidthControlOption><%getBWCtrlOption();%></NewBandwidthControlOption>\r\n"
    "        <NewUplinkBandwidth><%getUplinkBandwidth();%></NewUplinkBandwidth>\r\n"
    "    </m:GetBandwidthControlEnableStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The current language and the list of supported ones are filled by two different tags.
// SupportLanguages is a single element, so the separator inside it is chosen by the handler behind
// getSupportLanguages. Neither element has the New prefix. The outcome of a language change is not
// told here but by action 186. Row {1, 177}.
const char DeviceConfig_GetGUILanguage_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetGUILanguageResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <GUILanguage><%getGUILanguage();%></GUILanguage>\r\n"
    "        <SupportLanguages><%getSupportLanguages();%></SupportLanguages>\r\n"
    "    </m:GetGUILanguageResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Has the same three elements in the same order as the reply for action 88, so a client can read
// both with one routine. NewVersion is bound to getNewVersionWithNoCheck instead of apNewVersion,
// and that tag has to stay different if the two actions are to behave differently. Row {1, 183}.
const char DeviceConfig_GetCheckNewFirmwareResult_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetCheckNewFirmwareResultResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <CurrentVersion><%apCurrentVersion();%></CurrentVersion>\r\n"
    "        <NewVersion><%getNewVersionWithNoCheck();%></NewVersion>\r\n"
    "        <ReleaseNote><%apReleaseNote();%></ReleaseNote>\r\n"
    "    </m:GetCheckNewFirmwareResultResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The response code comes from setGUILanguageStatus_ErrorCode and not from the usual
// sa_response_code, so a code held for the usual tag does not reach the client here. FailReason is
// part of the fixed text and is therefore present after a success too, with whatever its tag then
// yields. Row {1, 186}.
const char DeviceConfig_SetGUILanguageStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SetGUILanguageStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <FailReason><%setGUILanguageFailReason();%></FailReason>\r\n"
    "    </m:SetGUILanguageStatusResponse>\r\n"
    "    <ResponseCode><%setGUILanguageStatus_ErrorCode();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The wrapper is empty but for a line break and blanks, so the body tells the outcome of a login
// by the response code alone. Nothing in this text carries a session id; a client has to get that
// from outside the body. Selected for service 1, action 194.
const char DeviceConfig_SOAPLogin_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SOAPLoginResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "    </m:SOAPLoginResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Has the shape of the login reply with another wrapper name. The two cannot share one text,
// because the wrapper is written out literally and only its namespace is a tag. Selected for
// service 1, action 197.
const char DeviceConfig_SOAPLogout_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SOAPLogoutResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "    </m:SOAPLogoutResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Full read of the WAN connection, row {2, 0}. The wrapper m:GetInfoResponse is also used by the
// action 0 replies of services 0, 1, 4, 5 and 6, so the namespace that sa_service_type supplies is
// what tells them apart. The first tag is spelled wancon_enabed; a registry keyword has to occur
// in the tag exactly so, and correcting one side alone would leave the element without its
// handler.
const char WANIPConnection_GetInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%wancon_enabed();%></NewEnable>\r\n"
    "        <NewConnectionType><%wancon_connectiontype();%></NewConnectionType>\r\n"
    "        <NewExternalIPAddress><%wancon_externalipaddress();%></NewExternalIPAddress>\r\n"
    "        <NewSubnetMask><%wancon_subnetmask();%></NewSubnetMask>\r\n"
    "        <NewAddressingType><%wancon_addressingtype();%></NewAddressingType>\r\n"
    "        <NewDefaultGateway><%wancon_defaultgateway();%></NewDefaultGateway>\r\n"
    "        <NewMACAddress><%wancon_MACaddress();%></NewMACAddress>\r\n"
    "        <NewMACAddressOverride><%wancon_MACOverride();%></NewMACAddressOverride>\r\n"
    "        <NewMaxMTUSize><%wancon_maxMTUsize();%></NewMaxMTUSize>\r\n"
    "        <NewDNSEnabled><%wancon_DNSenabled();%></NewDNSEnabled>\r\n"
    "        <NewDNSServers><%wancon_DNSserver();%></NewDNSServers>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Returns one value of the full WAN read on its own. The tag wancon_connectiontype also fills the
// dashboard reply of row {3, 182}, so a new wording of the connection type reaches three replies
// at once, under the same element name each time. Row {2, 3}.
const char WANIPConnection_GetConnectionTypeInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetConnectionTypeInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewConnectionType><%wancon_connectiontype();%></NewConnectionType>\r\n"
    "    </m:GetConnectionTypeInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The wrapper is m:GetConnectionTypeInfoResponse, the same as in the reply for action 3, so a
// client recognises this answer by its element NewDNSLookUpStatus. The two texts stay separate
// because their element and tag differ. Row {2, 4}.
const char WANIPConnection_GetDNSLookUpStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetConnectionTypeInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewDNSLookUpStatus><%wancon_dns_status();%></NewDNSLookUpStatus>\r\n"
    "    </m:GetConnectionTypeInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Connection, negotiation and authentication each have their own tag, which lets a client see at
// which stage a PPP link stopped. The wrapper is again m:GetConnectionTypeInfoResponse, and the
// third element is spelled NewAutheticationStatus; a client has to look for both names exactly as
// they stand here. Row {2, 5}.
const char WANIPConnection_GetPPPConnStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetConnectionTypeInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewConnectStatus><%wancon_ppp_status();%></NewConnectStatus>\r\n"
    "        <NewNegotiationStatus><%wancon_negotiation_status();%></NewNegotiationStatus>\r\n"
    "        <NewAutheticationStatus><%wancon_auth_status();%></NewAutheticationStatus>\r\n"
    "    </m:GetConnectionTypeInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The count and the entries come from two tags, so the two agree only as long as the port mappings
// do not change between the two reads. The entries are one text in one element, and the count
// tells a client how many to expect when it splits them. Row {2, 34}.
const char WANIPConnection_GetPortMappingInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetPortMappingInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewPortMappingNumberOfEntries><%port_mapping_num();%></NewPortMappingNumberOfEntries>\r\n"
    "        <NewPortMappingInfo><%port_mapping_info();%></NewPortMappingInfo>\r\n"
    "    </m:GetPortMappingInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The port information is a single value whose inner format is set by the handler behind
// getInternetPortInfo; the template adds nothing to it. A further figure can go into that text or
// into an element of its own, and only the second way needs a change here. Row {2, 117}.
const char WANIPConnection_GetInternetPortInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInternetPortInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewInternetPortInfo><%getInternetPortInfo();%></NewInternetPortInfo>\r\n"
    "    </m:GetInternetPortInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Switch, address and port come together, enough for a client to form the address for remote
// management. The address is taken from getWANIPAddress, a different tag from the
// wancon_externalipaddress of the full WAN read, so a change to the way one is served does not by
// itself change the other. Row {2, 150}.
const char WANIPConnection_GetRemoteManagementEnableStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetRemoteManagementEnableStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewRemoteManagementEnable><%getRemoteManagementEnable();%></NewRemoteManagementEnable>\r\n"
    "        <NewWANIPAddress><%getWANIPAddress();%></NewWANIPAddress>\r\n"
    "        <NewWANPort><%getWANPort();%></NewWANPort>\r\n"
    "    </m:GetRemoteManagementEnableStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The C++ name says EtherLink, while the wrapper and the element say EthernetLink; clients see the
// longer form. The tag is wan_linkstatus. It is not contained in wlan_llinkstatus of the wireless
// read, so the two keywords do not compete for a tag. Row {3, 6}.
const char WANEtherLinkConfig_GetEtherLinkStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetEthernetLinkStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEthernetLinkStatus><%wan_linkstatus();%></NewEthernetLinkStatus>\r\n"
    "    </m:GetEthernetLinkStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Gathers three values for an overview page. Type and address reuse the tags of the WAN read,
// though wancon_externalipaddress fills an element named NewIPAddress here and
// NewExternalIPAddress there. The status has its own tag, internet_connection_check. The reply
// belongs to service 3, while the WAN read belongs to service 2. Row {3, 182}.
const char WANEtherLinkConfig_GetDashboardInternetStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetDashboardInternetStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewConnectionStatus><%internet_connection_check();%></NewConnectionStatus>\r\n"
    "        <NewConnectionType><%wancon_connectiontype();%></NewConnectionType>\r\n"
    "        <NewIPAddress><%wancon_externalipaddress();%></NewIPAddress>\r\n"
    "    </m:GetDashboardInternetStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The one reply the table holds for service 4. Its tag lan_macaddr is contained in wlan_macaddr of
// the wireless read, so a lan_macaddr keyword standing ahead of the wireless one in the registry
// would answer for both and put the LAN address into the wireless reply. Row {4, 0}.
const char LANConfigSecurity_GetInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewLANSubnet><%lan_subnetmask();%></NewLANSubnet>\r\n"
    "        <NewWANLAN_Subnet_Match><%wanlan_subnet_match();%></NewWANLAN_Subnet_Match>\r\n"
    "        <NewLANMACAddress><%lan_macaddr();%></NewLANMACAddress>\r\n"
    "        <NewLANIP><%getLANIPAddress();%></NewLANIP>\r\n"
    "        <NewDHCPEnabled><%sa_isDHCPEnabled();%></NewDHCPEnabled>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Full read of the first wireless band, row {5, 0}; most of its tags return in the single-value
// replies below. Several tags have their own spelling, wlan_enabed, wlan_broardcast and
// wlan_llinkstatus, and the registry keywords have to occur in them exactly so. wlan_macaddr also
// contains lan_macaddr, the LAN tag, so its keyword needs the earlier place.
const char WLANConfiguration_GetInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%wlan_enabed();%></NewEnable>\r\n"
    "        <NewSSIDBroadcast><%wlan_broardcast();%></NewSSIDBroadcast>\r\n"
    "        <NewStatus><%wlan_llinkstatus();%></NewStatus>\r\n"
    "        <NewSSID><%wlan_ssid();%></NewSSID>\r\n"
    "        <NewRegion><%wlan_region();%></NewRegion>\r\n"
    "        <NewChannel><%wlan_channel();%></NewChannel>\r\n"
    "        <NewWirelessMode><%wlan_wireless_mode();%></NewWirelessMode>\r\n"
    "        <NewBasicEncryptionModes><%wlan_basencryp();%></NewBasicEncryptionModes>\r\n"
    "        <NewWEPAuthType><%wlan_wep_authtype();%></NewWEPAuthType>\r\n"
    "        <NewWPAEncryptionModes><%wlan_WPAencry();%></NewWPAEncryptionModes>\r\n"
    "        <NewWLANMACAddress><%wlan_macaddr();%></NewWLANMACAddress>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// WEP and WPA keys are separate actions with separate wrappers, so a client has to know the
// security mode before it asks. The C++ name ends in _WEP, but the wrapper has the word in front:
// m:GetWEPSecurityKeysResponse. Key and passphrase have one tag each. Row {5, 7}.
const char WLANConfiguration_GetSecurityKeys_WEP_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWEPSecurityKeysResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWEPKey><%wlan_wepkey();%></NewWEPKey>\r\n"
    "        <NewWEPPassphrase><%wlan_wep_passphrase();%></NewWEPPassphrase>\r\n"
    "    </m:GetWEPSecurityKeysResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The WPA counterpart of action 7, with a passphrase and no separate key element. The tag
// wlan_wpa_passphrase differs from both wlan_wep_passphrase and the wlan_passphrase of the
// dashboard reply, and none of the three contains another, so their registry rows can stand in any
// order. Row {5, 8}.
const char WLANConfiguration_GetSecurityKeys_WPA_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWPASecurityKeysResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWPAPassphrase><%wlan_wpa_passphrase();%></NewWPAPassphrase>\r\n"
    "    </m:GetWPASecurityKeysResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The network name alone, for a client that does not need the full read. The tag wlan_ssid is
// shared with the full read and with the dashboard reply for action 178, and the element is called
// NewSSID in all three. Row {5, 9}.
const char WLANConfiguration_GetSSID_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSSIDResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSSID><%wlan_ssid();%></NewSSID>\r\n"
    "    </m:GetSSIDResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The 5 GHz counterpart of action 9, with its own element name New5GSSID. The full 5 GHz read puts
// the same tag, get5GSSID, under NewSSID, so a client cannot use one element name for both
// replies. Row {5, 10}.
const char WLANConfiguration_Get5GSSID_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GSSIDResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <New5GSSID><%get5GSSID();%></New5GSSID>\r\n"
    "    </m:Get5GSSIDResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Returns the region through wlan_region, the tag of the full wireless read. The two 5 GHz reads
// use another tag, get5GRegion, for their NewRegion element, so a change to the region's text may
// have to be made for both tags. Row {5, 11}.
const char WLANConfiguration_GetRegion_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetRegionResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewRegion><%wlan_region();%></NewRegion>\r\n"
    "    </m:GetRegionResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The wrapper is m:GetChannelInfoResponse, with Info added to the name the C++ constant has. The
// tag wlan_channel fills four replies: this one, the full read, and the dashboards for actions 178
// and 180. Row {5, 12}.
const char WLANConfiguration_GetChannel_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetChannelInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewChannel><%wlan_channel();%></NewChannel>\r\n"
    "    </m:GetChannelInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Uses wlan_5G_channel, while the full 5 GHz read for action 115 asks for the channel through
// get5GChannel; the two tags have to be kept in step if clients are to see the same channel in
// both. The dashboards for actions 179 and 181 use the tag of this reply. Row {5, 13}.
const char WLANConfiguration_Get5GChannel_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GChannelInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <New5GChannel><%wlan_5G_channel();%></New5GChannel>\r\n"
    "    </m:Get5GChannelInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Gives the mode of the first band under NewWirelessMode. The reply for action 111 uses the same
// element name for the 5 GHz band, so the wrapper is what tells a client which band it is reading.
// Row {5, 14}.
const char WLANConfiguration_GetWirelessMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWirelessModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWirelessMode><%wlan_wireless_mode();%></NewWirelessMode>\r\n"
    "    </m:GetWirelessModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The wrapper says m:GetSSIDBroadcastResponse where the C++ name says only GetBroadcast. The tag
// is wlan_broardcast, spelled as in the full read; both texts and the registry keyword have to
// change together if that spelling is ever altered. Row {5, 15}.
const char WLANConfiguration_GetBroadcast_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSSIDBroadcastResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSSIDBroadcast><%wlan_broardcast();%></NewSSIDBroadcast>\r\n"
    "    </m:GetSSIDBroadcastResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Named for the mode, the reply holds one element, NewWPSEnable, filled by wlan_wps_enable. The
// PIN settings are a separate matter with a similar tag, wlan_enable_wps_pin, in the reply for
// action 32; neither tag contains the other. Row {5, 16}.
const char WLANConfiguration_GetWPSMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWPSModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWPSEnable><%wlan_wps_enable();%></NewWPSEnable>\r\n"
    "    </m:GetWPSModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The WPS state travels as the response code: ResponseCode is filled by wlan_wps_status and not by
// sa_response_code. A client therefore reads the progress of a pairing from the code, and finds
// the address of the joined device in NewClientMAC. Putting the usual tag back would remove the
// state from the reply. Row {5, 17}.
const char WLANConfiguration_GetWPSStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWPSStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewClientMAC><%wlan_wps_new_mac();%></NewClientMAC>\r\n"
    "    </m:GetWPSStatusResponse>\r\n"
    "    <ResponseCode><%wlan_wps_status();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Holds the PIN switch and the router's own PIN as two values, so the PIN element is present
// whatever the switch says; its content is then up to wlan_router_wps_pin. The general WPS switch
// is in the reply for action 16. Row {5, 32}.
const char WLANConfiguration_GetWPSPINInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetWPSPINInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWPSPINEnable><%wlan_enable_wps_pin();%></NewWPSPINEnable>\r\n"
    "        <NewRouterWPSPIN><%wlan_router_wps_pin();%></NewRouterWPSPIN>\r\n"
    "    </m:GetWPSPINInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The guest network's switch for the first band. The same tag, getGuestAccessEnabled, fills
// NewEnable in the guest dashboard for action 180. The 5 GHz replies for actions 140 and 141 keep
// the element name and differ in wrapper and tag. Row {5, 80}.
const char WLANConfiguration_GetGuestAccessEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetGuestAccessEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewGuestAccessEnabled><%getGuestAccessEnabled();%></NewGuestAccessEnabled>\r\n"
    "    </m:GetGuestAccessEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Name, security mode and key have tags made for this band, while the two schedule tags are shared
// by all bands and take the band as an argument, here 2G. A copy for another band therefore has to
// change the argument as well as the tag names, or it would report this band's schedule. Row {5,
// 81}.
const char WLANConfiguration_GetGuestAccessNetworkInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetGuestAccessNetworkInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSSID><%wlanProfileSsid();%></NewSSID>\r\n"
    "        <NewSecurityMode><%wlanSecurityMode();%></NewSecurityMode>\r\n"
    "        <NewKey><%wlanProfileKey();%></NewKey>\r\n"
    "        <UserSetSchedule><%wlanGuestUserSetSchedule(2G);%></UserSetSchedule>\r\n"
    "        <Schedule><%wlanGuestSchedule(2G);%></Schedule>\r\n"
    "    </m:GetGuestAccessNetworkInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The support half of a pair with action 99, built like the DLNA pair of service 1. The element is
// NewSmartConnectSupported and the tag getIsSmartConnectSupported, which starts like the tag of
// action 99 but does not contain it. Row {5, 98}.
const char WLANConfiguration_IsSmartConnectSupported_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:IsSmartConnectSupportedResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSmartConnectSupported><%getIsSmartConnectSupported();%></NewSmartConnectSupported>\r\n"
    "    </m:IsSmartConnectSupportedResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The enabled half of the pair. The element is NewSmartConnectEnable, without the final d that the
// wrapper and the tag getIsSmartConnectEnabled have, so a client cannot form it from the action
// name. Row {5, 99}.
const char WLANConfiguration_IsSmartConnectEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:IsSmartConnectEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSmartConnectEnable><%getIsSmartConnectEnabled();%></NewSmartConnectEnable>\r\n"
    "    </m:IsSmartConnectEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Lets a client find out whether the 5 GHz actions are worth asking. Support is a separate tag
// from the band's on or off state, which the full 5 GHz read reports through getIs5GEnabled. Row
// {5, 100}.
const char WLANConfiguration_Is5GSupported_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Is5GSupportedResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <New5GSupported><%getIs5GSupported();%></New5GSupported>\r\n"
    "    </m:Is5GSupportedResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The element is New60Gsupported with a small s, while its 5 GHz neighbour uses New5GSupported
// with a capital. XML names are case-sensitive, so a client that applies the neighbour's pattern
// would not find this element. Row {5, 101}.
const char WLANConfiguration_Is60GSupported_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Is60GSupportedResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <New60Gsupported><%getIs60GSupported();%></New60Gsupported>\r\n"
    "    </m:Is60GSupportedResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The 5 GHz counterpart of action 14 under the same element name. The tag get5GWirelessMode is
// also used by the full 5 GHz read; the 5G1 read has get5G1WirelessMode, which does not contain it
// because of the extra digit. Row {5, 111}.
const char WLANConfiguration_Get5GWirelessMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GWirelessModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWirelessMode><%get5GWirelessMode();%></NewWirelessMode>\r\n"
    "    </m:Get5GWirelessModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Has the element name of the first band's WPA reply, NewWPAPassphrase, so a client can read the
// three WPA replies for actions 8, 112 and 113 alike and has only the wrapper to tell the bands
// apart. Row {5, 112}.
const char WLANConfiguration_Get5GWPASecurityKeys_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GWPASecurityKeysResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWPAPassphrase><%get5GWPAPassphrase();%></NewWPAPassphrase>\r\n"
    "    </m:Get5GWPASecurityKeysResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The 5G1 variant of action 112. The digit 1 appears in three places, the wrapper's start tag, its
// end tag and the value tag; a copy that misses the value tag would still be well-formed but would
// return the other band's passphrase. Row {5, 113}.
const char WLANConfiguration_Get5G1WPASecurityKeys_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5G1WPASecurityKeysResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWPAPassphrase><%get5G1WPAPassphrase();%></NewWPAPassphrase>\r\n"
    "    </m:Get5G1WPASecurityKeysResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Mirrors the first band's WEP reply, with the same two elements and tags for this band. Unlike
// the WPA replies, the table has no 5G1 variant of it: a lookup finds WEP keys only under actions
// 7 and 114. Row {5, 114}.
const char WLANConfiguration_Get5GWEPSecurityKeys_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GWEPSecurityKeysResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewWEPKey><%get5GWEPKey();%></NewWEPKey>\r\n"
    "        <NewWEPPassphrase><%get5GWEPPassphrase();%></NewWEPPassphrase>\r\n"
    "    </m:Get5GWEPSecurityKeysResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Repeats the element names and order of the first band's full read, so a client can use one
// routine for both. Among its tags get5GSSID is contained in get5GSSIDBroadcast; the broadcast
// keyword needs the earlier registry row, or the broadcast element would be filled with the
// network name. Row {5, 115}.
const char WLANConfiguration_Get5GInfo_5GOnly_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%getIs5GEnabled();%></NewEnable>\r\n"
    "        <NewSSIDBroadcast><%get5GSSIDBroadcast();%></NewSSIDBroadcast>\r\n"
    "        <NewStatus><%get5GStatus();%></NewStatus>\r\n"
    "        <NewSSID><%get5GSSID();%></NewSSID>\r\n"
    "        <NewRegion><%get5GRegion();%></NewRegion>\r\n"
    "        <NewChannel><%get5GChannel();%></NewChannel>\r\n"
    "        <NewWirelessMode><%get5GWirelessMode();%></NewWirelessMode>\r\n"
    "        <NewBasicEncryptionModes><%get5GBasicEncryptionModes();%></NewBasicEncryptionModes>\r\n"
    "        <NewWEPAuthType><%get5GWEPAuthType();%></NewWEPAuthType>\r\n"
    "        <NewWPAEncryptionModes><%get5GWPAEncryptionModes();%></NewWPAEncryptionModes>\r\n"
    "        <NewWLANMACAddress><%get5GWLANMACAddress();%></NewWLANMACAddress>\r\n"
    "    </m:Get5GInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The 5G1 form of the full read; its wrapper is m:Get5G1InfoResponse. The region is the one value
// without a 1 in its tag: get5GRegion serves both 5 GHz reads. As in the other band, get5G1SSID is
// contained in get5G1SSIDBroadcast, so the order of those two keywords matters here too. Row {5,
// 116}.
const char WLANConfiguration_Get5GInfo_5G1Only_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5G1InfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%getIs5G1Enabled();%></NewEnable>\r\n"
    "        <NewSSIDBroadcast><%get5G1SSIDBroadcast();%></NewSSIDBroadcast>\r\n"
    "        <NewStatus><%get5G1Status();%></NewStatus>\r\n"
    "        <NewSSID><%get5G1SSID();%></NewSSID>\r\n"
    "        <NewRegion><%get5GRegion();%></NewRegion>\r\n"
    "        <NewChannel><%get5G1Channel();%></NewChannel>\r\n"
    "        <NewWirelessMode><%get5G1WirelessMode();%></NewWirelessMode>\r\n"
    "        <NewBasicEncryptionModes><%get5G1BasicEncryptionModes();%></NewBasicEncryptionModes>\r\n"
    "        <NewWEPAuthType><%get5G1WEPAuthType();%></NewWEPAuthType>\r\n"
    "        <NewWPAEncryptionModes><%get5G1WPAEncryptionModes();%></NewWPAEncryptionModes>\r\n"
    "        <NewWLANMACAddress><%get5G1WLANMACAddress();%></NewWLANMACAddress>\r\n"
    "    </m:Get5G1InfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The constant and the tag write GUESTACCESS in capitals, while the wrapper is
// m:Get5GGuestAccessEnabledResponse in mixed case. The tag has to keep its capitals to match the
// registry keyword, and the wrapper its mixed case for clients. The guest dashboard for action 181
// uses the same tag. Row {5, 140}.
const char WLANConfiguration_Get5GGUESTACCESSEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GGuestAccessEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewGuestAccessEnabled><%get5GGUESTACCESSEnabled();%></NewGuestAccessEnabled>\r\n"
    "    </m:Get5GGuestAccessEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Same as the reply for action 140 but for the digit 1 in wrapper and tag. The tag
// get5G1GUESTACCESSEnabled does not contain the 5G tag, since the digit breaks the match, so the
// two keywords need no particular order. Row {5, 141}.
const char WLANConfiguration_Get5G1GUESTACCESSEnabled_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5G1GuestAccessEnabledResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewGuestAccessEnabled><%get5G1GUESTACCESSEnabled();%></NewGuestAccessEnabled>\r\n"
    "    </m:Get5G1GuestAccessEnabledResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Follows the first band's guest reply element by element. The band is given in two ways: inside
// the names of the first three tags, and as the argument 5G of the two schedule tags. Both have to
// name the same band, or the reply would mix two networks. Row {5, 148}.
const char WLANConfiguration_Get5GGuestAccessNetworkInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GGuestAccessNetworkInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSSID><%wlan5GProfileSsid();%></NewSSID>\r\n"
    "        <NewSecurityMode><%wlan5GSecurityMode();%></NewSecurityMode>\r\n"
    "        <NewKey><%wlan5GProfileKey();%></NewKey>\r\n"
    "        <UserSetSchedule><%wlanGuestUserSetSchedule(5G);%></UserSetSchedule>\r\n"
    "        <Schedule><%wlanGuestSchedule(5G);%></Schedule>\r\n"
    "    </m:Get5GGuestAccessNetworkInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Passes 5G1 to the schedule tags. That argument begins with 5G, so a handler that compared only
// the first two characters would take it for the other band; the whole argument has to be
// compared. The first three tags carry the band in their names. Row {5, 149}.
const char WLANConfiguration_Get5G1GuestAccessNetworkInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5G1GuestAccessNetworkInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewSSID><%wlan5G1ProfileSsid();%></NewSSID>\r\n"
    "        <NewSecurityMode><%wlan5G1SecurityMode();%></NewSecurityMode>\r\n"
    "        <NewKey><%wlan5G1ProfileKey();%></NewKey>\r\n"
    "        <UserSetSchedule><%wlanGuestUserSetSchedule(5G1);%></UserSetSchedule>\r\n"
    "        <Schedule><%wlanGuestSchedule(5G1);%></Schedule>\r\n"
    "    </m:Get5G1GuestAccessNetworkInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The channels are one text, so a client has to split it by the separator that getAvailableChannel
// writes. The choice of band is not visible in the reply itself; the variant for action 159 even
// has the same wrapper and element. Row {5, 156}.
const char WLANConfiguration_GetAvailableChannel_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetAvailableChannelResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewAvailableChannel><%getAvailableChannel();%></NewAvailableChannel>\r\n"
    "    </m:GetAvailableChannelResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The element is New5GbandChannel with a small b, and the wrapper m:Get5GBandChannelInfoResponse
// has a capital one. The tag wlan_5Gband_channel is distinct from wlan_5G_channel, the tag for the
// channel of action 13, and neither contains the other. Row {5, 157}.
const char WLANConfiguration_Get5GBandChannel_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GBandChannelInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <New5GbandChannel><%wlan_5Gband_channel();%></New5GbandChannel>\r\n"
    "    </m:Get5GBandChannelInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// On the wire this looks like the reply for action 156: wrapper and element carry no band, and
// only the tag get5G1AvailableChannel is different. A client has to remember which action it asked
// for, since the reply cannot tell it. Row {5, 159}.
const char WLANConfiguration_Get5G1AvailableChannel_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetAvailableChannelResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewAvailableChannel><%get5G1AvailableChannel();%></NewAvailableChannel>\r\n"
    "    </m:GetAvailableChannelResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Lists the wireless modes on offer, while action 14 returns the one in use. The element is
// SupportModes, without the New prefix and in the plural, and its content is one text from
// getSupportMode. Row {5, 160}.
const char WLANConfiguration_GetSupportMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSupportModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <SupportModes><%getSupportMode();%></SupportModes>\r\n"
    "    </m:GetSupportModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Uses the same wrapper and element as the reply for action 160; only the tag names the 5G1 band.
// As with the available channels, the band is known from the request and not from the answer. Row
// {5, 162}.
const char WLANConfiguration_Get5G1SupportMode_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetSupportModeResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <SupportModes><%get5G1SupportMode();%></SupportModes>\r\n"
    "    </m:GetSupportModeResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// A short form of the full read with the passphrase added, so one request fills an overview. Four
// of the five tags are those of the full read; wlan_passphrase is its own tag, apart from the WEP
// and WPA ones, so this reply needs no knowledge of the security mode. Row {5, 178}.
const char WLANConfiguration_GetDashboardInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetDashboardInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%wlan_enabed();%></NewEnable>\r\n"
    "        <NewSSID><%wlan_ssid();%></NewSSID>\r\n"
    "        <NewBasicEncryptionModes><%wlan_basencryp();%></NewBasicEncryptionModes>\r\n"
    "        <NewPassphrase><%wlan_passphrase();%></NewPassphrase>\r\n"
    "        <NewChannel><%wlan_channel();%></NewChannel>\r\n"
    "    </m:GetDashboardInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Has the same five elements as the first band's dashboard, with wlan_5G_ tags throughout. The
// full 5 GHz read takes its values from tags that begin with get5G, so the same setting is reached
// by two names; a change in one has to be checked against the other. Row {5, 179}.
const char WLANConfiguration_Get5GDashboardInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GDashboardInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%wlan_5G_enabed();%></NewEnable>\r\n"
    "        <NewSSID><%wlan_5G_ssid();%></NewSSID>\r\n"
    "        <NewBasicEncryptionModes><%wlan_5G_basencryp();%></NewBasicEncryptionModes>\r\n"
    "        <NewPassphrase><%wlan_5G_passphrase();%></NewPassphrase>\r\n"
    "        <NewChannel><%wlan_5G_channel();%></NewChannel>\r\n"
    "    </m:Get5GDashboardInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Combines guest and main network: the first four values use the guest tags of actions 80 and 81,
// while the channel comes from wlan_channel, the tag of the band's main network. The security mode
// appears under NewBasicEncryptionModes here and under NewSecurityMode in the guest reply. Row {5,
// 180}.
const char WLANConfiguration_GetGuestDashboardInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetGuestDashboardInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%getGuestAccessEnabled();%></NewEnable>\r\n"
    "        <NewSSID><%wlanProfileSsid();%></NewSSID>\r\n"
    "        <NewBasicEncryptionModes><%wlanSecurityMode();%></NewBasicEncryptionModes>\r\n"
    "        <NewPassphrase><%wlanProfileKey();%></NewPassphrase>\r\n"
    "        <NewChannel><%wlan_channel();%></NewChannel>\r\n"
    "    </m:GetGuestDashboardInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The 5 GHz form of the guest dashboard, with the guest tags of actions 140 and 148 and the
// channel from wlan_5G_channel, as in the band's own dashboard. The table has no dashboard for the
// 5G1 band. Row {5, 181}.
const char WLANConfiguration_Get5GGuestDashboardInfo_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:Get5GGuestDashboardInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewEnable><%get5GGUESTACCESSEnabled();%></NewEnable>\r\n"
    "        <NewSSID><%wlan5GProfileSsid();%></NewSSID>\r\n"
    "        <NewBasicEncryptionModes><%wlan5GSecurityMode();%></NewBasicEncryptionModes>\r\n"
    "        <NewPassphrase><%wlan5GProfileKey();%></NewPassphrase>\r\n"
    "        <NewChannel><%wlan_5G_channel();%></NewChannel>\r\n"
    "    </m:Get5GGuestDashboardInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The server names are joined into the text by the compiler, since adjacent string literals become
// one, so each PLIND_NTP_SERVER macro has to be a quoted string and a bare word would not compile.
// The names are not value tags: changing one needs a new build, and any character that XML
// reserves would have to be escaped in the macro itself. This is the one reply of service 6. Row
// {6, 0}.
const char Time_GetInfo_NTP_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetInfoResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewNTPServer1>" PLIND_NTP_SERVER1 "</NewNTPServer1>\r\n"
    "        <NewNTPServer2>" PLIND_NTP_SERVER2 "</NewNTPServer2>\r\n"
    "        <NewNTPServer3>" PLIND_NTP_SERVER3 "</NewNTPServer3>\r\n"
    "        <NewNTPServer4>" PLIND_NTP_SERVER4 "</NewNTPServer4>\r\n"
    "    </m:GetInfoResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The addresses are one text in one element, so the separator comes from getallMACaddresses. The
// tag writes MACaddresses with a small a while wrapper and element have a capital one; a keyword
// has to match the tag's form. Row {7, 72}.
const char ParentalControl_GetAllMACAddresses_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetAllMACAddressesResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <AllMACAddresses><%getallMACaddresses();%></AllMACAddresses>\r\n"
    "    </m:GetAllMACAddressesResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The tag stands directly in the wrapper, with no element around it. Whatever
// enableParentalControl yields becomes the wrapper's content, so an element name can only come
// from the handler, and an empty value leaves blanks and a line break. The action is tied to the
// expansion of this text, so expanding it twice would run its handler twice. Row {7, 73}.
const char ParentalControl_EnableParentalControl_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:EnableParentalControlResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <%enableParentalControl();%>\r\n"
    "    </m:EnableParentalControlResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Like the reply for action 73, it has a bare tag in the wrapper, here setDNSMasqDeviceID. The
// name differs from the getDNSMasqDeviceID of the next reply in its first letter only, so the two
// are easily swapped in an edit, and the text would remain well-formed. Row {7, 74}.
const char ParentalControl_SetDNSMasqDeviceID_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SetDNSMasqDeviceIDResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <%setDNSMasqDeviceID();%>\r\n"
    "    </m:SetDNSMasqDeviceIDResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The read counterpart of action 74. The value has an element of its own, NewDeviceID, unlike the
// bare tag of the setting reply, so an empty id still reaches the client as an empty element. Row
// {7, 75}.
const char ParentalControl_GetDNSMasqDeviceID_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetDNSMasqDeviceIDResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewDeviceID><%getDNSMasqDeviceID();%></NewDeviceID>\r\n"
    "    </m:GetDNSMasqDeviceIDResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The bare tag deleteMACAddress stands where a read reply has its elements. The template cannot
// tell a client whether an address was removed except through the handler's text or the response
// code that follows the wrapper. Row {7, 76}.
const char ParentalControl_DeleteMACAddress_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:DeleteMACAddressResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <%deleteMACAddress();%>\r\n"
    "    </m:DeleteMACAddressResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The element is named ParentalControl, after the service, and not after the action. The tag
// getEnableStatus is a general name; other status tags such as getQoSEnableStatus have letters in
// the middle and do not contain it, which keeps its keyword from serving them. Row {7, 77}.
const char ParentalControl_GetEnableStatus_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetEnableStatusResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <ParentalControl><%getEnableStatus();%></ParentalControl>\r\n"
    "    </m:GetEnableStatusResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The tag is the single word Authenticate. A short keyword like this would also be found in any
// longer tag that contained it, so a new tag with that word in it would need its own keyword
// placed earlier. As a bare tag, it has no element around its value. Row {7, 78}.
const char ParentalControl_Authenticate_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:AuthenticateResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <%Authenticate();%>\r\n"
    "    </m:AuthenticateResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The Status element stands outside the empty wrapper, directly under Body and after the response
// code, so a client that reads only the wrapper's children misses it. The first version of the
// action, 188, has NewErrorCode in that place, with a tag that differs only in its ending. Row {8,
// 184}.
const char AdvancedQoS_SetOOKLASpeedTestStart2_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SetOOKLASpeedTestStart2Response\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "    </m:SetOOKLASpeedTestStart2Response>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "    <Status><%aQoS_SetOOKLASpeedTestStart_Status();%></Status>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The response code is taken from getOOKLASpeedTestResult_ErrorCode, so the state of the test
// replaces the usual code. Besides the new figures it has the last uplink and downlink, which the
// reply for action 189 lacks. The tags ending in _Uplink and _LastUplink do not contain each
// other, because the underscore is part of both names, and the same holds for the downlink pair.
// Row {8, 185}.
const char AdvancedQoS_GetOOKLASpeedTestResult2_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetOOKLASpeedTestResult2Response\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewOOKLAUplinkBandwidth><%aQoS_GetOOKLASpeedTestResult_Uplink();%></NewOOKLAUplinkBandwidth>\r\n"
    "        <NewOOKLADownlinkBandwidth><%aQoS_GetOOKLASpeedTestResult_Downlink();%></NewOOKLADownlinkBandwidth>\r\n"
    "        <LastOOKLAUplinkBandwidth><%aQoS_GetOOKLASpeedTestResult_LastUplink();%></LastOOKLAUplinkBandwidth>\r\n"
    "        <LastOOKLADownlinkBandwidth><%aQoS_GetOOKLASpeedTestResult_LastDownlink();%></LastOOKLADownlinkBandwidth>\r\n"
    "        <AveragePing><%aQoS_GetOOKLASpeedTestResult_AveragePing();%></AveragePing>\r\n"
    "    </m:GetOOKLASpeedTestResult2Response>\r\n"
    "    <ResponseCode><%getOOKLASpeedTestResult_ErrorCode();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Has two codes side by side under Body: ResponseCode from the usual tag and NewErrorCode from
// aQoS_SetOOKLASpeedTestStart_ErrorCode. A client has to look at both, since the first need not
// reflect a fault that the second reports. The wrapper between them and the Body start tag is
// empty. Row {8, 188}.
const char AdvancedQoS_SetOOKLASpeedTestStart_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:SetOOKLASpeedTestStartResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "    </m:SetOOKLASpeedTestStartResponse>\r\n"
    "    <ResponseCode><%sa_response_code();%></ResponseCode>\r\n"
    "    <NewErrorCode><%aQoS_SetOOKLASpeedTestStart_ErrorCode();%></NewErrorCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// The shorter result reply, with three figures and without the earlier ones of action 185. The
// shared tags give both versions the same values, and both take the response code from
// getOOKLASpeedTestResult_ErrorCode. A new figure added here would change a reply that clients of
// this version already parse. Row {8, 189}.
const char AdvancedQoS_GetOOKLASpeedTestResult_httpBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<soap-env:Envelope\r\n"
    "        xmlns:soap-env=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
    "        soap-env:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"\r\n"
    "        >\r\n"
    "<soap-env:Body>\r\n"
    "    <m:GetOOKLASpeedTestResultResponse\r\n"
    "        xmlns:m=\"<%sa_service_type();%>\">\r\n"
    "        <NewOOKLAUplinkBandwidth><%aQoS_GetOOKLASpeedTestResult_Uplink();%></NewOOKLAUplinkBandwidth>\r\n"
    "        <NewOOKLADownlinkBandwidth><%aQoS_GetOOKLASpeedTestResult_Downlink();%></NewOOKLADownlinkBandwidth>\r\n"
    "        <AveragePing><%aQoS_GetOOKLASpeedTestResult_AveragePing();%></AveragePing>\r\n"
    "    </m:GetOOKLASpeedTestResultResponse>\r\n"
    "    <ResponseCode><%getOOKLASpeedTestResult_ErrorCode();%></ResponseCode>\r\n"
    "</soap-env:Body>\r\n"
    "</soap-env:Envelope>\r\n";

// Selection by service number and action id. Some names do not follow the
// service they answer for (DeviceConfig_GetSupportFeatureListXML_httpBody
// answers DeviceInfo); they are kept as the clients know them.
constexpr std::array<ReplyTemplateEntry, kReplyTemplateCount> sa_replyTemplates = {{
    {0, 0, "DeviceInfo_GetInfo_httpBody", DeviceInfo_GetInfo_httpBody},
    {0, 18, "DeviceInfo_GetSysUpTime_httpBody", DeviceInfo_GetSysUpTime_httpBody},
    {0, 19, "DeviceInfo_GetAttachDevice_httpBody", DeviceInfo_GetAttachDevice_httpBody},
    {0, 20, "DeviceConfig_GetSupportFeatureListXML_httpBody", DeviceConfig_GetSupportFeatureListXML_httpBody},
    {0, 152, "DeviceInfo_GetSystemLogs_httpBody", DeviceInfo_GetSystemLogs_httpBody},
    {0, 163, "DeviceInfo_GetSystemInfo_httpBody", DeviceInfo_GetSystemInfo_httpBody},
    {0, 175, "DeviceConfig_GetSupportFeatureList_httpBody", DeviceConfig_GetSupportFeatureList_httpBody},
    {1, 0, "DeviceConfig_GetInfo_httpBody", DeviceConfig_GetInfo_httpBody},
    {1, 29, "DeviceConfig_GetStaticRouteTbl_httpBody", DeviceConfig_GetStaticRouteTbl_httpBody},
    {1, 30, "DeviceConfig_GetConfigInfo_httpBody", DeviceConfig_GetConfigInfo_httpBody},
    {1, 31, "DeviceConfig_GetBlockSiteInfo_httpBody", DeviceConfig_GetBlockSiteInfo_httpBody},
    {1, 33, "DeviceConfig_GetTimeZoneInfo_httpBody", DeviceConfig_GetTimeZoneInfo_httpBody},
    {1, 85, "DeviceConfig_GetTrafficMeterStatics_httpBody", DeviceConfig_GetTrafficMeterStatics_httpBody},
    {1, 86, "DeviceConfig_GetTrafficMeterEnabled_httpBody", DeviceConfig_GetTrafficMeterEnabled_httpBody},
    {1, 87, "DeviceConfig_GetTrafficMeterOptions_httpBody", DeviceConfig_GetTrafficMeterOptions_httpBody},
    {1, 88, "DeviceConfig_CheckNewFirmware_httpBody", DeviceConfig_CheckNewFirmware_httpBody},
    {1, 89, "DeviceConfig_CheckAppNewFirmware_httpBody", DeviceConfig_CheckAppNewFirmware_httpBody},
    {1, 95, "DeviceConfig_IsDLNASupported_httpBody", DeviceConfig_IsDLNASupported_httpBody},
    {1, 96, "DeviceConfig_IsDLNAEnabled_httpBody", DeviceConfig_IsDLNAEnabled_httpBody},
    {1, 121, "DeviceConfig_GetBlockDeviceStateByDefault_httpBody", DeviceConfig_GetBlockDeviceStateByDefault_httpBody},
    {1, 123, "DeviceConfig_GetBlockDeviceEnableStatus_httpBody", DeviceConfig_GetBlockDeviceEnableStatus_httpBody},
    {1, 124, "DeviceConfig_GetDeviceListByMode_httpBody", DeviceConfig_GetDeviceListByMode_httpBody},
    {1, 154, "DeviceConfig_GetSecurityQuestions_httpBody", DeviceConfig_GetSecurityQuestions_httpBody},
    {1, 155, "DeviceConfig_GetDeviceListAll_httpBody", DeviceConfig_GetDeviceListAll_httpBody},
    {1, 165, "DeviceConfig_GetQoSEnableStatus_httpBody", DeviceConfig_GetQoSEnableStatus_httpBody},
    {1, 166, "DeviceConfig_GetQoSRules_httpBody", DeviceConfig_GetQoSRules_httpBody},
    {1, 170, "DeviceConfig_GetBandwidthControlEnableStatus_httpBody", DeviceConfig_GetBandwidthControlEnableStatus_httpBody},
    {1, 177, "DeviceConfig_GetGUILanguage_httpBody", DeviceConfig_GetGUILanguage_httpBody},
    {1, 183, "DeviceConfig_GetCheckNewFirmwareResult_httpBody", DeviceConfig_GetCheckNewFirmwareResult_httpBody},
    {1, 186, "DeviceConfig_SetGUILanguageStatus_httpBody", DeviceConfig_SetGUILanguageStatus_httpBody},
    {1, 194, "DeviceConfig_SOAPLogin_httpBody", DeviceConfig_SOAPLogin_httpBody},
    {1, 197, "DeviceConfig_SOAPLogout_httpBody", DeviceConfig_SOAPLogout_httpBody},
    {2, 0, "WANIPConnection_GetInfo_httpBody", WANIPConnection_GetInfo_httpBody},
    {2, 3, "WANIPConnection_GetConnectionTypeInfo_httpBody", WANIPConnection_GetConnectionTypeInfo_httpBody},
    {2, 4, "WANIPConnection_GetDNSLookUpStatus_httpBody", WANIPConnection_GetDNSLookUpStatus_httpBody},
    {2, 5, "WANIPConnection_GetPPPConnStatus_httpBody", WANIPConnection_GetPPPConnStatus_httpBody},
    {2, 34, "WANIPConnection_GetPortMappingInfo_httpBody", WANIPConnection_GetPortMappingInfo_httpBody},
    {2, 117, "WANIPConnection_GetInternetPortInfo_httpBody", WANIPConnection_GetInternetPortInfo_httpBody},
    {2, 150, "WANIPConnection_GetRemoteManagementEnableStatus_httpBody", WANIPConnection_GetRemoteManagementEnableStatus_httpBody},
    {3, 6, "WANEtherLinkConfig_GetEtherLinkStatus_httpBody", WANEtherLinkConfig_GetEtherLinkStatus_httpBody},
    {3, 182, "WANEtherLinkConfig_GetDashboardInternetStatus_httpBody", WANEtherLinkConfig_GetDashboardInternetStatus_httpBody},
    {4, 0, "LANConfigSecurity_GetInfo_httpBody", LANConfigSecurity_GetInfo_httpBody},
    {5, 0, "WLANConfiguration_GetInfo_httpBody", WLANConfiguration_GetInfo_httpBody},
    {5, 7, "WLANConfiguration_GetSecurityKeys_WEP_httpBody", WLANConfiguration_GetSecurityKeys_WEP_httpBody},
    {5, 8, "WLANConfiguration_GetSecurityKeys_WPA_httpBody", WLANConfiguration_GetSecurityKeys_WPA_httpBody},
    {5, 9, "WLANConfiguration_GetSSID_httpBody", WLANConfiguration_GetSSID_httpBody},
    {5, 10, "WLANConfiguration_Get5GSSID_httpBody", WLANConfiguration_Get5GSSID_httpBody},
    {5, 11, "WLANConfiguration_GetRegion_httpBody", WLANConfiguration_GetRegion_httpBody},
    {5, 12, "WLANConfiguration_GetChannel_httpBody", WLANConfiguration_GetChannel_httpBody},
    {5, 13, "WLANConfiguration_Get5GChannel_httpBody", WLANConfiguration_Get5GChannel_httpBody},
    {5, 14, "WLANConfiguration_GetWirelessMode_httpBody", WLANConfiguration_GetWirelessMode_httpBody},
    {5, 15, "WLANConfiguration_GetBroadcast_httpBody", WLANConfiguration_GetBroadcast_httpBody},
    {5, 16, "WLANConfiguration_GetWPSMode_httpBody", WLANConfiguration_GetWPSMode_httpBody},
    {5, 17, "WLANConfiguration_GetWPSStatus_httpBody", WLANConfiguration_GetWPSStatus_httpBody},
    {5, 32, "WLANConfiguration_GetWPSPINInfo_httpBody", WLANConfiguration_GetWPSPINInfo_httpBody},
    {5, 80, "WLANConfiguration_GetGuestAccessEnabled_httpBody", WLANConfiguration_GetGuestAccessEnabled_httpBody},
    {5, 81, "WLANConfiguration_GetGuestAccessNetworkInfo_httpBody", WLANConfiguration_GetGuestAccessNetworkInfo_httpBody},
    {5, 98, "WLANConfiguration_IsSmartConnectSupported_httpBody", WLANConfiguration_IsSmartConnectSupported_httpBody},
    {5, 99, "WLANConfiguration_IsSmartConnectEnabled_httpBody", WLANConfiguration_IsSmartConnectEnabled_httpBody},
    {5, 100, "WLANConfiguration_Is5GSupported_httpBody", WLANConfiguration_Is5GSupported_httpBody},
    {5, 101, "WLANConfiguration_Is60GSupported_httpBody", WLANConfiguration_Is60GSupported_httpBody},
    {5, 111, "WLANConfiguration_Get5GWirelessMode_httpBody", WLANConfiguration_Get5GWirelessMode_httpBody},
    {5, 112, "WLANConfiguration_Get5GWPASecurityKeys_httpBody", WLANConfiguration_Get5GWPASecurityKeys_httpBody},
    {5, 113, "WLANConfiguration_Get5G1WPASecurityKeys_httpBody", WLANConfiguration_Get5G1WPASecurityKeys_httpBody},
    {5, 114, "WLANConfiguration_Get5GWEPSecurityKeys_httpBody", WLANConfiguration_Get5GWEPSecurityKeys_httpBody},
    {5, 115, "WLANConfiguration_Get5GInfo_5GOnly_httpBody", WLANConfiguration_Get5GInfo_5GOnly_httpBody},
    {5, 116, "WLANConfiguration_Get5GInfo_5G1Only_httpBody", WLANConfiguration_Get5GInfo_5G1Only_httpBody},
    {5, 140, "WLANConfiguration_Get5GGUESTACCESSEnabled_httpBody", WLANConfiguration_Get5GGUESTACCESSEnabled_httpBody},
    {5, 141, "WLANConfiguration_Get5G1GUESTACCESSEnabled_httpBody", WLANConfiguration_Get5G1GUESTACCESSEnabled_httpBody},
    {5, 148, "WLANConfiguration_Get5GGuestAccessNetworkInfo_httpBody", WLANConfiguration_Get5GGuestAccessNetworkInfo_httpBody},
    {5, 149, "WLANConfiguration_Get5G1GuestAccessNetworkInfo_httpBody", WLANConfiguration_Get5G1GuestAccessNetworkInfo_httpBody},
    {5, 156, "WLANConfiguration_GetAvailableChannel_httpBody", WLANConfiguration_GetAvailableChannel_httpBody},
    {5, 157, "WLANConfiguration_Get5GBandChannel_httpBody", WLANConfiguration_Get5GBandChannel_httpBody},
    {5, 159, "WLANConfiguration_Get5G1AvailableChannel_httpBody", WLANConfiguration_Get5G1AvailableChannel_httpBody},
    {5, 160, "WLANConfiguration_GetSupportMode_httpBody", WLANConfiguration_GetSupportMode_httpBody},
    {5, 162, "WLANConfiguration_Get5G1SupportMode_httpBody", WLANConfiguration_Get5G1SupportMode_httpBody},
    {5, 178, "WLANConfiguration_GetDashboardInfo_httpBody", WLANConfiguration_GetDashboardInfo_httpBody},
    {5, 179, "WLANConfiguration_Get5GDashboardInfo_httpBody", WLANConfiguration_Get5GDashboardInfo_httpBody},
    {5, 180, "WLANConfiguration_GetGuestDashboardInfo_httpBody", WLANConfiguration_GetGuestDashboardInfo_httpBody},
    {5, 181, "WLANConfiguration_Get5GGuestDashboardInfo_httpBody", WLANConfiguration_Get5GGuestDashboardInfo_httpBody},
    {6, 0, "Time_GetInfo_NTP_httpBody", Time_GetInfo_NTP_httpBody},
    {7, 72, "ParentalControl_GetAllMACAddresses_httpBody", ParentalControl_GetAllMACAddresses_httpBody},
    {7, 73, "ParentalControl_EnableParentalControl_httpBody", ParentalControl_EnableParentalControl_httpBody},
    {7, 74, "ParentalControl_SetDNSMasqDeviceID_httpBody", ParentalControl_SetDNSMasqDeviceID_httpBody},
    {7, 75, "ParentalControl_GetDNSMasqDeviceID_httpBody", ParentalControl_GetDNSMasqDeviceID_httpBody},
    {7, 76, "ParentalControl_DeleteMACAddress_httpBody", ParentalControl_DeleteMACAddress_httpBody},
    {7, 77, "ParentalControl_GetEnableStatus_httpBody", ParentalControl_GetEnableStatus_httpBody},
    {7, 78, "ParentalControl_Authenticate_httpBody", ParentalControl_Authenticate_httpBody},
    {8, 184, "AdvancedQoS_SetOOKLASpeedTestStart2_httpBody", AdvancedQoS_SetOOKLASpeedTestStart2_httpBody},
    {8, 185, "AdvancedQoS_GetOOKLASpeedTestResult2_httpBody", AdvancedQoS_GetOOKLASpeedTestResult2_httpBody},
    {8, 188, "AdvancedQoS_SetOOKLASpeedTestStart_httpBody", AdvancedQoS_SetOOKLASpeedTestStart_httpBody},
    {8, 189, "AdvancedQoS_GetOOKLASpeedTestResult_httpBody", AdvancedQoS_GetOOKLASpeedTestResult_httpBody},
}};

// clang-format on

const ReplyTemplateEntry* sa_replyTemplateEntry(int service, std::int32_t action) {
  // Both numbers have to match, since action 0 alone stands in six services: (1, 0) gives the
  // DeviceConfig read and (5, 0) the wireless one. The scan returns the first match, so a second
  // row for the same pair would never be reached. A new row also needs kReplyTemplateCount raised,
  // as surplus initialisers do not compile.
  for (const auto& entry : sa_replyTemplates)
    if (entry.service == service && entry.action == action) return &entry;
  // An unknown service, a negative number or an action without a stored reply all end here; (4, 3)
  // is an example, since service 4 has a row for action 0 only.
  return nullptr;
}

// Returns the stored text itself with its value tags still unexpanded. The characters are
// constants that live as long as the program, so a caller neither frees nor changes them and
// expands into a buffer of its own.
const char* sa_replyTemplate(int service, std::int32_t action) {
  // Goes through the entry lookup, so both functions agree on which row wins.
  const ReplyTemplateEntry* entry = sa_replyTemplateEntry(service, action);
  // The null has to be passed on rather than followed, and a caller has to test for it before
  // expanding.
  return entry ? entry->body : nullptr;
}
