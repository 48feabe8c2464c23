/*
 * Gathers the handlers of four feature modules into one compile-time table, so that the registry
 * can be filled without naming each function. A tag leads to a keyword, the keyword to a row and
 * the row to the function that writes the value. All handlers share the ValueHandler signature,
 * which is what lets them sit in one array.
 */
#pragma once
// The value handlers of the feature services as {keyword, handler} rows, in
// the order of the template registry (a tag takes the first row whose
// keyword occurs in it; other modules' rows sit between these).
#include <array>
#include <string_view>

#include "parental_control.h"
#include "speed_test.h"
#include "system_info.h"
#include "traffic_meter.h"
#include "value_handler.h"

namespace features {

// Has the same two fields as ValueHandlerRow but is a type of its own, so rows are carried over
// field by field. The keywords view string literals, which live as long as the program.
struct HandlerRow {
  std::string_view keyword;
  ValueHandler handler;
};

// Because a keyword only has to occur in the tag, a shorter one must not stand before a longer one
// that contains it: a row "getEnable" ahead of "getEnableStatus" would take its tags. The size is
// written out, so a new row needs 32 here; a larger size without a row would leave an empty
// keyword and a null handler.
inline constexpr std::array<HandlerRow, 31> kValueHandlers{{
    {"block_site_status", block_site_status},
    {"block_site_name", block_site_name},
    {"getallMACaddresses", getallMACaddresses},
    {"enableParentalControl", enableParentalControl},
    {"setDNSMasqDeviceID", setDNSMasqDeviceID},
    {"getDNSMasqDeviceID", getDNSMasqDeviceID},
    {"deleteMACAddress", deleteMACAddress},
    {"getEnableStatus", getEnableStatus},
    {"Authenticate", Authenticate},
    {"tmStatistics", tmStatistics},
    {"getTrafficMeterEnabled", getTrafficMeterEnabled},
    {"getTrafficMeterOptions", getTrafficMeterOptions},
    {"getMonthlyLimit", getMonthlyLimit},
    {"getRestartHour", getRestartHour},
    {"getRestartMinute", getRestartMinute},
    {"getRestartDay", getRestartDay},
    {"getIsDLNAEnabled", getIsDLNAEnabled},
    {"sa_getSystemLogs", sa_getSystemLogs},
    {"sa_getCPUUtilization", sa_getCPUUtilization},
    {"sa_getPhysicalMemory", sa_getPhysicalMemory},
    {"sa_getMemoryUtilization", sa_getMemoryUtilization},
    {"sa_getAvailableFlash", sa_getAvailableFlash},
    {"getSupportFeatureListXML", getSupportFeatureListXML},
    {"aQoS_GetOOKLASpeedTestResult_Uplink", aQoS_GetOOKLASpeedTestResult_Uplink},
    {"aQoS_GetOOKLASpeedTestResult_Downlink", aQoS_GetOOKLASpeedTestResult_Downlink},
    {"aQoS_SetOOKLASpeedTestStart_ErrorCode", aQoS_SetOOKLASpeedTestStart_ErrorCode},
    {"getOOKLASpeedTestResult_ErrorCode", getOOKLASpeedTestResult_ErrorCode},
    {"aQoS_GetOOKLASpeedTestResult_AveragePing", aQoS_GetOOKLASpeedTestResult_AveragePing},
    {"aQoS_SetOOKLASpeedTestStart_Status", aQoS_SetOOKLASpeedTestStart_Status},
    {"aQoS_GetOOKLASpeedTestResult_LastUplink", aQoS_GetOOKLASpeedTestResult_LastUplink},
    {"aQoS_GetOOKLASpeedTestResult_LastDownlink", aQoS_GetOOKLASpeedTestResult_LastDownlink},
}};

}  // namespace features
